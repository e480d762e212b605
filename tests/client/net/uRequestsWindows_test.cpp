/*
 * Pins the byte layout of the window requests by comparing what Build returns with bytes written
 * out by hand. Where a Parse is tested, it must give back the same request and refuse a wrong
 * code, a wrong fixed byte, a count that is too large or a text cut short. Numbers wider than a
 * byte are little-endian, and fixed text fields are filled up with zeros.
 */
#include <gtest/gtest.h>

#include "client/net/uRequests.h"
#include "tests/client/net/HandBytes.h"

namespace client {
namespace {

using test::THand;
using Bytes = std::vector<std::uint8_t>;

TEST(WindowRequests, FixedRequestsByteForByte) {
  // The values are chosen to show width and byte order: -3 in two bytes is FD FF, and 0x01020304
  // comes out as 4, 3, 2, 1. The nine-byte text field keeps at most 8 characters, so "longer than
  // eight" becomes "longer t" and a zero.
  struct Case {
    Bytes built;
    Bytes expected;
  } cases[] = {
      {TCmQuantity{1, 2, -3, 0x01020304, 7}.Build(),
       {CM_QUANTITY, 1, 2, 0, 0xFD, 0xFF, 4, 3, 2, 1, 7, 0, 0, 0}},
      {TCmExchangeCancel{}.Build(), {CM_EXCHANGECANCEL, 0, 0}},
      {TCmBottomCmd{}.Build(), {CM_BOTTOMCMD, 0, 0}},
      {TCmKeyBind{2, 41}.Build(), {CM_KEYBIND, 2, 41}},
      {TCmPassEtc{"abcd", 3}.Build(), THand({CM_PASSETC}).Text("abcd", 9).Add({3})},
      {TCmPassEtc{"longer than eight", 4}.Build(), THand({CM_PASSETC}).Text("longer t", 9).Add({4})},
      {TCmSkillMake{}.Build(), {CM_SKILLMAKE, 0, 0}},
      {TCmSkillMake{CM_SKILLMAKE_46}.Build(), {CM_SKILLMAKE_46, 0, 0}},
      {TCmMarketCount{1, 5, -1, 3, 250}.Build(),
       {CM_MARKETCOUNT, 1, 5, 0, 0xFF, 0xFF, 3, 0, 0, 0, 250, 0, 0, 0}},
      {TCmMagicLevel{7, 4}.Build(), {CM_MAGICLEVEL, 7, 4}},
      {TCmManufacture{{1, 2, 3, 0}, {5, 6, 7, 0}}.Build(),
       {CM_MANUFACTURE, 1, 0, 2, 0, 3, 0, 0, 0, 5, 0, 6, 0, 7, 0, 0, 0}},
      {TCmItemHelpButton{0x0102}.Build(), {CM_ITEMHELPCMD, 2, 1}},
      {TCmItemLock{12}.Build(), {CM_ITEMHELPCMD_57, 12}},
      {TCmItemLock{12, CM_ITEMHELPCMD_58}.Build(), {CM_ITEMHELPCMD_58, 12}},
      {TCmConfirmAnswer{1, "one", "two"}.Build(),
       THand({CM_CONFIRMANSWER, 1}).Text("one", 19).Text("two", 38)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
  // The size is right for this request, so only the code can cause the refusal.
  EXPECT_FALSE(TCmItemLock::Parse(Bytes{CM_ITEMHELPCMD, 12}));
}

TEST(WindowRequests, DialogAnswerCarriesTheLineCounted) {
  // The 32 zeros are the fifth field, the count of the empty line and its 30 text bytes.
  const Bytes box = TCmDialogAnswer{9, 4, 1, 0, ""}.Build();
  EXPECT_EQ(box, Bytes(THand({CM_DIALOGANSWER, 9, 4, 1}).Zeros(32)));
  const Bytes list = TCmDialogAnswer{21, 0, 1, 2, "Ann:12"}.Build();
  EXPECT_EQ(list, Bytes(THand({CM_DIALOGANSWER, 21, 0, 1, 2, 6}).Text("Ann:12", 30)));
  // The line is cut to 30 bytes.
  const auto cut = TCmDialogAnswer::Parse(TCmDialogAnswer{20, 0, 1, 0, std::string(40, 'x')}.Build());
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->line, std::string(30, 'x'));
  Bytes overlong = list;
  // Byte 5 is the line's count, here 6 for "Ann:12"; 31 is more than the 30-byte field can hold.
  overlong[5] = 31;
  EXPECT_FALSE(TCmDialogAnswer::Parse(overlong));
}

TEST(WindowRequests, MagicOfferLeavesFourZeroBytesBetweenTheValueGroups) {
  TCmMagicOffer offer{"Crane", 2, {}};
  // Running values from 10 to 24 make each position in the message tell which index it came from.
  for (std::size_t i = 0; i < offer.values.size(); ++i) offer.values[i] = static_cast<std::int16_t>(10 + i);
  THand expected({CM_MAGICOFFER, 14, 5});
  // After the byte 2 come the values 10 to 13, two bytes each, and then the four zero bytes. The 5
  // in the opening bytes is the length of "Crane", so the size is 3 + 20 + 13 + 22 = 58.
  expected.Text("Crane", 20).Add({2, 10, 0, 11, 0, 12, 0, 13, 0, 0, 0, 0, 0});
  for (int v = 14; v <= 24; ++v) expected.Add({v, 0});
  const Bytes m = offer.Build();
  EXPECT_EQ(m, expected.Bytes());
  ASSERT_EQ(m.size(), 58u);
  EXPECT_EQ(TCmMagicOffer::Parse(m), offer);
  Bytes wrongKind = m;
  wrongKind[1] = 9;
  EXPECT_FALSE(TCmMagicOffer::Parse(wrongKind));
}

TEST(WindowRequests, TextRequestsAreStrictAndKeepTheirCode) {
  for (int code : {CM_HELP, CM_NPCTRADECMD, CM_INPUTDIALOG, CM_DEPOSITORYCMD, CM_INPUTDIALOG_66}) {
    const Bytes m = TCmText{"open", static_cast<std::uint8_t>(code)}.Build();
    EXPECT_EQ(m, Bytes(THand({code}).Word("open")));
    EXPECT_EQ(TCmText::Parse(m)->code, code);
    // One byte short, the text no longer matches the length written before it.
    EXPECT_FALSE(TCmText::Parse(Bytes(m.begin(), m.end() - 1)));
  }
  for (int code : {62, 63, 67, 68, 99, 100, 101}) {
    const Bytes m = TCmConfirmWord{"yes", static_cast<std::uint8_t>(code)}.Build();
    EXPECT_EQ(m, Bytes(THand({code}).Word("yes")));
    EXPECT_TRUE(TCmConfirmWord::Parse(m)) << code;
  }
  // The layout is that of an accepted message, but the code belongs to another request, so sharing
  // a layout is not enough.
  EXPECT_FALSE(TCmConfirmWord::Parse(THand({CM_CONFIRMANSWER}).Word("yes")));
  EXPECT_FALSE(TCmText::Parse(THand({CM_SAY}).Word("hi")));
  // The inner parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((TCmSearch{3, "sword"}.Build()), Bytes(THand({CM_SEARCH, 3, 0, 0, 0}).Zeros(19).Word("sword")));
  EXPECT_EQ((TCmTradeMsg{1, "Shop"}.Build()), Bytes(THand({CM_TRADEMSG, 1}).Word("Shop")));
  // An empty text still writes its two-byte length.
  EXPECT_EQ((TCmTradeMsg{2, ""}.Build()), (Bytes{CM_TRADEMSG, 2, 0, 0}));
  EXPECT_EQ((TCmInputValue{9, "Ann"}.Build()), Bytes(THand({CM_INPUTDIALOG_65, 9, 0, 0, 0}).Word("Ann")));
}

TEST(WindowRequests, RightClickSharesTheClickLayout) {
  TClickRequest c{6, 1, 0, 3, 0, 0, CM_RIGHTCLICK};
  const Bytes m = c.Build();
  EXPECT_EQ(m, Bytes({CM_RIGHTCLICK, 6, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(TClickRequest::Parse(m), c);
  Bytes other = m;
  // Only the code changes, so the refusal does not come from the layout.
  other[0] = CM_DROP;
  EXPECT_FALSE(TClickRequest::Parse(other));
  // The flag wins over the code stored in the request, which is still CM_RIGHTCLICK.
  EXPECT_EQ(BuildClick(c, true)[0], CM_DBLCLICK);
}

}  // namespace
}  // namespace client
