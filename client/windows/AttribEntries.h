// The character window's tables: 30 inventory slots, 150 magic entries, the equipment part
// names and the eight function-key bindings. Other windows consult them, so they live apart
// from the window's controls. Global numbers: 1-30 inventory slots, 31-180 magic entries.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/net/uServerMessagesAttrib.h"

namespace client {

struct TInventorySlot {
  bool Filled = false;
  TSmHaveItem Item;
  std::vector<std::uint8_t> Message;  // the whole message that filled the slot
  std::string Hint;
  std::uint8_t Lock() const { return Item.lock; }
};

struct TMagicSlot {
  std::int32_t Icon = 0;
  std::string Name;
  std::string Hint;
  bool Filled() const { return !Name.empty(); }
};

// The six pages with entries; page 7 is the assist page.
struct TAttribPage {
  int Page;
  std::uint8_t WindowType;
  int Base;  // first magic table index (inventory: 0)
  int Slots;
};
inline constexpr std::array<TAttribPage, 6> kAttribPages{
    {{1, 1, 0, 30}, {2, 5, 0, 30}, {3, 4, 30, 30}, {4, 15, 60, 30}, {5, 24, 90, 30}, {6, 28, 120, 25}}};
const TAttribPage* AttribPage(int aPage);
const TAttribPage* AttribPageOfType(int aWindowType);

// "12.34" for 1234 hundredths.
std::string HundredthsText(std::uint32_t aValue);

class TAttribEntries {
 public:
  static constexpr int kInventorySlots = 30, kMagicEntries = 150, kKeys = 8;
  static constexpr int kFirstMagicNumber = 31;

  // The table index a message names, or nullopt when out of the table; stored on success.
  std::optional<int> OnHaveItem(std::span<const std::uint8_t> aMessage);
  std::optional<int> OnHaveMagic(std::span<const std::uint8_t> aMessage);
  std::optional<int> OnWearName(std::span<const std::uint8_t> aMessage);
  bool OnHotkeys(std::span<const std::uint8_t> aMessage);

  const TInventorySlot& Item(int aSlot) const { return items_.at(aSlot); }
  const TMagicSlot& Magic(int aIndex) const { return magics_.at(aIndex); }
  const std::string& WearName(int aPart) const { return wear_.at(aPart); }
  std::uint8_t Binding(int aKeySlot) const { return keys_.at(aKeySlot); }
  // The key slot bound to a global number, or -1.
  int KeyOf(int aNumber) const;
  // Binds the key to the number, removing the number from any other key; the key slots whose
  // binding changed (the previous entry's and the new one's need repainting).
  std::vector<std::uint8_t> Bind(int aKeySlot, std::uint8_t aNumber);

  bool Filled(int aNumber) const;
  int FindEntryByName(const std::string& aName) const;
  std::string LevelTextOf(const std::string& aName) const;
  int FindItemSlot(const std::string& aName, std::int32_t aMinimum) const;

 private:
  std::array<TInventorySlot, kInventorySlots> items_{};
  std::array<TMagicSlot, kMagicEntries> magics_{};
  std::array<std::string, 10> wear_{};
  std::array<std::uint8_t, kKeys> keys_{};
};

}  // namespace client
