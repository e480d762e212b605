// INI files with the semantics of the Windows private-profile calls: section and key names
// compare case-insensitively (ASCII), the first matching section and key win, values are
// bytes (no code-page conversion), and the file is created by the first write. Every call
// reads the file afresh and every write rewrites it, so two IniFile objects over one file
// (or another program) always see each other's changes; lines a write does not touch,
// comments included, are kept as they were.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniFile {
 public:
  // A relative path is a game path (".\\PAGE.INI"): `\` separators, letter case as the folder
  // has it, under the working folder; absolute paths are taken as they are.
  explicit IniFile(const std::string& path);

  const std::string& Path() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal with an optional sign, or "0x" hex; anything else (or out of 32-bit range) gives def.
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of the first matching section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;

  // Return false when the file cannot be written; the file is then unchanged.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool EraseSection(std::string_view section);

 private:
  std::string path_;
};

// Parses the value text of ReadInteger; exposed for its tests.
bool ParseIniInteger(std::string_view text, std::int32_t& out);

}  // namespace plat
