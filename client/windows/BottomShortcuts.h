// The bar's eight shortcut slots as ClientIni.ini keeps them: one section per server and
// character, keys "1" ... "8", each value the slot's name in hexadecimal and its image number.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class IniFile;
}  // namespace plat

namespace client {

struct TShortcutSlot {
  std::int32_t Image = 0;
  std::string Name;  // game code page, at most 19 bytes; empty: the slot is free
  bool operator==(const TShortcutSlot&) const = default;
};

inline constexpr int ShortcutCount = 8;
inline constexpr std::size_t ShortcutNameBytes = 19;
using TShortcutSlots = std::array<TShortcutSlot, ShortcutCount>;

// Two upper-case digits per byte.
std::string HexOfBytes(std::string_view aBytes);
// "KEYSET." + hex of the server + "." + hex of the character.
std::string ShortcutSection(std::string_view aServer, std::string_view aCharacter);
// "hex:<name>,<image>", or ",<image>" for a free slot.
std::string ShortcutValue(const TShortcutSlot& aSlot);
// nullopt for a value that leaves the slot free.
std::optional<TShortcutSlot> ParseShortcutValue(std::string_view aValue);

void SaveShortcut(plat::IniFile& aIni, const std::string& aSection, int aIndex, const TShortcutSlot& aSlot);
TShortcutSlots LoadShortcutSlots(const plat::IniFile& aIni, const std::string& aSection);

}  // namespace client
