// The portal library's building blocks: parameters, tags, message framing, packets, texts, log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "portalauth/BillingMessage.h"
#include "portalauth/Log.h"
#include "portalauth/PartnerPackets.h"
#include "portalauth/PartnerTable.h"
#include "portalauth/PortalTexts.h"
#include "portalauth/barutil.h"

namespace portalauth {
namespace {

// Calls the library's inner functions directly, with no shared object loaded and no server.
// Expected bytes and texts are mostly written out by hand, so that a change to the wire format or
// to a parsing rule shows up here first. The message reader is the exception: its joining test
// feeds it the output of EncodeTextMessage, whose layout is pinned by the test before it. Blanks
// are never merged when parameters are split, so "a  b" puts "b" at number 3 and shifts whatever
// follows.
TEST(PortalParams, SplitsAtEveryBlank) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;  // parameters 1, 2, ...; the rest must be empty
  } cases[] = {
      {"a b", {"a", "b"}},  {"", {}},          {"one", {"one"}}, {"a  b", {"a", "", "b"}},
      {"a b ", {"a", "b"}}, {" x", {"", "x"}},
  };
  for (const auto& c : cases) {
    const ParamList p = SplitParams(c.text);
    // Parameters count from 1, so the list has one slot more than kMaxParams.
    ASSERT_EQ(p.size(), static_cast<std::size_t>(kMaxParams + 1));
    for (int i = 1; i <= kMaxParams; ++i) {
      const std::string want = i <= static_cast<int>(c.expected.size()) ? c.expected[i - 1] : "";
      EXPECT_EQ(p[i], want) << "text '" << c.text << "' parameter " << i;
    }
  }
}

TEST(PortalParams, KeepsAtMost254AndReadsOutsideAsEmpty) {
  std::string text;
  // Each number equals its position, so slot 254 must hold exactly "254", without the rest of the
  // text attached.
  for (int i = 1; i <= 300; ++i) text += std::to_string(i) + " ";
  const ParamList p = SplitParams(text);
  EXPECT_EQ(p[254], "254");
  // Numbers outside 1 to 254 read as empty, so callers can ask for a parameter without checking
  // the range first.
  EXPECT_EQ(ParamAt(p, 0), "");
  EXPECT_EQ(ParamAt(p, 255), "");
  EXPECT_EQ(ParamAt(p, -3), "");
  EXPECT_EQ(ParamAt(p, 1), "1");
}

// SameText ignores letter case but StartsWith does not. A text shorter than the prefix, such as
// "wever", is no match.
TEST(PortalText, CaseAndPrefixRules) {
  EXPECT_TRUE(SameText("ABC", "abc"));
  EXPECT_FALSE(SameText("abc", "abd"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  EXPECT_TRUE(StartsWith("wevernet01", "wevernet"));
  EXPECT_FALSE(StartsWith("Wevernet", "wevernet"));
  EXPECT_FALSE(StartsWith("wever", "wevernet"));
}

TEST(PortalText, LinesEndAtAnyLineBreak) {
  // The pair "\r\n" counts as one break, otherwise an empty line would appear between "a" and "b".
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A break ends a line and does not open a new one, so two breaks after "a" give one empty line,
  // not two.
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
  EXPECT_FALSE(ReadTextLines("/nonexistent/param.dat").has_value());
}

TEST(PortalPartners, NamesByNumber) {
  EXPECT_STREQ(CompanyNameOf(0), "");
  // Number 1 is a partner without a name. Numbers outside the table give an empty string and not a
  // null pointer, which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(CompanyNameOf(1), "");
  EXPECT_STREQ(CompanyNameOf(2), "Bixel");
  EXPECT_STREQ(CompanyNameOf(14), "Netsgo");
  EXPECT_STREQ(CompanyNameOf(19), "Xinfra");
  EXPECT_STREQ(CompanyNameOf(20), "");
  EXPECT_STREQ(CompanyNameOf(-1), "");
}

TEST(BillingMessage, EncodesCountKindLengthText) {
  // The count takes four bytes, low byte first, and leaves itself out: 1 for the kind, 2 for the
  // length and 10 for the text make 13.
  EXPECT_EQ(EncodeTextMessage("@IsConnect"), (std::vector<std::uint8_t>{13, 0, 0, 0, 1, 10, 0, '@', 'I', 's',
                                                                        'C', 'o', 'n', 'n', 'e', 'c', 't'}));
  const auto longest = EncodeTextMessage(std::string(5000, 'x'));
  EXPECT_EQ(longest.size(), 7u + kMaxMessageText);
  // The text is cut from 5000 to 4093 bytes, so the count is 4096 and the whole message 4100
  // bytes.
  EXPECT_EQ(longest[0] | longest[1] << 8, 3 + 4093);
}

TEST(BillingMessage, ReaderJoinsSplitsAndSeparatesMessages) {
  std::vector<std::uint8_t> stream;
  for (const char* t : {"@IsConnect", "", "@norvale"}) {
    const auto m = EncodeTextMessage(t);
    stream.insert(stream.end(), m.begin(), m.end());
  }
  // Every way of cutting the stream in two gives the same three messages.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    // The stream is 17 + 7 + 15 = 39 bytes long. A cut at 20 falls inside the header of the empty
    // message: the first text comes out at once, and three bytes wait for the second push.
    TTextMessageReader r;
    std::vector<std::string> texts;
    r.Push(std::span(stream).first(cut));
    while (auto m = r.Next()) texts.push_back(m->text);
    r.Push(std::span(stream).subspan(cut));
    while (auto m = r.Next()) texts.push_back(m->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"@IsConnect", "", "@norvale"})) << "cut at " << cut;
    EXPECT_EQ(r.Buffered(), 0u);
  }
}

TEST(BillingMessage, ReaderHandlesOddFields) {
  // Text never reaches past the count: a count of 5 leaves 5 - 3 = 2 bytes, whatever the length
  // field says. A count below 3 or far too large drops all that is buffered, while a count of 6
  // with only 8 of its 10 bytes present drops nothing and waits.
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint8_t> kind;  // nothing: no message comes out
    std::string text;
    std::size_t dropped;
  } cases[] = {
      {{5, 0, 0, 0, 2, 2, 0, 'h', 'i'}, 2, "hi", 0},             // another kind
      {{5, 0, 0, 0, 1, 9, 0, 'h', 'i'}, 1, "hi", 0},             // length beyond the count
      {{2, 0, 0, 0, 1, 0}, std::nullopt, "", 6},                 // count too small
      {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0}, std::nullopt, "", 7},  // count too large
      {{6, 0, 0, 0, 1, 3, 0, 'a'}, std::nullopt, "", 0},         // still arriving
  };
  for (const auto& c : cases) {
    TTextMessageReader r;
    r.Push(c.bytes);
    const auto m = r.Next();
    ASSERT_EQ(m.has_value(), c.kind.has_value());
    if (m) {
      EXPECT_EQ(m->kind, *c.kind);
      EXPECT_EQ(m->text, c.text);
    }
    EXPECT_EQ(r.DroppedBytes(), c.dropped);
  }
}

// A field is 16 bytes with room for 15 characters and a closing zero, so the 19-character value
// stops at "e". The empty parameter 5 leaves its field all zero.
TEST(PartnerPackets, KornetFieldsAreCutAndZeroFilled) {
  ParamList p = EmptyParams();
  p[2] = "user";
  p[3] = "0123456789abcdefXYZ";  // longer than a field holds
  p[4] = "ticket";
  p[5] = "";
  const auto packet = KornetConnectPacket(p);
  ASSERT_EQ(packet.size(), 256u);
  std::vector<std::uint8_t> want(256, 0);
  const auto put = [&](std::size_t at, std::string_view s) {
    std::copy(s.begin(), s.end(), want.begin() + at);
  };
  put(0, "KwGwMGS CONNECT ");
  put(16, "user");
  put(32, "0123456789abcde");
  put(48, "ticket");
  EXPECT_EQ(packet, want);
}

TEST(PartnerPackets, KoreanCountsUtf16UnitsAndSendsThatManyBytes) {
  // U+AC00 U+B098 are B0A1 B3AA in code page 949: two units, so two bytes go out.
  EXPECT_EQ(KoreanPacket(u"\uAC00\uB098"), (std::vector<std::uint8_t>{2, 0, 0xB0, 0xA1}));
  // For plain ASCII, units and bytes are equal in number, so the text goes out whole.
  EXPECT_EQ(KoreanPacket(u"ok"), (std::vector<std::uint8_t>{2, 0, 'o', 'k'}));
  EXPECT_EQ(KoreanPacket(u""), (std::vector<std::uint8_t>{0, 0}));
}

TEST(PartnerPackets, NetsgoListsParametersUpToTheCount) {
  // Three parameters go with a count value of 4, which is one more than the number present.
  ParamList p = SplitParams("a b c");
  std::vector<std::uint8_t> want(256, 0);
  const std::string text = "emlaunch.exe a b c  ";  // the count value 4 takes one empty parameter
  std::copy(text.begin(), text.end(), want.begin());
  EXPECT_EQ(NetsgoPacket(p, 4), want);
  // Too many parameters for the packet: it stays 256 bytes with its terminating zero.
  const auto full = NetsgoPacket(SplitParams(std::string(300, 'x') + " y"), 2);
  ASSERT_EQ(full.size(), 256u);
  EXPECT_EQ(full[255], 0);
  // The name and its blank take 13 bytes, so "x" fills bytes 13 to 254, and the cut keeps byte 255
  // for the zero.
  EXPECT_EQ(full[254], 'x');
}

TEST(PortalTexts, KoreanTextsAreExactInCodePage949) {
  std::vector<FixedText> all = {
      kTextNoModule,    kTextNotInstalled,     kTextRefused,           kTextAuthFailed,
      kTextNoSuchUser,  kTextWrongPassword,    kTextIdInUse,           kTextBadHandover,
      kTextLostOnTimer, kTextLostOnDisconnect, kTextLostOnSocketError, kTextLostOnMissesHead,
      kLogName};
  // Code 13 has no text of its own and brings the fallback for unknown codes into the list.
  for (int code = 2; code <= 13; ++code) all.push_back(LogInResultText(code));
  for (const FixedText& t : all) {
    const auto strict = plat::CodePage::EncodeStrict(t.text, plat::CodePage::kKorean);
    ASSERT_TRUE(strict.has_value());
    // Each text is stored twice, as UTF-16 and as ready bytes. This catches an edit to one that
    // forgot the other.
    EXPECT_EQ(t.cp949, *strict);
    EXPECT_EQ(Cp949(t.text), *strict);
  }
  EXPECT_EQ(LogInResultText(5).text, u"중복접속 Error");
  EXPECT_EQ(LogInResultText(12).text, u"정액제시 사용기간 초과");
  // Code 1 has no error text, whereas 0, 13 and negative codes share the fallback.
  EXPECT_TRUE(LogInResultText(1).text.empty());
  EXPECT_EQ(LogInResultText(0).text, u"알수없는 에러입니다.");
  EXPECT_EQ(LogInResultText(13).text, LogInResultText(-7).text);
}

TEST(PortalLog, LevelZeroWritesNothing) {
  const auto dir =
      std::filesystem::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT") : ".");
  std::filesystem::create_directories(dir);
  const auto file = dir / "portal.log";
  // A file left by an earlier run would make the check for level 0 fail.
  std::filesystem::remove(file);
  TLog(std::u16string(kLogName.text), file.string(), 0).Add(1, "silent");
  EXPECT_FALSE(std::filesystem::exists(file));
  // An entry is written when its own level is not above the log's: 1 passes at level 1, 2 does
  // not.
  TLog(std::u16string(kLogName.text), file.string(), 1).Add(1, "connected");
  TLog(std::u16string(kLogName.text), file.string(), 1).Add(2, "too detailed");
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses are needed: without them the line would declare a function instead of
  // reading the file.
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(all.front(), '[');
  EXPECT_NE(all.find("] connected\r\n"), std::string::npos);
  EXPECT_EQ(all.find("too detailed"), std::string::npos);
}

}  // namespace
}  // namespace portalauth
