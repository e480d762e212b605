// The martial arts every character knows, and how the character window numbers its pages:
// each page has a window type (used by clicks and drags), a message code and a base in the
// table of 150 entries; an entry's global number (what a function key binds) is base + slot
// + 31, an inventory slot's is slot + 1.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace tools::devserver {

struct TDevMagicPage {
  std::uint8_t windowType, code;
  int base, slots;
};

struct TDevMagic {
  std::uint8_t windowType, slot;
  std::uint16_t icon;
  const char* name;
  std::uint16_t level;  // hundredths
  std::uint8_t spell;   // the flying spell it casts, 0 none
};

inline constexpr int kBagSlots = 30;
inline constexpr int kFirstMagicNumber = 31;
inline constexpr int kLastNumber = 175;

std::span<const TDevMagic> DevMagics();
std::optional<TDevMagicPage> MagicPageOf(std::uint8_t windowType);
// The magic at that slot of that page, or none.
const TDevMagic* MagicAt(std::uint8_t windowType, int slot);
// The magic a global number names, or none.
const TDevMagic* MagicOfNumber(int number);
int NumberOf(const TDevMagic& magic);

}  // namespace tools::devserver
