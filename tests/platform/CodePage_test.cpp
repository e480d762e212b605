#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace plat::CodePage;
using namespace std::string_literals;

constexpr int kUnsupported = 1252;

std::string Show(const std::optional<std::u16string>& s) {
  if (!s) return "nullopt";
  std::string out;
  for (char16_t c : *s) out += "U+" + std::to_string(static_cast<unsigned>(c)) + " ";
  return out;
}

TEST(CodePageDecode, StrictDecodeAcceptsValidTextAndRefusesAnyBadSequence) {
  struct Case {
    int cp;
    std::string bytes;
    std::optional<std::u16string> want;
  } cases[] = {
      {kBig5, "\xc1\x63\xc5\xe9\xa4\xa4\xa4\xe5", u"繁體中文"},
      {kBig5, "abc 123", u"abc 123"},
      {kBig5, "", u""},
      {kBig5, "a\0b"s, u"a\0b"s},
      {kBig5, "\xa4", std::nullopt},          // lead byte with nothing after it
      {kBig5, "\xa4\xa4\xa4", std::nullopt},  // text cut inside the last character
      {kBig5, "\xa4\x20", std::nullopt},      // trail byte out of range
      {kBig5, "\x81\x80", std::nullopt},      // unassigned double byte
      {kGbk, "\xd6\xd0\xce\xc4", u"中文"},
      {kGbk, "\x80", u"€"},
      {kGbk, "\xd6", std::nullopt},
      {kGbk, "\xd6\x7f", std::nullopt},
      {kKorean, "\xc7\xd1\xb1\xb9\xbe\xee", u"한국어"},
      {kKorean, "\x81\x40", std::nullopt},
      {kKorean, "\xc7", std::nullopt},
      {kUtf8, "\xe4\xb8\xad", u"中"},
      {kUtf8, "\xf0\x9f\x98\x80", u"\U0001F600"},
      {kUtf8, "\xc0\xaf", std::nullopt},          // overlong
      {kUtf8, "\xed\xa0\x80", std::nullopt},      // surrogate written as UTF-8
      {kUtf8, "\xf4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
      {kUtf8, "\xe4\xb8", std::nullopt},          // cut short
      {kUtf8, "\x80", std::nullopt},              // lone continuation byte
      {kUnsupported, "abc", std::nullopt},
      {932, "abc", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeStrict(c.bytes, c.cp), c.want) << c.cp << " " << Show(DecodeStrict(c.bytes, c.cp));
}

TEST(CodePageDecode, LenientDecodeCostsOneReplacementPerBadByte) {
  const std::u16string r = u"\uFFFD";
  struct Case {
    int cp;
    std::string bytes;
    std::u16string want;
  } cases[] = {
      {kBig5, "\xc1\x63\xc5\xe9", u"繁體"},
      {kBig5, "\xa4", r},
      {kBig5, "\xa4\xa4\xa4", u"中" + r},
      {kBig5, "\xa4\x20x", r + u" x"},
      {kBig5,
       "A\x81\x80"
       "B",
       u"A" + r + u"\u0080B"},  // 0x80 alone is a valid character
      {kGbk, "\xd6\xd0\xd6", u"中" + r},
      {kKorean, "\x81\x40\xc7\xd1", r + u"@한"},
      {kUtf8, "a\xe4\xb8zz", u"a" + r + r + u"zz"},
      {kUtf8, "\xf0\x9f\x98\x80\xff", u"\U0001F600" + r},
      {kUnsupported, "ab", r + r},
      {kBig5, "", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeLenient(c.bytes, c.cp), c.want) << c.cp << " " << Show(DecodeLenient(c.bytes, c.cp));
}

TEST(CodePageEncode, StrictEncodeRefusesBestFitDefaultsAndSurrogates) {
  struct Case {
    int cp;
    std::u16string text;
    std::optional<std::string> want;
  } cases[] = {
      {kBig5, u"繁體中文", "\xc1\x63\xc5\xe9\xa4\xa4\xa4\xe5"},
      {kBig5, u"", ""},
      {kBig5, u"\u00A2", std::nullopt},    // cent sign: only a best fit to the full-width cent
      {kBig5, u"\u00A1", std::nullopt},    // inverted '!': only a best fit to '!'
      {kBig5, u"x\u00A6", std::nullopt},   // broken bar: only a best fit to '|'
      {kBig5, u"a\u00ADb", std::nullopt},  // soft hyphen: the converter would drop it silently
      {kBig5, u"한", std::nullopt},
      {kBig5, u"\U0001F600", std::nullopt},
      {kBig5,
       u"a\xD800"
       "b",
       std::nullopt},
      {kBig5, u"\u2550", "\xf9\xf9"},  // one of several byte forms of this character; the round-trip one
      {kGbk, u"中文", "\xd6\xd0\xce\xc4"},
      {kGbk, u"\u00A2", std::nullopt},
      {kKorean, u"한국어", "\xc7\xd1\xb1\xb9\xbe\xee"},
      {kKorean, u"\u00A9", std::nullopt},
      {kUtf8, u"\U0001F600中", "\xf0\x9f\x98\x80\xe4\xb8\xad"},
      {kUtf8, u"\xDC00", std::nullopt},
      {kUtf8, u"ab\xD83D", std::nullopt},
      {kUtf8, u"\xDE00\xD83D", std::nullopt},  // a pair in the wrong order
      {kUnsupported, u"abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeStrict(c.text, c.cp), c.want) << c.cp << " " << Show(c.text);
}

TEST(CodePageEncode, LenientEncodePutsOneQuestionMarkPerCharacter) {
  struct Case {
    int cp;
    std::u16string text;
    std::string want;
  } cases[] = {
      {kBig5, u"a\u00A2中\U0001F600b", "a?\xa4\xa4?b"},
      {kBig5, u"\xD800x\xDC00", "?x?"},
      {kGbk, u"中한", "\xd6\xd0?"},
      {kUtf8, u"ok\xD800", "ok?"},
      {kUnsupported, u"ab", "??"},
      {kKorean, u"한국어", "\xc7\xd1\xb1\xb9\xbe\xee"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeLenient(c.text, c.cp), c.want) << c.cp << " " << Show(c.text);
}

TEST(CodePageRoundTrip, SampleTextsSurviveBothWays) {
  struct Case {
    int cp;
    std::u16string text;
  } cases[] = {
      {kBig5, u"歡迎來到伊恩大陸！請輸入帳號與密碼。【公告】伺服器維護中，ＡＢＣ１２３"},
      {kGbk, u"欢迎来到伊恩大陆！请输入帐号与密码。（测试）"},
      {kKorean, u"환영합니다! 계정과 비밀번호를 입력하세요. 韓國"},
      {kUtf8, u"mixed 中文 한국어 \U0001F600 \u00A2"},
  };
  for (const auto& c : cases) {
    auto bytes = EncodeStrict(c.text, c.cp);
    ASSERT_TRUE(bytes) << c.cp;
    EXPECT_EQ(DecodeStrict(*bytes, c.cp), c.text) << c.cp;
    EXPECT_EQ(DecodeLenient(*bytes, c.cp), c.text) << c.cp;
    EXPECT_EQ(EncodeLenient(c.text, c.cp), *bytes) << c.cp;
  }
  EXPECT_EQ(Utf16ToUtf8(u"中\U0001F600"), "\xe4\xb8\xad\xf0\x9f\x98\x80");
  EXPECT_EQ(Utf8ToUtf16("\xe4\xb8\xad\xf0\x9f\x98\x80"), u"中\U0001F600");
  EXPECT_FALSE(Utf16ToUtf8(u"\xD800"));
  EXPECT_FALSE(Utf8ToUtf16("\xed\xb0\x80"));
}

TEST(CodePageWalk, LeadBytesAndCharacterLengths) {
  for (int cp : {kBig5, kGbk, kKorean}) {
    EXPECT_FALSE(IsLeadByte(0x80, cp)) << cp;
    EXPECT_TRUE(IsLeadByte(0x81, cp)) << cp;
    EXPECT_TRUE(IsLeadByte(0xFE, cp)) << cp;
    EXPECT_FALSE(IsLeadByte(0xFF, cp)) << cp;
    EXPECT_FALSE(IsLeadByte('A', cp)) << cp;
  }
  EXPECT_TRUE(IsLeadByte(0xC2, kUtf8));
  EXPECT_FALSE(IsLeadByte(0xC1, kUtf8));
  EXPECT_FALSE(IsLeadByte(0x80, kUtf8));
  EXPECT_FALSE(IsLeadByte(0xA4, kUnsupported));

  struct Case {
    int cp;
    std::string bytes;
    std::size_t pos, want;
  } cases[] = {
      {kBig5, "a\xa4\xa4", 0, 1},       {kBig5, "a\xa4\xa4", 1, 2},        {kBig5, "a\xa4\xa4", 2, 1},
      {kBig5, "a\xa4", 1, 1},           {kBig5, "a\xa4\xa4", 3, 0},        {kBig5, "a", 9, 0},
      {kBig5, "\xa4\x20", 0, 2},        {kUtf8, "\xf0\x9f\x98\x80", 0, 4}, {kUtf8, "\xf0\x9f\x98", 0, 1},
      {kUtf8, "\xe4\xb8\xad", 0, 3},    {kUtf8, "\xc3\xa9", 0, 2},         {kUtf8, "\x9f", 0, 1},
      {kUnsupported, "\xa4\xa4", 0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CharLength(c.bytes, c.pos, c.cp), c.want) << c.cp << " at " << c.pos;
}

TEST(CodePageThreads, ConvertersAreNotSharedBetweenThreads) {
  const std::string big5 = "\xc1\x63\xc5\xe9\xa4\xa4\xa4\xe5";
  const std::string bad = "\xa4\xa4\xa4";
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (DecodeStrict(big5, kBig5) != u"繁體中文") ++failures[t];
        if (DecodeStrict(bad, kBig5)) ++failures[t];
        if (EncodeStrict(u"中文", kGbk) != "\xd6\xd0\xce\xc4") ++failures[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
