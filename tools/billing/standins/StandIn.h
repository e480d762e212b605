// Shared by the stand-in partner modules: answers come from environment variables, and what
// they were handed is appended to the file EON_STANDIN_LOG names.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>

namespace tools::billing {

inline std::string StandInSetting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

inline void StandInRecord(const std::string& line) {
  const char* path = std::getenv("EON_STANDIN_LOG");
  if (!path) return;
  std::ofstream(path, std::ios::app) << line << '\n';
}

// UTF-16 of ASCII text (the stand-ins only speak ASCII).
inline std::u16string StandInWide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::string StandInNarrow(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '?';
  return out;
}

}  // namespace tools::billing
