/*
 * Keeps the character's items, magics, worn part names and key bindings as server messages report
 * them, and answers lookups over them. The On... methods parse a message, check its index against
 * the table and then store, so a refused message changes nothing. Zero-based table indexes and
 * one-based global numbers both occur here: key bindings and Filled use global numbers, the other
 * lookups return table indexes.
 */
#include "client/windows/AttribEntries.h"

#include <algorithm>

#include "client/net/uServerMessagesWorld.h"

namespace client {

const TAttribPage* AttribPage(int aPage) {
  for (const auto& p : kAttribPages)
    if (p.Page == aPage) return &p;
  return nullptr;
}

const TAttribPage* AttribPageOfType(int aWindowType) {
  for (const auto& p : kAttribPages)
    if (p.WindowType == aWindowType) return &p;
  return nullptr;
}

std::string HundredthsText(std::uint32_t aValue) {
  std::string frac = std::to_string(aValue % 100);
  // 1205 has the remainder 5, padded to "05", which gives "12.05".
  if (frac.size() < 2) frac.insert(0, 1, '0');
  return std::to_string(aValue / 100) + "." + frac;
}

namespace {

int MagicBase(std::uint8_t aCode) {
  switch (aCode) {
    case SM_HAVEMAGIC:
      return 0;
    case SM_HAVEMAGIC2:
      return 30;
    case SM_HAVEMAGIC3:
      return 60;
    case SM_HAVEMAGIC4:
      return 90;
    default:
      return 120;
  }
}

}  // namespace

std::optional<int> TAttribEntries::OnHaveItem(std::span<const std::uint8_t> aMessage) {
  auto m = TSmHaveItem::Parse(aMessage);
  if (!m || m->slot >= kInventorySlots) return std::nullopt;
  TInventorySlot& s = items_[m->slot];
  s.Item = *m;
  // Trailing bytes beyond the layout are dropped; the copy relies on Parse having refused anything
  // shorter.
  s.Message.assign(aMessage.begin(), aMessage.begin() + TSmHaveItem::kLayout.size);
  // An item with an empty name empties the slot, although its record is still stored.
  s.Filled = !m->name.empty();
  s.Hint = m->count > 1 ? m->name + ":" + std::to_string(m->count) : m->name;
  return m->slot;
}

std::optional<int> TAttribEntries::OnHaveMagic(std::span<const std::uint8_t> aMessage) {
  auto m = TSmHaveMagic::Parse(aMessage);
  if (!m) return std::nullopt;
  // SM_HAVEMAGIC3 with slot 5 gives 60 + 5 = 65, which is global number 31 + 65 = 96.
  const int index = MagicBase(m->code) + m->slot;
  if (index >= kMagicEntries) return std::nullopt;
  TMagicSlot& s = magics_[index];
  s.Icon = m->icon;
  s.Name = m->name;
  s.Hint = m->level != 0 ? m->name + ":" + HundredthsText(m->level) : m->name;
  return index;
}

std::optional<int> TAttribEntries::OnWearName(std::span<const std::uint8_t> aMessage) {
  auto m = TSmWearName::Parse(aMessage);
  // wear_ has ten elements so that parts 1 to 9 index it directly; element 0 stays empty.
  if (!m || m->part < 1 || m->part > 9) return std::nullopt;
  wear_[m->part] = m->name;
  return m->part;
}

bool TAttribEntries::OnHotkeys(std::span<const std::uint8_t> aMessage) {
  auto m = TSmHotkeys::Parse(aMessage);
  if (!m) return false;
  std::copy(m->keys.begin(), m->keys.end(), keys_.begin());
  return true;
}

int TAttribEntries::KeyOf(int aNumber) const {
  // 0 marks a free key, so searching for it would wrongly report the first unbound key.
  if (aNumber == 0) return -1;
  for (int k = 0; k < kKeys; ++k)
    if (keys_[k] == aNumber) return k;
  return -1;
}

// Clears the number from other keys first, which keeps a number on one key at a time. Moving 40
// from key slot 2 to 5 returns {2, 5}; the target slot comes last and is listed even if its value
// was already the same.
std::vector<std::uint8_t> TAttribEntries::Bind(int aKeySlot, std::uint8_t aNumber) {
  std::vector<std::uint8_t> changed;
  for (int k = 0; k < kKeys; ++k)
    if (k != aKeySlot && keys_[k] == aNumber) {
      keys_[k] = 0;
      changed.push_back(static_cast<std::uint8_t>(k));
    }
  keys_.at(aKeySlot) = aNumber;
  changed.push_back(static_cast<std::uint8_t>(aKeySlot));
  return changed;
}

bool TAttribEntries::Filled(int aNumber) const {
  if (aNumber >= 1 && aNumber <= kInventorySlots) return items_[aNumber - 1].Filled;
  // Number 31 becomes index 0 and 180 becomes 149; 0 or anything above 180 falls outside and
  // counts as not filled.
  const int index = aNumber - kFirstMagicNumber;
  return index >= 0 && index < kMagicEntries && magics_[index].Filled();
}

int TAttribEntries::FindEntryByName(const std::string& aName) const {
  for (int i = 0; i < kMagicEntries; ++i)
    if (magics_[i].Name == aName) return i;
  return -1;
}

// Searches from the end, unlike FindEntryByName, so among entries of the same name the highest
// index decides. The level is cut from the hint OnHaveMagic built: "Name:12.34" gives "12.34".
std::string TAttribEntries::LevelTextOf(const std::string& aName) const {
  for (int i = kMagicEntries - 1; i >= 0; --i) {
    if (magics_[i].Name != aName) continue;
    const std::string& h = magics_[i].Hint;
    const auto colon = h.rfind(':');
    return colon == std::string::npos ? std::string() : h.substr(colon + 1);
  }
  return {};
}

int TAttribEntries::FindItemSlot(const std::string& aName, std::int32_t aMinimum) const {
  for (int i = 0; i < kInventorySlots; ++i) {
    const TInventorySlot& s = items_[i];
    if (!s.Filled || s.Item.name != aName) continue;
    // A count of 0 is treated as one piece. Counts are not added up across slots: one slot must
    // hold the minimum by itself.
    if (std::max<std::int32_t>(s.Item.count, 1) >= aMinimum) return i;
  }
  return -1;
}

}  // namespace client
