// The bottom bar's own requests: the mini-map order and the help page (F1).
#pragma once
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uRequests.h"

namespace client {

enum : std::uint8_t {
  CM_BOTTOMCMD = 38,
  CM_HELP = 41,
};

struct TCmBottomCommand {
  static constexpr TLayout kLayout{CM_BOTTOMCMD, 3};
  std::uint8_t command = 0;  // 0: the mini-map
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.command);
  }
  EON_MESSAGE_LAYOUT(TCmBottomCommand);
};

struct TCmHelp {
  static constexpr TLayout kLayout{CM_HELP, 3, TSize::AtLeast, TParse::Strict};
  std::string page;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.WordString(m.page);
  }
  EON_MESSAGE_LAYOUT(TCmHelp);
};

inline RequestBytes BuildMiniMapRequest() { return TCmBottomCommand{}.Build(); }
inline RequestBytes BuildHelpOpen() { return TCmHelp{"open"}.Build(); }

}  // namespace client
