/*
 * Checks the binary message layer from the bottom up: first the bounds rules of the reader and
 * writer, then the server messages and client requests built on them. Byte 0 of a message is its
 * code, and numbers are stored lowest byte first. Messages are built from known values, compared
 * with exact bytes, offsets or sizes, and in many cases parsed back. A change to a layout
 * therefore shows here as a moved or altered byte.
 */
#include "client/net/uMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"

namespace client {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The range is not checked, so a test has to assert the message size before asking for a field.
// Zeros inside the range are kept, which lets the callers compare terminators too.
std::string Field(const Bytes& m, std::size_t offset, std::size_t width) {
  return std::string(m.begin() + offset, m.begin() + offset + width);
}

TEST(MessageReader, FailsPastTheEndAndReadsZeros) {
  const Bytes m = {9, 1, 2, 3};
  TMessageReader r(m);
  std::uint16_t a = 0;
  std::uint32_t b = 7;
  // U16 takes bytes 1 and 2, 1 + 2 * 256 = 0x0201. U32 would need bytes 3 to 6 of a four-byte
  // message, so b loses its 7 and becomes 0; the one byte left is not used as a partial value.
  r.At(1).U16(a).U32(b);
  EXPECT_EQ(a, 0x0201);
  EXPECT_EQ(b, 0u);
  EXPECT_FALSE(r.Ok());
  std::string name = "x";
  // Starting beyond the end is allowed, and the old content of the name must not survive it.
  TMessageReader(m).At(5).Name(name);
  EXPECT_EQ(name, "");
}

TEST(MessageReader, NameStopsAtZeroOrField) {
  Bytes m(1 + 19, 'a');
  m[0] = 1;
  // Index 4 is the fourth byte of the name field, so three letters stand before the zero.
  m[4] = 0;
  std::string name;
  TMessageReader(m).At(1).Name(name);
  EXPECT_EQ(name, "aaa");
  m[4] = 'a';
  TMessageReader(m).At(1).Name(name);
  EXPECT_EQ(name, std::string(19, 'a'));  // a full field has no terminator
}

// A ShortText of width 4 is a count byte and up to three characters. It takes up all four bytes
// whatever the count says, so the next field stays at byte 5 even when the count is refused.
TEST(MessageReader, CountedTextStaysInsideItsField) {
  struct Case {
    Bytes message;
    std::string text;
    bool refused, ok;
    std::uint8_t after;  // the byte after the four-byte field
  } cases[] = {
      {{9, 2, 'a', 'b', 'c', 7}, "ab", false, true, 7},
      {{9, 3, 'a', 'b', 'c', 7}, "abc", false, true, 7},
      {{9, 0, 'a', 'b', 'c', 7}, "", false, true, 7},
      {{9, 4, 'a', 'b', 'c', 7}, "", true, true, 7},                     // would read the next field
      {{9, 3, 'a', 0, 'c', 7}, std::string("a\0c", 3), false, true, 7},  // the count decides
      {{9, 2, 'a', 'b'}, "ab", false, false, 0},                         // the field runs past the end
  };
  for (const auto& c : cases) {
    TMessageReader r(c.message);
    std::string text;
    std::uint8_t after = 0;
    r.At(1).ShortText(text, 4).U8(after);
    EXPECT_EQ(text, c.text);
    // A count too large for the field is reported as a mismatch, a field beyond the message is
    // not. Ok needs both to be absent.
    EXPECT_EQ(r.ConstMismatch(), c.refused);
    EXPECT_EQ(r.Ok(), c.ok && !c.refused);
    EXPECT_EQ(after, c.after);
  }
  // The writer cuts instead of refusing: width 4 has room for three characters, and the count is
  // that of the cut text.
  TMessageWriter w(9, 1);
  w.ShortText("abcdef", 4).U8(7);
  EXPECT_EQ(w.Take(), (Bytes{9, 3, 'a', 'b', 'c', 7}));
}

TEST(MessageReader, OneOfAndZeroFill) {
  static constexpr std::uint8_t kAllowed[] = {4, 8};
  for (std::uint8_t v : {4, 8, 5}) {
    const Bytes m{1, v};
    TMessageReader r(m);
    std::uint8_t got = 0;
    r.At(1).OneOf(got, kAllowed);
    // A value outside the list is still handed out, so a caller has to look at ConstMismatch and
    // not at the value alone.
    EXPECT_EQ(got, v);
    EXPECT_EQ(r.ConstMismatch(), v == 5);
  }
  // A short message reads on into zeros, also in the middle of a field.
  const Bytes m{1, 0x34, 0x12, 0x56};
  TMessageReader r(m);
  std::uint16_t a = 0, b = 0, c = 0;
  // The record is treated as 8 bytes long although 4 arrived: b takes 0x56 from byte 3 and a zero
  // for byte 4, and c at bytes 5 and 6 is all filling.
  r.At(1).ZeroFill(8).U16(a).U16(b).U16(c);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(a, 0x1234);
  EXPECT_EQ(b, 0x56);
  EXPECT_EQ(c, 0);
  std::uint8_t past = 0;
  // The first read takes byte 7, the last of the record, and the second falls outside it.
  r.U8(past).U8(past);  // the record ends at 8 bytes
  EXPECT_FALSE(r.Ok());
}

// The leading word counts the bytes after itself and must match exactly. A mismatch gives an empty
// message, and so does a payload too short to hold the word.
TEST(MessagePayload, LengthWordMustMatch) {
  struct Case {
    Bytes payload;
    std::size_t messageSize;
  } cases[] = {
      {{1, 0, 7}, 1}, {{3, 0, 7, 8, 9}, 3},
      {{2, 0, 7}, 0},  // claims more than arrived
      {{0, 0, 7}, 0},  // claims less
      {{0, 0}, 0},    {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOfPayload(c.payload).size(), c.messageSize);
}

TEST(ServerMessages, RoundTrips) {
  TSmNewMap map{"south.map", "Hero", 0x01020304, 300, 400, "Southobj.obj", "Southtil.til", "Southrof.Obj"};
  const Bytes m = map.Build();
  ASSERT_EQ(m.size(), 104u);
  EXPECT_EQ(m[0], 9);
  EXPECT_EQ(Field(m, 20, 5), std::string("Hero\0", 5));
  // The id begins at byte 39, so 0x01020304 puts its 4 there and its 1 at byte 42. The two sizes
  // follow, and the file names start at byte 47 in steps of 19, which places the roof file at 47 +
  // 2 * 19 = 85.
  EXPECT_EQ(m[39], 4);
  EXPECT_EQ(m[42], 1);
  EXPECT_EQ(m[43] | m[44] << 8, 300);
  EXPECT_EQ(m[45] | m[46] << 8, 400);
  EXPECT_EQ(Field(m, 85, 12), "Southrof.Obj");
  const auto back = TSmNewMap::Parse(m);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->roofFile, "Southrof.Obj");
  EXPECT_EQ(back->id, 0x01020304u);
  EXPECT_FALSE(TSmNewMap::Parse(Bytes(m.begin(), m.end() - 1)));

  const auto r = TSmRedirect{"localhost", 7001}.Build();
  // One code byte, a 19-byte name and a four-byte port make 24. The transfer below has four such
  // names: 1 + 4 * 19 + 4 = 81.
  ASSERT_EQ(r.size(), 24u);
  EXPECT_EQ(TSmRedirect::Parse(r)->host, "localhost");
  EXPECT_EQ(TSmRedirect::Parse(r)->port, 7001u);
  EXPECT_FALSE(TSmRedirect::Parse(Bytes(r.begin(), r.begin() + 23)));

  const auto t = TSmTransfer{"go", "ignored", "Hero", "10.0.0.9", 7002}.Build();
  ASSERT_EQ(t.size(), 81u);
  const auto tb = TSmTransfer::Parse(t);
  ASSERT_TRUE(tb);
  EXPECT_EQ(tb->character, "Hero");
  EXPECT_EQ(tb->host, "10.0.0.9");
  EXPECT_EQ(tb->port, 7002u);

  const auto s = TSmMessage{1, "hello"}.Build();
  EXPECT_EQ(s, (Bytes{2, 1, 0, 5, 0, 'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(TSmMessage::Parse(s)->text, "hello");
  // The message is still accepted here and only its text is lost, unlike ParseSay, which refuses a
  // count that runs past the end.
  EXPECT_EQ(TSmMessage::Parse(Bytes{2, 1, 0, 9, 0, 'a'})->text, "");  // count beyond the message

  TSmBirthplaces places;
  places.count = 2;
  places.names[0] = "A";
  places.names[1] = "B";
  const auto p = places.Build();
  // Only two names are set, yet the size is 4 + 32 * 19 = 612, so the message does not shrink to
  // the names in use.
  ASSERT_EQ(p.size(), 612u);
  EXPECT_EQ(p[4], 'A');
  EXPECT_EQ(p[4 + 19], 'B');
  EXPECT_EQ(TSmBirthplaces::Parse(p)->names[1], "B");
  auto notPlaces = p;
  // Byte 2 is a constant of the layout, not data, so another value makes it a different message.
  notPlaces[2] = 1;
  EXPECT_FALSE(TSmBirthplaces::Parse(notPlaces));
}

TEST(ServerMessages, CharactersOnTheMap) {
  TSmShow show;
  show.id = 77;
  show.direction = 2;
  show.x = 10;
  show.y = 11;
  show.feature[0] = 1;
  show.feature[50] = 9;
  show.display = "Ann,#SID=7";
  show.trailer = {3};
  const auto m = show.Build();
  // The fixed part is 62 bytes, with the 51 feature bytes last at 11 to 61. After it come the
  // two-byte text length, the ten characters of the text and one trailer byte.
  ASSERT_EQ(m.size(), 62u + 2 + 10 + 1);
  EXPECT_EQ(m[11], 1);
  EXPECT_EQ(m[61], 9);
  EXPECT_EQ(m[62], 10);
  const auto back = TSmShow::Parse(m);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->display, "Ann,#SID=7");
  EXPECT_EQ(back->trailer, (Bytes{3}));
  EXPECT_EQ(back->feature, show.feature);
  // Cutting to 63 bytes leaves half of the text length, which is refused.
  EXPECT_FALSE(TSmShow::Parse(Bytes(m.begin(), m.begin() + 63)));

  EXPECT_EQ((TSmMove{SM_TURN, 5, 6, 7, 8}.Build()), (Bytes{15, 5, 0, 0, 0, 6, 0, 7, 0, 8, 0}));
  EXPECT_EQ(TSmHide{0x0a0b0c0d}.Build(), (Bytes{11, 0x0d, 0x0c, 0x0b, 0x0a}));
  // Byte 5, between the id and the text length, is set by neither argument and goes out as zero.
  EXPECT_EQ((TSmSayNear{1, "a: b"}.Build()), (Bytes{12, 1, 0, 0, 0, 0, 4, 0, 'a', ':', ' ', 'b'}));
  EXPECT_EQ(TSmSayNear::Parse(TSmSayNear{1, "a: b"}.Build())->text, "a: b");
  EXPECT_EQ((TSmSay{0x7fff, 2, "hi"}.Build()), (Bytes{4, 0xff, 0x7f, 2, 0, 2, 0, 'h', 'i'}));
}

TEST(Requests, Layouts) {
  EXPECT_EQ(BuildExit(), (Bytes{1, 0, 0}));
  EXPECT_EQ(BuildHello(), (Bytes{2, 173, 0, 3, 0}));
  EXPECT_EQ(BuildTurn(6), (Bytes{10, 6, 0}));
  EXPECT_EQ(BuildSay("hi"), (Bytes{12, 2, 0, 'h', 'i'}));
  EXPECT_EQ(*ParseSay(BuildSay("hi")), "hi");
  EXPECT_FALSE(ParseSay(Bytes{12, 5, 0, 'h'}));
  EXPECT_EQ(BuildFunctionKey(113), (Bytes{19, 113, 0}));
  EXPECT_EQ(BuildSkillWindow(), (Bytes{44, 1, 0}));
  EXPECT_EQ(BuildCaptureNotice(), (Bytes{50, 0, 0}));
  EXPECT_EQ(BuildQueryReply(), (Bytes{47, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BuildCheckFiles(2, 0x11223344), (Bytes{31, 2, 0x44, 0x33, 0x22, 0x11}));
  // A negative number travels as 16-bit two's complement: -2 is 0xfffe, low byte first.
  EXPECT_EQ(BuildCardRequest(-2), (Bytes{250, 1, 0xfe, 0xff}));
  EXPECT_EQ(BuildWalk(3, 0x0102, 0x0304), (Bytes{11, 3, 0, 2, 1, 4, 3, 0, 0, 0, 0}));
  EXPECT_EQ(BuildHit(1, 0xAABBCCDD, 5, 6), (Bytes{13, 1, 0, 0xDD, 0xCC, 0xBB, 0xAA, 5, 0, 6, 0}));
  EXPECT_EQ(BuildClick({3, 1, 7, 2, 8, 9}, true), (Bytes{21, 3, 1, 7, 0, 0, 0, 2, 0, 8, 0, 9, 0}));
  // Ten different values, so two fields swapped in the layout would change the bytes.
  TDropRequest d{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(BuildDrop(d), (Bytes{22, 1, 2, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0}));
  std::array<std::uint32_t, 10> counters{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto report = BuildInputReport(counters);
  ASSERT_EQ(report.size(), 41u);
  EXPECT_EQ(report[1 + 4 * 9], 10);

  // The password is longer than its field on purpose: of 25 characters 18 are kept, because the
  // writer reserves the last of the 19 bytes for the zero.
  const auto login = BuildLogin("account", std::string(25, 'p'), "0123456789ABCDEF");
  ASSERT_EQ(login.size(), 77u);
  EXPECT_EQ(Field(login, 1, 8), std::string("account\0", 8));
  EXPECT_EQ(Field(login, 20, 19), std::string(18, 'p') + '\0');  // cut and terminated
  EXPECT_EQ(Field(login, 39, 17), std::string("0123456789ABCDEF\0", 17));
  const auto parsed = TCmLogin::Parse(login);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->account, "account");
  EXPECT_EQ(parsed->machineId, "0123456789ABCDEF");

  const auto nc = BuildNewChar("Hero", true, "Town");
  ASSERT_EQ(nc.size(), 59u);
  EXPECT_EQ(nc[20], 1);
  EXPECT_EQ(Field(nc, 21, 5), std::string("Town\0", 5));
  EXPECT_TRUE(TCmNewChar::Parse(nc)->female);

  const auto del = BuildDelChar("Hero:Srv");
  // The two entry requests differ in width: delete is 1 + 19 = 20 bytes, select 1 + 27 = 28, so 26
  // characters and a terminator just fit.
  const auto sel = BuildSelChar(std::string(26, 'e'));
  ASSERT_EQ(del.size(), 20u);
  ASSERT_EQ(sel.size(), 28u);
  EXPECT_EQ(*ParseEntryRequest(del, CM_DELCHAR), "Hero:Srv");
  EXPECT_EQ(*ParseEntryRequest(sel, CM_SELCHAR), std::string(26, 'e'));
  // The code must be the one the caller asks for; a well-formed delete is not taken for a select.
  EXPECT_FALSE(ParseEntryRequest(del, CM_SELCHAR));
}

}  // namespace
}  // namespace client
