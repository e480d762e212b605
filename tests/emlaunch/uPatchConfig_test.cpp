/*
 * Checks how an update channel is chosen: from a locale name by way of a numeric language id, from
 * the CHANNEL line of an ini file, or from a question put to the user. The table cases write an
 * ini into a scratch folder, run ResolveChannel and read the file back, so both the answer and
 * what the call leaves on disk are tested. The last test calls the real question with no display
 * set.
 */
#include "emlaunch/uPatchConfig.h"

#include <gtest/gtest.h>

#include "emlaunch/uPatchErrors.h"
#include "eon/Deploy.h"
#include "platform/IniFile.h"
#include "tests/emlaunch/PatchTestServer.h"

namespace {

using namespace emlaunch;

TEST(PatchConfig, LocalesThatDecideAChannel) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zh_TW.UTF-8", "traditional"},
      {"zh_HK", "traditional"},
      {"zh_MO.Big5", "traditional"},
      {"zh_CN.UTF-8", "simplified"},
      {"zh_SG@x", "simplified"},
      {"en_US.UTF-8", ""},
      {"zh", ""},
      {"C", ""},
      {"", ""},
  };
  // The value goes from locale to language id to channel. "zh_TW" gives 1028 and then
  // "traditional", while a bare "zh" names no region and so decides nothing.
  for (const auto& [locale, channel] : cases)
    EXPECT_EQ(ChannelOfLanguage(LanguageIdOfLocale(locale)), channel) << locale;
  EXPECT_EQ(LanguageIdOfLocale("zh_TW"), 1028);
  EXPECT_EQ(LanguageIdOfLocale("zh_CN"), 2052);
}

struct Outcome {
  std::string channel;  // or the message raised
  bool asked = false;
};

TEST(PatchConfig, ChannelAndEndpointLinesOfCPatchIni) {
  struct Case {
    std::string name;
    std::string ini;  // empty: no file
    std::uint16_t language;
    std::string answer;  // what the question gives; "cancel" raises the silent abort
    Outcome expected;
    std::string channelLine;  // the CHANNEL line expected in the file afterwards; empty: no file
  };
  // Taken from the same constant the program is built with, so the expected address follows a
  // change of host.
  const std::string host = deploy::UpdateHost;
  const std::vector<Case> cases = {
      {"configured",
       "[PATCH]\r\nCHANNEL=  Simplified  \r\n",
       1028,
       "",
       {"simplified", false},
       "CHANNEL=  Simplified  "},
      {"korean-taiwan",
       "[PATCH]\r\nCHANNEL=korean\r\n",
       1028,
       "",
       {"traditional", false},
       "CHANNEL=traditional"},
      {"endpoint",
       "[PATCH]\r\nCHANNEL=traditional\r\nPATCH_ADDRESS=evil.example\r\nPATCH_PORT=80\r\n",
       0,
       "",
       {"traditional", false},
       "CHANNEL=traditional"},
      {"asked", "", 0, "simplified", {"simplified", true}, "CHANNEL=simplified"},
      {"cancelled", "", 0, "cancel", {"Update language selection cancelled", true}, ""},
      {"bad-answer", "", 0, "korean", {"Invalid update language selection", true}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = emtest::ScratchDir("config-" + c.name);
    const auto ini = dir / "CPatch.ini";
    if (!c.ini.empty()) emtest::WriteBytes(ini, {c.ini.begin(), c.ini.end()});
    Outcome got;
    try {
      // The callback takes the place of the user and records that it ran. That tells a channel
      // found in the file or from the language apart from one that was asked for.
      got.channel = ResolveChannel(emtest::PathOf(dir), c.language, [&] {
        got.asked = true;
        if (c.answer == "cancel") throw EAbort("Update language selection cancelled");
        return c.answer;
      });
    } catch (const std::exception& e) {
      // The message shares the field with the channel, so one comparison covers both success and
      // failure.
      got.channel = e.what();
    }
    EXPECT_EQ(got.channel, c.expected.channel);
    EXPECT_EQ(got.asked, c.expected.asked);
    if (c.channelLine.empty()) {
      // Without an expected line the file must be as present or absent as it was before the call:
      // a cancelled or invalid answer creates nothing.
      EXPECT_EQ(emtest::fs::exists(ini), !c.ini.empty());
      continue;
    }
    const auto bytes = emtest::ReadBytes(ini);
    const std::string text(bytes.begin(), bytes.end());
    // The raw text is searched rather than the parsed value, because a valid line has to keep its
    // spacing: "  Simplified  " stays as written although the result is "simplified".
    EXPECT_NE(text.find(c.channelLine + "\r\n"), std::string::npos) << text;
    const plat::IniFile file(ini.string());
    EXPECT_EQ(file.ReadString("PATCH", "PATCH_ADDRESS", ""), host);
    EXPECT_EQ(file.ReadString("PATCH", "PATCH_PORT", ""), "3050");
  }
}

// The folder came from a case-insensitive system: its cpatch.ini is the file we keep.
TEST(PatchConfig, CPatchIniIsFoundWhateverItsCase) {
  const auto dir = emtest::ScratchDir("config-case");
  const std::string text = "[PATCH]\r\nCHANNEL=simplified\r\n";
  emtest::WriteBytes(dir / "cpatch.INI", {text.begin(), text.end()});
  // Language 1028 and the callback both point to "traditional", so "simplified" can only have come
  // from cpatch.INI.
  EXPECT_EQ(ResolveChannel(emtest::PathOf(dir), 1028, [] { return std::string("traditional"); }),
            "simplified");
  EXPECT_FALSE(emtest::fs::exists(dir / "CPatch.ini"));
  const plat::IniFile file((dir / "cpatch.INI").string());
  EXPECT_EQ(file.ReadString("PATCH", "PATCH_PORT", ""), "3050");
}

TEST(PatchConfig, WithoutADisplayTheQuestionTellsWhatToSet) {
  // With both variables removed there is neither an X11 nor a Wayland display to ask on, so
  // AskChannel has to fail with a text naming the setting to edit.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  try {
    AskChannel();
    FAIL() << "no failure";
  } catch (const EPatchError& e) {
    EXPECT_NE(std::string(e.what()).find("set CHANNEL in \"CPatch.ini\""), std::string::npos) << e.what();
  }
}

}  // namespace
