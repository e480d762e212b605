/*
 * Chooses the update channel of a client folder and keeps CPatch.ini in step with it.
 * ResolveChannel takes a valid channel from the ini, else derives one from the user's locale, else
 * asks. It then puts the built-in address and port back, stores a channel the ini lacked, and
 * reads all three values again before it returns.
 */
#include "emlaunch/uPatchConfig.h"

#include <cstdlib>

#include "emlaunch/uPatchErrors.h"
#include "eon/Deploy.h"
#include "platform/IniFile.h"
#include "platform/SystemMessageBox.h"

namespace emlaunch {
namespace {

// Cuts bytes up to 32 (blanks, tabs, line ends) from both ends and lowers ASCII letters only, so "
// Traditional" becomes "traditional".
std::string TrimLower(std::string text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  text = text.substr(b, e - b);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsChannel(const std::string& s) { return s == "simplified" || s == "traditional"; }

std::string ReadKey(const TPath& ini, std::u16string_view key) {
  return Utf16ToUtf8(ReadIniValue(ini, u"PATCH", key, u""));
}

void RestoreIniValue(const TPath& ini, std::u16string_view key, const std::string& wanted) {
  // The comparison is exact, and a file that already holds the wanted value is not written.
  if (ReadKey(ini, key) == wanted) return;
  plat::IniFile file(NativePath(ini));
  Check(file.WriteString("PATCH", Utf16ToUtf8(key), wanted), "Cannot restore CPatch.ini");
}

}  // namespace

std::string BuiltInHost() { return deploy::UpdateHost; }
int BuiltInPort() { return 3050; }

std::uint16_t LanguageIdOfLocale(std::string_view locale) {
  // "zh_TW", "zh_TW.UTF-8", "zh_TW@variant": only language and territory count.
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  struct Known {
    std::string_view name;
    std::uint16_t id;
  };
  static constexpr Known kKnown[] = {
      {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"zh_CN", 2052}, {"zh_SG", 4100},
  };
  for (const Known& k : kKnown) {
    // "zh_TW.UTF-8" is cut to "zh_TW" and gives 1028. Case counts, and a bare "zh" matches nothing
    // and gives 0.
    if (base == k.name) return k.id;
  }
  return 0;
}

std::uint16_t UserLanguageId() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is set and not empty decides, even when its locale is unknown:
    // LC_ALL=en_US with LANG=zh_TW gives 0.
    if (value && *value) return LanguageIdOfLocale(value);
  }
  return 0;
}

std::string ChannelOfLanguage(std::uint16_t languageId) {
  switch (languageId) {
    case 1028:
    case 3076:
    case 5124:
      return "traditional";
    case 2052:
    case 4100:
      return "simplified";
    default:
      // Empty means undecided and makes ResolveChannel ask the user.
      return {};
  }
}

std::string AskChannel() {
  enum { kYes = 6, kNo = 7, kCancel = 2 };
  const plat::MessageBoxAnswer answer = plat::ShowSystemMessageBox(
      "emlaunch",
      "Choose update language:\r\n\r\nYes = Simplified Chinese\r\nNo = Traditional Chinese\r\nCancel = "
      "Cancel update",
      plat::MessageBoxIcon::Information,
      {{kYes, "Yes", true, false}, {kNo, "No", false, false}, {kCancel, "Cancel", false, true}});
  Check(answer.shown,
        "Cannot ask for the update language; set CHANNEL in \"CPatch.ini\" to traditional or simplified");
  if (answer.button == kYes) return "simplified";
  if (answer.button == kNo) return "traditional";
  // Cancel ends the run here, before ResolveChannel has written anything to the ini.
  throw EAbort("Update language selection cancelled");
}

std::string ResolveChannel(const TPath& folder, std::uint16_t languageId, const TAskChannel& ask) {
  const TPath ini = GameFilePath(folder, PatchIniName);
  RejectLinked(ini);
  const std::string configured = TrimLower(ReadKey(ini, u"CHANNEL"));
  std::string channel = configured;
  if (!IsChannel(configured)) {
    channel = ChannelOfLanguage(languageId);
    if (channel.empty()) channel = ask();
  }
  // Covers the answer of ask too, and stands before the first write so that a bad channel never
  // reaches the ini.
  Check(IsChannel(channel), "Invalid update language selection");
  RestoreIniValue(ini, u"PATCH_ADDRESS", BuiltInHost());
  RestoreIniValue(ini, u"PATCH_PORT", PatchPortText);
  // A valid channel keeps its spelling in the file, such as "Traditional"; that is why the check
  // below trims and lowers the channel but compares address and port exactly.
  if (!IsChannel(configured)) RestoreIniValue(ini, u"CHANNEL", channel);
  // Our INI files are read afresh on every call: nothing cached to flush.
  Check(ReadKey(ini, u"PATCH_ADDRESS") == BuiltInHost() && ReadKey(ini, u"PATCH_PORT") == PatchPortText &&
            TrimLower(ReadKey(ini, u"CHANNEL")) == channel,
        "CPatch.ini restore verification failed");
  return channel;
}

std::string SelectChannel(const TPath& folder) {
  return ResolveChannel(folder, UserLanguageId(), AskChannel);
}

}  // namespace emlaunch
