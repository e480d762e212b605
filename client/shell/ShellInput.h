// The world input in the shell: its links filled from the main form and the world's objects,
// the world view's mouse, the frame's hover text, movement and pending click steps, and the
// reset at every map entry.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/shell/WorldInput.h"

namespace client {

class TChatManager;
class TClientForms;
class TFrmM;
class TMainForm;
class TShellDrag;
struct TGameWindows;
struct TMainState;

// The hover text each time it changed (the character window shows it in its caption line).
using THoverTextSink = std::function<void(const std::string&)>;

// Links over the main form's send gate, the world's character list, map and back screen, the
// process's game tick, the loop's millisecond clock, the modal dialogs of the forms and the
// text replacement table. The others stay empty for the caller to fill.
TWorldInputLinks ShellWorldInputLinks(TMainForm& aMain, TFrmM& aFrm, const TClientForms& aForms);

// The world view's mouse and the frame's steps 6, 15 and 16 go to aInput; a hover text that
// changed goes to aLabel (empty: nowhere), and aReleased runs after every button release over
// the world. Everything outlives the wiring; UnwireWorldInput before aInput goes.
void WireWorldInput(TMainForm& aMain, TWorldInput& aInput, THoverTextSink aLabel = {},
                    std::function<void()> aReleased = {});
void UnwireWorldInput(TMainForm& aMain);

// The client's world input: built over the main form's objects with the bottom bar's key state
// and shortcut slots and the chat; unwires itself when it goes.
class TShellInput {
 public:
  // Nothing is wired when the main form's objects were not built. Drags out of the world go to
  // the carrier, which drops what lands on the world back here; the server's click lock and
  // input mode are read from the state.
  TShellInput(TMainForm& aMain, const TClientForms& aForms, TGameWindows& aWindows, TChatManager& aChat,
              TShellDrag& aDrag, const TMainState& aState);
  ~TShellInput();
  TShellInput(const TShellInput&) = delete;
  TShellInput& operator=(const TShellInput&) = delete;

  // After every map entry.
  void Entered();
  // After every button release over the world.
  std::function<void()> MouseReleased;
  TWorldInput* Input() const { return input_.get(); }

 private:
  TMainForm& main_;
  TShellDrag& drag_;
  std::unique_ptr<TWorldInput> input_;
};

}  // namespace client
