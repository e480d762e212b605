// The bottom bar in the shell: its factory, its links to the other windows and the send gate,
// its server codes, its part of the frame (position, overlay switch, its own drawing) and the
// Unicode chat field laid over its chat line.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace plat {
class Clipboard;
class EventLoop;
}  // namespace plat

namespace client {

class TChatManager;
class TClientForms;
class TMainForm;
class TMessageRouter;
class TUnicodeChatField;
struct TGameWindows;
struct TShellChatHooks;

// Installs the "TFrmBottom" factory; it needs the main form's ClientIni.ini, so "TFrmM" comes
// first. Everything outlives the forms.
void InstallBottomFactory(TClientForms& aForms, plat::EventLoop& aLoop, TChatManager& aChat,
                          TGameWindows& aWindows);

// Everything here outlives the wiring, which undoes its hooks when it goes (before the forms).
class TShellBottom {
 public:
  // The own cell for the position label; empty or nullopt: the label keeps its text.
  using CellSource = std::function<std::optional<std::pair<int, int>>()>;

  // Nothing is wired when the bar was not built. useGameRendering: false with "nativechat".
  TShellBottom(TMainForm& aMain, TClientForms& aForms, TGameWindows& aWindows, TMessageRouter& aRouter,
               TShellChatHooks& aHooks, plat::Clipboard& aClipboard, bool aUseGameRendering);
  ~TShellBottom();
  TShellBottom(const TShellBottom&) = delete;
  TShellBottom& operator=(const TShellBottom&) = delete;

  // After every map entry: this character's slots, and the bar shown.
  void Entered();
  // The chat line takes the keyboard back unless another window's edit holds it (after mouse
  // releases over the world and when the game window becomes active).
  void RequestChatFocus();
  CellSource OwnCell;
  TUnicodeChatField* Field() const { return field_.get(); }

 private:
  class Adapter;
  void SyncField();

  TMainForm& main_;
  TGameWindows& windows_;
  TShellChatHooks& hooks_;
  std::unique_ptr<TUnicodeChatField> field_;
  std::unique_ptr<Adapter> adapter_;
};

}  // namespace client
