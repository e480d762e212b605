/*
 * Stores shortcut slots as INI text and reads them back. A section is named after server and
 * character, and a value holds the name in hex, a comma and the image number. ShortcutValue and
 * ParseShortcutValue are the two halves of that format and have to change together.
 */
#include "client/windows/BottomShortcuts.h"

#include "client/text/SafeStrToInt.h"
#include "platform/IniFile.h"

namespace client {
namespace {

constexpr std::string_view kHexPrefix = "hex:";
constexpr std::size_t kMaxHexDigits = 2 * ShortcutNameBytes;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> BytesOfHex(std::string_view aHex) {
  // Two digits make one byte, so an odd length is refused, as is a name over the size limit before
  // it is decoded.
  if (aHex.empty() || aHex.size() % 2 != 0 || aHex.size() > kMaxHexDigits) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < aHex.size(); i += 2) {
    const int hi = HexDigit(aHex[i]), lo = HexDigit(aHex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "4A" gives 4 * 16 + 10 = 74.
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// Slot 0 is stored under key "1".
std::string KeyOf(int aIndex) { return std::to_string(aIndex + 1); }

}  // namespace

std::string HexOfBytes(std::string_view aBytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(aBytes.size() * 2);
  for (const char c : aBytes) {
    // A plain char may be negative for bytes above 127, which would index outside kDigits.
    const auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::string ShortcutSection(std::string_view aServer, std::string_view aCharacter) {
  // Hex keeps brackets, dots and code page bytes of the names out of the section header.
  return "KEYSET." + HexOfBytes(aServer) + "." + HexOfBytes(aCharacter);
}

std::string ShortcutValue(const TShortcutSlot& aSlot) {
  // Name "AB" with image 7 gives "hex:4142,7"; an empty name gives just ",7".
  const std::string number = "," + std::to_string(aSlot.Image);
  if (aSlot.Name.empty()) return number;
  return std::string(kHexPrefix) + HexOfBytes(aSlot.Name) + number;
}

std::optional<TShortcutSlot> ParseShortcutValue(std::string_view aValue) {
  // The last comma splits the value, so an unprefixed name may itself contain commas: "a,b,12" is
  // name "a,b" with image 12.
  const std::size_t comma = aValue.rfind(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::int32_t image = SafeStrToInt(aValue.substr(comma + 1));
  if (image < 0) return std::nullopt;
  std::string_view name = aValue.substr(0, comma);
  std::string bytes;
  if (name.starts_with(kHexPrefix)) {
    auto decoded = BytesOfHex(name.substr(kHexPrefix.size()));
    if (!decoded) return std::nullopt;
    bytes = std::move(*decoded);
  } else {
    bytes = std::string(name);
  }
  // A value without a name is refused, so the ",0" saved for an empty slot loads as an empty slot
  // again.
  if (bytes.empty() || bytes.size() > ShortcutNameBytes) return std::nullopt;
  return TShortcutSlot{image, std::move(bytes)};
}

void SaveShortcut(plat::IniFile& aIni, const std::string& aSection, int aIndex, const TShortcutSlot& aSlot) {
  aIni.WriteString(aSection, KeyOf(aIndex), ShortcutValue(aSlot));
}

TShortcutSlots LoadShortcutSlots(const plat::IniFile& aIni, const std::string& aSection) {
  TShortcutSlots slots{};
  for (int i = 0; i < ShortcutCount; ++i) {
    // A missing or refused value leaves the default slot in place, and the remaining keys are
    // still read.
    if (auto slot = ParseShortcutValue(aIni.ReadString(aSection, KeyOf(i), ""))) slots[i] = std::move(*slot);
  }
  return slots;
}

}  // namespace client
