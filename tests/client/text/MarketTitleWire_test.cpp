/*
 * Checks how a shop title is cut to its allowed size, written behind a marker and read back. The
 * encoder applies the cutting rule itself, and the decoder refuses titles that the rule would have
 * shortened, so both must share the same limits.
 */
#include "client/text/MarketTitleWire.h"

#include <gtest/gtest.h>

#include "client/text/GameChatEncoding.h"

namespace client {
namespace {

const std::string T(TitleMarker);

TEST(ShopTitles, RuleAndEncoding) {
  const std::u16string emoji = u"\U0001F600";
  struct Case {
    const char* name;
    std::u16string text, title;
  };
  // Two limits apply together, ten UTF-16 units and eighteen columns: ten wide characters pass the
  // first but take 20 columns, so nine remain. Nine letters and a surrogate pair make eleven
  // units, and the whole pair goes rather than half of it.
  const Case cases[] = {
      {"short", u"Swords", u"Swords"},
      {"ten units", u"abcdefghijkl", u"abcdefghij"},
      {"eighteen columns", u"中文中文中文中文中文", u"中文中文中文中文中"},
      {"stops at a control character",
       u"ab\x01"
       u"cd",
       u"ab"},
      {"stops at DEL",
       u"ab\x7F"
       u"cd",
       u"ab"},
      {"pair kept whole", u"abcdefghi" + emoji, u"abcdefghi"},
      {"pair fits", u"abcdefgh" + emoji, u"abcdefgh" + emoji},
      {"lone surrogate",
       u"ab\xD83D"
       u"c",
       u"ab"},
      {"empty", u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyTitleRule(c.text), c.title) << c.name;
  EXPECT_EQ(EncodeShopTitle(u"Swords"), T + "Swords");
  // The control character comes first, so the title is empty and not even the marker is written.
  EXPECT_EQ(EncodeShopTitle(u"\x01"), "");
  EXPECT_EQ(DecodeShopTitle(EncodeShopTitle(u"中文中文中文中文中")), u"中文中文中文中文中");
}

TEST(ShopTitles, DecodeRefusesWhatEncodeCouldNotWrite) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> expect;
  };
  // Bytes are refused, not shortened: eleven letters give no title here, while the encoder would
  // cut them to ten. 0xC0 0xAF is a two-byte form of the slash, which UTF-8 forbids.
  const Case cases[] = {
      {"good", T + "Swords", u"Swords"},
      {"no marker", "Swords", std::nullopt},
      {"empty title", T, std::nullopt},
      {"eleven units", T + "abcdefghijk", std::nullopt},
      {"over 34 bytes", T + std::string(31, 'a'), std::nullopt},
      {"invalid UTF-8", T + "\xC3\x28", std::nullopt},
      {"overlong UTF-8", T + "\xC0\xAF", std::nullopt},
      {"control character", T + "a\tb", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeShopTitle(c.bytes), c.expect) << c.name;
}

}  // namespace
}  // namespace client
