// Client request codes. Where several codes carry one name, the first code has the plain name
// and the others add their number.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace client {

// Gives names to the one-byte codes that tell client requests apart. The enum is unscoped over
// std::uint8_t, so a name compares directly with a raw code byte, as ParseEntryRequest does, and
// can be stored as one without a cast. Each value is written out and the numbering has gaps, so a
// new name can be put in without shifting the others; changing an existing number changes the code
// that requests carry.
enum : std::uint8_t {
  CM_EXIT = 1,
  CM_HELLO = 2,
  CM_LOGIN = 3,
  CM_NEWCHAR = 6,
  CM_DELCHAR = 7,
  CM_SELCHAR = 8,
  CM_TURN = 10,
  CM_WALK = 11,
  CM_SAY = 12,
  CM_HIT = 13,
  CM_FKEY = 19,
  CM_CLICK = 20,
  CM_DBLCLICK = 21,
  CM_DROP = 22,
  CM_SEARCH = 26,
  CM_QUANTITY = 27,
  CM_EXCHANGECANCEL = 28,
  CM_INPUTREPORT = 29,
  CM_DIALOGANSWER = 30,
  CM_CHECKFILES = 31,
  CM_MAGICOFFER = 35,
  CM_PROBEANSWER = 36,
  CM_BOTTOMCMD = 38,
  CM_KEYBIND = 39,
  CM_PASSETC = 40,
  CM_HELP = 41,
  CM_RIGHTCLICK = 42,
  CM_NPCTRADECMD = 43,
  CM_SKILLWINDOW = 44,
  CM_SKILLMAKE = 45,
  CM_SKILLMAKE_46 = 46,
  CM_QUERYREPLY = 47,
  CM_TRADEMSG = 48,
  CM_MARKETCOUNT = 49,
  CM_CAPTURENOTICE = 50,
  CM_MAGICLEVEL = 53,
  CM_MANUFACTURE = 55,
  CM_ITEMHELPCMD = 56,
  CM_ITEMHELPCMD_57 = 57,
  CM_ITEMHELPCMD_58 = 58,
  CM_CONFIRMANSWER = 59,
  CM_INPUTDIALOG = 61,
  CM_CONFIRMANSWER_62 = 62,
  CM_CONFIRMANSWER_63 = 63,
  CM_DEPOSITORYCMD = 64,
  CM_INPUTDIALOG_65 = 65,
  CM_INPUTDIALOG_66 = 66,
  CM_CONFIRMANSWER_67 = 67,
  CM_CONFIRMANSWER_68 = 68,
  CM_CONFIRMANSWER_99 = 99,
  CM_CONFIRMANSWER_100 = 100,
  CM_CONFIRMANSWER_101 = 101,
  CM_GATECHALLENGE = 248,
  CM_CARDREQ = 250,
};

using RequestBytes = std::vector<std::uint8_t>;
using RequestView = std::span<const std::uint8_t>;

}  // namespace client
