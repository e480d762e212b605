// The server messages the character window takes.
#include "client/net/uServerMessagesWorld.h"
#include "client/windows/BottomText.h"
#include "client/windows/FAttrib.h"

namespace client {

// The first byte picks the handler, which gets the whole message including that byte. False covers
// both an unknown code and a message its handler could not take.
bool TFrmAttrib::HandleWindowMessage(std::span<const std::uint8_t> aMessage) {
  if (aMessage.empty()) return false;
  switch (aMessage[0]) {
    case SM_HAVEITEM:
      return OnHaveItem(aMessage);
    case SM_HAVEMAGIC:
    case SM_HAVEMAGIC2:
    case SM_HAVEMAGIC3:
    case SM_HAVEMAGIC4:
    case SM_HAVEMAGIC5:
      return OnHaveMagic(aMessage);
    case SM_WEARNAME:
      return OnWearName(aMessage);
    case SM_ATTRIBVALUES:
      return OnAttribValues(aMessage);
    case SM_PROBE:
      return OnProbe(aMessage);
    case SM_MAGICPOINT:
      return OnMagicPoint(aMessage);
    case SM_HOTKEYS:
      return OnHotkeys(aMessage);
    default:
      return false;
  }
}

bool TFrmAttrib::OnHaveItem(std::span<const std::uint8_t> aMessage) {
  const auto slot = entries_.OnHaveItem(aMessage);
  if (!slot) return false;
  // The table returns a slot counted from 0, while PaintEntry takes entry numbers from 1, so slot
  // 0 repaints entry 1.
  PaintEntry(*slot + 1);
  return true;
}

// The five magic codes share this handler. The index that comes back runs across all the magic
// pages, which is why one offset is enough to get the entry number.
bool TFrmAttrib::OnHaveMagic(std::span<const std::uint8_t> aMessage) {
  const auto index = entries_.OnHaveMagic(aMessage);
  if (!index) return false;
  PaintEntry(TAttribEntries::kFirstMagicNumber + *index);
  const TMagicSlot& m = entries_.Magic(*index);
  if (Links.MagicChanged) Links.MagicChanged(m.Name, m.Hint);
  return true;
}

bool TFrmAttrib::OnWearName(std::span<const std::uint8_t> aMessage) {
  return entries_.OnWearName(aMessage).has_value();
}

bool TFrmAttrib::OnAttribValues(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmAttribValues::Parse(aMessage);
  // Parsing comes first, so a message that fails leaves the labels and gauges as they were.
  if (!m) return false;
  // LbLight, LbDark, LbGoodChar, LbBadChar, LbAdaptive, LbRevival, LbImmunity, Lbtalent.
  const std::uint16_t values[] = {m->light,    m->dark,    m->goodChar, m->badChar,
                                  m->adaptive, m->revival, m->immunity, m->talent};
  for (int i = 0; i < 8; ++i) attribs_[i]->SetCaption(HundredthsText(values[i]));
  lbVirtue_->SetCaption(HundredthsText(m->virtue));
  static constexpr std::u16string_view kWords[] = {u"頭", u"手臂", u"腿"};
  // Both limits are inclusive and differ by part: the head changes colour above 1000 and 2000, arm
  // and leg above 5000 and 6000. An arm at 5500 gets 0x77, while a head at 5500 is past its second
  // limit and gets 0x404077.
  static constexpr int kDark[] = {1000, 5000, 5000}, kRed[] = {2000, 6000, 6000};
  const std::uint16_t parts[] = {m->head, m->arm, m->leg};
  for (int i = 0; i < 3; ++i) {
    TA2Gauge& g = *gauges_[i];
    g.SetProgress(parts[i]);
    // Colour values are 0x00BBGGRR.
    g.SetForeColor(parts[i] <= kDark[i] ? 0x44u : parts[i] <= kRed[i] ? 0x77u : 0x404077u);
    g.Hint = GameWord(kWords[i]) + ":" + HundredthsText(parts[i]) + "%";
  }
  return true;
}

bool TFrmAttrib::OnProbe(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmProbe::Parse(aMessage);
  if (!m) return false;
  // The receiver gets a view of the 16 bytes, good only during the call; it has to copy what it
  // wants to keep.
  if (Links.ProbeBlock) Links.ProbeBlock(std::span<const std::uint8_t, 16>(m->block));
  return true;
}

bool TFrmAttrib::OnMagicPoint(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmMagicPoint::Parse(aMessage);
  if (!m) return false;
  magicPoint_->SetCaption(std::to_string(m->points));
  return true;
}

bool TFrmAttrib::OnHotkeys(std::span<const std::uint8_t> aMessage) {
  std::array<std::uint8_t, TAttribEntries::kKeys> before{};
  // The old bindings must be saved before the table takes the message, since afterwards nothing
  // tells which entries had a key. If entry 3 held key 0 and the message gives that key to entry
  // 8, both are repainted.
  for (int k = 0; k < TAttribEntries::kKeys; ++k) before[k] = entries_.Binding(k);
  if (!entries_.OnHotkeys(aMessage)) return false;
  // Entries that lost a key lose its badge too.
  for (int k = 0; k < TAttribEntries::kKeys; ++k) {
    PaintEntry(before[k]);
    PaintEntry(entries_.Binding(k));
  }
  return true;
}

}  // namespace client
