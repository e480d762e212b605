// The update channel and CPatch.ini: the channel comes from CPatch.ini, else from the
// user's language, else from asking; the file always shows the endpoint in use.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "emlaunch/uPatchFiles.h"

namespace emlaunch {

inline constexpr std::u16string_view PatchIniName = u"CPatch.ini";
inline constexpr char PatchPortText[] = "3050";

// The built-in update endpoint; the port is always 3050.
std::string BuiltInHost();
int BuiltInPort();

// Windows language id of a POSIX locale name ("zh_TW.UTF-8" gives 1028); 0 for any locale
// that does not decide a channel.
std::uint16_t LanguageIdOfLocale(std::string_view locale);
// The user's language from LC_ALL, LC_MESSAGES or LANG (the first that is set).
std::uint16_t UserLanguageId();
// "traditional", "simplified", or empty for a language that does not decide.
std::string ChannelOfLanguage(std::uint16_t languageId);

// Asks the user; returns the channel or raises (EAbort when cancelled).
using TAskChannel = std::function<std::string()>;
// The system message box with the three answers; without a display it fails telling the
// user to set CHANNEL in CPatch.ini.
std::string AskChannel();

std::string ResolveChannel(const TPath& folder, std::uint16_t languageId, const TAskChannel& ask);
std::string SelectChannel(const TPath& folder);

}  // namespace emlaunch
