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
struct TGameWindows;

// What the hover text shows in the character window's name label: a text "<colour>name"
// gives the colour number and at most 20 characters of the name; any other text is white.
struct THoverLabel {
  std::string Text;
  std::optional<std::int32_t> Color;  // none: white
  bool operator==(const THoverLabel&) const = default;
};
THoverLabel ParseHoverLabel(std::string_view aText);
using THoverLabelSink = std::function<void(const THoverLabel&)>;

// The bottom bar's key state (plat modifier bits) as the click requests carry it: bit 0 Shift,
// bit 1 Alt, bit 2 Ctrl.
std::uint8_t WireKeyState(std::uint8_t aPlatModifiers);

// Links over the main form's send gate, the world's character list, map and back screen, the
// process's game tick, the loop's millisecond clock, the modal dialogs of the forms and the
// text replacement table. The others stay empty for the caller to fill.
TWorldInputLinks ShellWorldInputLinks(TMainForm& aMain, TFrmM& aFrm, const TClientForms& aForms);

// The world view's mouse and the frame's steps 6, 15 and 16 go to aInput; a hover text that
// changed goes to aLabel (empty: nowhere), and aReleased runs after every button release over
// the world. Everything outlives the wiring; UnwireWorldInput before aInput goes.
void WireWorldInput(TMainForm& aMain, TWorldInput& aInput, THoverLabelSink aLabel = {},
                    std::function<void()> aReleased = {});
void UnwireWorldInput(TMainForm& aMain);

// The client's world input: built over the main form's objects with the bottom bar's key state
// and shortcut slots and the chat; unwires itself when it goes.
class TShellInput {
 public:
  // Nothing is wired when the main form's objects were not built.
  TShellInput(TMainForm& aMain, const TClientForms& aForms, TGameWindows& aWindows, TChatManager& aChat);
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
  std::unique_ptr<TWorldInput> input_;
};

}  // namespace client
