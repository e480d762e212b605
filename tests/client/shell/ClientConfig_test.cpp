/*
 * Checks the client settings kept in an ini file: font, volumes, window size, a name with a
 * replaceable default, and hotkey slots per character. Each test uses its own temporary directory,
 * so the real settings are not touched. A value that is missing or unusable gives its default, or
 * an empty slot for keys. The write methods save at once, which a second config object opened on
 * the same file confirms.
 */
#include "client/shell/ClientConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "client/text/AnsUnit.h"
#include "platform/ByteIo.h"
#include "tests/support/TempDir.h"

namespace {

TEST(TClientConfigTest, MissingFileGivesDefaultsAndShutDownWritesThemBack) {
  eontest::TempDir dir;
  const std::string file = dir.File("ClientIni.ini");
  client::TClientConfig config(file);
  EXPECT_EQ(config.FontName(), "Arial");
  EXPECT_EQ(config.BaseVolume(), -2000);
  EXPECT_EQ(config.EffectVolume(), -2000);
  EXPECT_EQ(config.WindowSizeText(), "");
  EXPECT_EQ(config.NameOfLend(), "test");  // no replacement table loaded
  ASSERT_TRUE(config.WriteBack());
  // The window size and the name are missing from the file: WriteBack stores the font and the
  // volumes and does not add entries for the other two.
  EXPECT_EQ(dir.Read("ClientIni.ini"),
            "[FONT]\r\nFontName=Arial\r\n\r\n[SOUND]\r\nBASEVOLUME=-2000\r\nEFFECTVOLUME=-2000\r\n");
}

TEST(TClientConfigTest, ReadsStoredValuesAndWritesWhatChanged) {
  eontest::TempDir dir;
  const std::string file = dir.File("ClientIni.ini");
  // Section and key names differ in case from the ones written elsewhere, yet they are found. The
  // stream is a temporary and closes at the end of this statement, so the file is complete before
  // it is read. The volume "junk" is no number and gives -2000.
  std::ofstream(file) << "[font]\nfontname=PMingLiU\n[Sound]\nBaseVolume=-500\nEFFECTVOLUME=junk\n"
                         "[CLIENT]\nNAMEOFLEND=North\n[WINDOW]\nSize=1280x720\n";
  client::TClientConfig config(file);
  EXPECT_EQ(config.FontName(), "PMingLiU");
  EXPECT_EQ(config.BaseVolume(), -500);
  EXPECT_EQ(config.EffectVolume(), -2000);
  EXPECT_EQ(config.NameOfLend(), "North");
  EXPECT_EQ(config.WindowSizeText(), "1280x720");

  ASSERT_TRUE(config.WriteEffectVolume(-100));
  ASSERT_TRUE(config.WriteWindowSize(1600, 900));
  ASSERT_TRUE(config.WriteNameOfLend("South"));
  const client::TClientConfig again(file);
  EXPECT_EQ(again.EffectVolume(), -100);
  EXPECT_EQ(again.WindowSizeText(), "1600x900");
  EXPECT_EQ(again.NameOfLend(), "South");
}

TEST(TClientConfigTest, NameOfLendDefaultsToTheReplacementOfTest) {
  // Builds a table with one pair of 200-byte blocks, the replacement "Lend" first and the text it
  // replaces, "test", second.
  std::vector<std::uint8_t> table;
  plat::ByteWriter w(table);
  w.Zeros(8);
  w.I32(1);
  for (const char* text : {"Lend", "test"}) {
    std::string block = text;
    block.resize(200, '\0');
    // Swaps the two halves of each byte, the form the loader expects: 't' is 0x74 and is stored as
    // 0x47.
    for (const char c : block) w.U8(static_cast<std::uint8_t>((c & 15) << 4 | (c >> 4 & 15)));
  }
  client::AnsStrings().LoadFromBytes(table);
  eontest::TempDir dir;
  EXPECT_EQ(client::TClientConfig(dir.File("ClientIni.ini")).NameOfLend(), "Lend");
  // The table is shared by the whole process. Loading twelve zero bytes empties it; otherwise a
  // later test would get "Lend" where it expects "test".
  client::AnsStrings().LoadFromBytes(std::vector<std::uint8_t>(12, 0));
}

TEST(TClientConfigTest, KeySlotsRoundTripAndBadValuesLeaveTheSlotEmpty) {
  eontest::TempDir dir;
  const std::string file = dir.File("ClientIni.ini");
  client::TClientConfig config(file);
  const std::string server = "\xA5\x5F", character = "Hero";  // code page 950 bytes stay bytes
  // Both names are written as hex digits, so bytes outside ASCII or a ']' cannot disturb the
  // section line: "Hero" becomes 48 65 72 6F.
  EXPECT_EQ(client::TClientConfig::KeySetSection(server, character), "KEYSET.A55F.4865726F");

  ASSERT_TRUE(config.WriteKeySlot(server, character, 1, {"\xAA\xAB", 12}));
  // A name of 25 characters is cut to 19 when written.
  ASSERT_TRUE(config.WriteKeySlot(server, character, 2, {std::string(25, 'n'), 3}));
  ASSERT_TRUE(config.WriteKeySlot(server, character, 3, {"", 4}));
  EXPECT_FALSE(config.WriteKeySlot(server, character, 9, {"x", 1}));
  EXPECT_EQ(config.ReadKeySlot(server, character, 1), (client::TKeySlot{"\xAA\xAB", 12}));
  EXPECT_EQ(config.ReadKeySlot(server, character, 2), (client::TKeySlot{std::string(19, 'n'), 3}));
  // The slot number is the key. An empty name is stored as ",4" and read back as no slot, so
  // writing one clears the slot.
  EXPECT_EQ(config.Ini().ReadString("KEYSET.A55F.4865726F", "3", ""), ",4");
  EXPECT_EQ(config.ReadKeySlot(server, character, 3), std::nullopt);

  // A value is a name and a number split at the last comma. The name is plain text or, after
  // "hex:", pairs of hex digits: 4142 gives "AB". An odd digit, an empty name, a negative number
  // or more than 19 bytes gives no slot; reading does not cut as writing does.
  struct Case {
    const char* value;
    std::optional<client::TKeySlot> slot;
  } cases[] = {
      {"hex:4142,7", client::TKeySlot{"AB", 7}},
      {"hex:41,42,7", std::nullopt},  // the last ',' splits: "41,42" is not hex
      {"Plain,5", client::TKeySlot{"Plain", 5}},
      {"hex:414,7", std::nullopt},
      {"hex:zz,7", std::nullopt},
      {"hex:,7", std::nullopt},
      {"hex:4142,-1", std::nullopt},
      {"hex:4141414141414141414141414141414141414141,1", std::nullopt},  // 20 bytes
      {"nocomma", std::nullopt},
  };
  for (const auto& c : cases) {
    // Goes straight to the ini file, since these values are to reach ReadKeySlot exactly as they
    // stand.
    ASSERT_TRUE(config.Ini().WriteString("KEYSET.A55F.4865726F", "5", c.value));
    EXPECT_EQ(config.ReadKeySlot(server, character, 5), c.slot) << c.value;
  }
  EXPECT_EQ(config.ReadKeySlot(server, character, 6), std::nullopt);
}

}  // namespace
