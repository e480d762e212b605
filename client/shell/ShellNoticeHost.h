// The game's message box runs modal over the last composed picture, drawn at the window's scale;
// meanwhile the frame and the window's event poll pause and the loop keeps the connection going.
#pragma once
#include "client/ui/GameMessageBox.h"

namespace plat {
class EventLoop;
}  // namespace plat

namespace client {

class TMainForm;

class TShellNoticeHost final : public TNoticeHost {
 public:
  // Neither is owned; both outlive the host.
  TShellNoticeHost(TMainForm& main, plat::EventLoop& loop) : main_(main), loop_(loop) {}
  int RunModal(TNotice& notice) override;

 private:
  TMainForm& main_;
  plat::EventLoop& loop_;
};

}  // namespace client
