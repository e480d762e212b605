#include "client/net/uLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"

namespace client {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a layout's field list to give every field a value of its own: names filled to their
// longest, texts, raw bytes and trailers non-empty, no two numbers alike.
class TSampleFiller {
 public:
  TSampleFiller& At(std::size_t) { return *this; }
  TSampleFiller& U8(std::uint8_t& v) { return Set(v); }
  TSampleFiller& U16(std::uint16_t& v) { return Set(v); }
  TSampleFiller& U32(std::uint32_t& v) { return Set(v); }
  TSampleFiller& I16(std::int16_t& v) { return Set(v); }
  TSampleFiller& I32(std::int32_t& v) { return Set(v); }
  TSampleFiller& Flag(bool& v) {
    v = true;
    return *this;
  }
  TSampleFiller& Const(std::uint8_t) { return *this; }
  TSampleFiller& ZeroFill(std::size_t) { return *this; }
  TSampleFiller& OneOf(std::uint8_t& v, std::span<const std::uint8_t> allowed) {
    v = allowed[next_++ % allowed.size()];
    return *this;
  }
  TSampleFiller& ShortText(std::string& out, std::size_t width) {
    out.clear();
    for (std::size_t i = 0; i + 1 < width; ++i) out += static_cast<char>('A' + (next_++ % 26));
    return *this;
  }
  TSampleFiller& Raw(std::span<std::uint8_t> out) {
    for (auto& b : out) b = static_cast<std::uint8_t>(1 + next_++ % 250);
    return *this;
  }
  TSampleFiller& Name(std::string& out, std::size_t width = kNameField) {
    out.clear();
    for (std::size_t i = 0; i + 1 < width; ++i) out += static_cast<char>('a' + (next_++ % 26));
    return *this;
  }
  TSampleFiller& WordString(std::string& out) {
    out = "text " + std::to_string(next_++);
    return *this;
  }
  static constexpr std::size_t kTrailer = 2;
  TSampleFiller& Rest(std::vector<std::uint8_t>& out) {
    out = {3, static_cast<std::uint8_t>(next_++)};  // kTrailer bytes
    return *this;
  }

 private:
  template <class T>
  TSampleFiller& Set(T& v) {
    // Every byte of the number differs, so a short or shifted read shows.
    v = static_cast<T>(0x01020304u * (next_ % 50 + 1) + next_);
    ++next_;
    return *this;
  }
  unsigned next_ = 1;
};

// Runs a field list for the end of the fixed fields (End) and for the least size a message
// with all its fields can have: that, plus the count of a word string after them (Least).
class TFixedEndProbe {
 public:
  TFixedEndProbe& At(std::size_t offset) { return Move(offset, 0); }
  template <class V>
  TFixedEndProbe& U8(V&) {
    return Move(pos_, 1);
  }
  template <class V>
  TFixedEndProbe& U16(V&) {
    return Move(pos_, 2);
  }
  template <class V>
  TFixedEndProbe& U32(V&) {
    return Move(pos_, 4);
  }
  template <class V>
  TFixedEndProbe& I16(V&) {
    return Move(pos_, 2);
  }
  template <class V>
  TFixedEndProbe& I32(V&) {
    return Move(pos_, 4);
  }
  template <class V>
  TFixedEndProbe& Flag(V&) {
    return Move(pos_, 1);
  }
  TFixedEndProbe& Const(std::uint8_t) { return Move(pos_, 1); }
  // What follows may be missing from a message: it reads as zeros.
  TFixedEndProbe& ZeroFill(std::size_t) { return Variable(); }
  template <class V>
  TFixedEndProbe& OneOf(V&, std::span<const std::uint8_t>) {
    return Move(pos_, 1);
  }
  TFixedEndProbe& ShortText(const std::string&, std::size_t width) { return Move(pos_, width); }
  TFixedEndProbe& Raw(std::span<const std::uint8_t> bytes) { return Move(pos_, bytes.size()); }
  TFixedEndProbe& Name(const std::string&, std::size_t width = kNameField) { return Move(pos_, width); }
  TFixedEndProbe& WordString(const std::string&) {
    if (!variable_) least_ = end_ + 2;
    return Variable();
  }
  TFixedEndProbe& Rest(const std::vector<std::uint8_t>&) {
    trailer_ = true;
    return Variable();
  }
  std::size_t End() const { return end_; }
  // The layout ends in trailing bytes, which a message may carry fewer of.
  bool Trailer() const { return trailer_; }
  std::size_t Least() const { return variable_ ? std::max(least_, end_) : end_; }

 private:
  TFixedEndProbe& Move(std::size_t at, std::size_t width) {
    if (!variable_) {
      pos_ = at + width;
      end_ = std::max(end_, pos_);
    }
    return *this;
  }
  TFixedEndProbe& Variable() {
    variable_ = true;
    return *this;
  }
  std::size_t pos_ = 1, end_ = 1, least_ = 0;
  bool variable_ = false, trailer_ = false;
};

// Requests whose fixed bytes end before their size: the rest is zero filling.
template <class T>
constexpr bool kZeroPadded =
    std::is_same_v<T, TCmExit> || std::is_same_v<T, TCmNewChar> || std::is_same_v<T, TCmExchangeCancel> ||
    std::is_same_v<T, TCmSkillMake> || std::is_same_v<T, TCmBottomCmd>;

template <class T>
T Sample() {
  T m{};
  TSampleFiller filler;
  T::Fields(filler, m);
  return m;
}

template <class T>
void CheckRoundTripAndTruncations() {
  SCOPED_TRACE(typeid(T).name());
  constexpr TLayout layout = T::kLayout;
  const T sample = Sample<T>();
  const Bytes m = sample.Build();
  TFixedEndProbe probe;
  T::Fields(probe, sample);
  if constexpr (kZeroPadded<T>) {
    EXPECT_LT(probe.Least(), layout.size);
  } else if (layout.parse == TParse::Strict) {
    EXPECT_EQ(probe.Least(), layout.size);
  } else {  // a lenient layout may take a message without its text
    EXPECT_LE(probe.End(), layout.size);
    EXPECT_GE(probe.Least(), layout.size);
  }
  if (layout.code != kAnyCode) {
    EXPECT_EQ(m[0], layout.code);
  }
  if (layout.sizeRule == TSize::Exact) {
    EXPECT_EQ(m.size(), layout.size);
  } else {
    EXPECT_GE(m.size(), layout.size);
  }
  const auto back = T::Parse(m);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == sample);
  EXPECT_EQ(back->Build(), m);

  // Every cut copy is its own allocation, so a read past its end is caught by the sanitizer.
  for (std::size_t n = 0; n < m.size(); ++n) {
    const Bytes cut(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(n));
    const auto parsed = T::Parse(cut);
    const bool trailerCut = probe.Trailer() && n + TSampleFiller::kTrailer >= m.size();
    if (n < layout.size || (layout.parse == TParse::Strict && !trailerCut)) {
      EXPECT_FALSE(parsed) << "cut to " << n;
    } else if (trailerCut) {  // fewer trailing bytes: still the message, with a shorter trailer
      ASSERT_TRUE(parsed) << "cut to " << n;
      EXPECT_FALSE(*parsed == sample) << "cut to " << n;
    } else if (parsed) {
      EXPECT_FALSE(*parsed == sample) << "cut to " << n;
    }
  }
  // Another code is another message.
  if (layout.code != kAnyCode) {
    Bytes other = m;
    other[0] = static_cast<std::uint8_t>(layout.code + 1);
    EXPECT_FALSE(T::Parse(other));
  }
}

TEST(Layouts, EveryServerMessageRoundTripsAndRefusesTruncations) {
  TServerLayouts::ForEach([](auto t) { CheckRoundTripAndTruncations<typename decltype(t)::type>(); });
}

TEST(Layouts, EveryRequestRoundTripsAndRefusesTruncations) {
  TClientLayouts::ForEach([](auto t) { CheckRoundTripAndTruncations<typename decltype(t)::type>(); });
}

TEST(Layouts, ExactLayoutsRefuseExtraBytes) {
  const auto check = [](auto t) {
    using T = typename decltype(t)::type;
    if constexpr (T::kLayout.sizeRule == TSize::Exact) {
      Bytes m = Sample<T>().Build();
      m.push_back(0);
      EXPECT_FALSE(T::Parse(m)) << typeid(T).name();
    }
  };
  TServerLayouts::ForEach(check);
  TClientLayouts::ForEach(check);
}

TEST(Layouts, FixedBytesMustHoldTheirValues) {
  Bytes card = TCmCardRequest{5}.Build();
  ASSERT_TRUE(TCmCardRequest::Parse(card));
  card[1] = 2;
  EXPECT_FALSE(TCmCardRequest::Parse(card));
  Bytes places = TSmBirthplaces{}.Build();
  places[2] = 4;
  EXPECT_FALSE(TSmBirthplaces::Parse(places));
}

TEST(Layouts, WorldScreenMessagesByteForByte) {
  struct Case {
    Bytes built;
    Bytes expected;
  } cases[] = {
      {TSmScreenEffect{15, 200, 50, 300, 1}.Build(),
       {38, 15, 0, 0, 0, 200, 0, 0, 0, 50, 0, 0, 0, 0x2c, 1, 0, 0, 1}},
      {TSmScreenEffect{0x01020304, 0, 0, 0xA0B0C0D0, 0xFF}.Build(),
       {38, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0, 0xFF}},
      {TSmScreenFlash{1, 50}.Build(), {93, 1, 50, 0, 0, 0}},
      {TSmScreenFlash{2, 0x11223344}.Build(), {93, 2, 0x44, 0x33, 0x22, 0x11}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);

  const auto weather =
      TSmScreenEffect::Parse(Bytes{38, 20, 0, 0, 0, 100, 0, 0, 0, 70, 0, 0, 0, 0xe8, 3, 0, 0, 1, 9});
  ASSERT_TRUE(weather);  // a longer message keeps its first 18 bytes
  EXPECT_EQ(weather->fallSpeed, 20u);
  EXPECT_EQ(weather->maxParticles, 100u);
  EXPECT_EQ(weather->rainPercent, 70u);
  EXPECT_EQ(weather->duration, 1000u);
  EXPECT_EQ(weather->weatherKind, 1);
  const auto flash = TSmScreenFlash::Parse(Bytes{93, 1, 0x10, 0x27, 0, 0});
  ASSERT_TRUE(flash);
  EXPECT_EQ(flash->kind, 1);
  EXPECT_EQ(flash->value, 10000u);
  EXPECT_FALSE(TSmScreenFlash::Parse(Bytes{93, 1, 0x10, 0x27, 0}));
  EXPECT_FALSE(TSmScreenEffect::Parse(Bytes(17, 0)));
}

TEST(Layouts, SignTextsAreOneRecordReadAtNineteenByteSteps) {
  Bytes m(201, 0);
  m[0] = SM_SIGNTEXTS;
  const std::string first = "North Gate";
  std::copy(first.begin(), first.end(), m.begin() + 1);
  m[20] = 'B';
  m[39] = 'C';
  // Text 3 runs 25 bytes, over the start of text 4, which therefore is its tail.
  for (int i = 0; i < 25; ++i) m[58 + i] = static_cast<std::uint8_t>('a' + i);
  // Text 9 has no terminator: it ends with the record.
  for (std::size_t i = 172; i < 201; ++i) m[i] = 'z';
  Bytes longer = m;
  longer.insert(longer.end(), {'!', '!', 0});

  const auto signs = TSmSignTexts::Parse(longer);
  ASSERT_TRUE(signs);
  struct Case {
    std::size_t k;
    std::string text;
  } cases[] = {
      {0, "North Gate"},         {1, "B"}, {2, "C"}, {3, "abcdefghijklmnopqrstuvwxy"}, {4, "tuvwxy"}, {5, ""},
      {9, std::string(29, 'z')}, {10, ""}};
  for (const auto& c : cases) EXPECT_EQ(signs->Text(c.k), c.text) << c.k;
  EXPECT_EQ(signs->Build(), m);  // bytes past the record are not kept
  EXPECT_FALSE(TSmSignTexts::Parse(Bytes(m.begin(), m.end() - 1)));

  TSmSignTexts built;
  built.SetText(0, "North Gate");
  built.SetText(9, std::string(40, 'z'));  // cut to what the record holds
  built.SetText(10, "none");
  const Bytes b = built.Build();
  ASSERT_EQ(b.size(), 201u);
  EXPECT_EQ(b[0], SM_SIGNTEXTS);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 12), std::string("North Gate\0", 11));
  EXPECT_EQ(built.Text(9), std::string(28, 'z'));
  EXPECT_EQ(b[200], 0);
}

}  // namespace
}  // namespace client
