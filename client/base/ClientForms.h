// The client's forms: created at start-up in a fixed order, destroyed in reverse, and every
// game window entered in the main form's child-form registry, whose order (most recently
// raised first) decides the stacking.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/Window.h"

namespace client {

inline constexpr std::array<std::string_view, 32> kFormOrder = {
    "TFrmM",          "TFrmIntro",         "TFrmLogOn",         "TFrmSelChar",      "TFrmBottom",
    "TFrmAttrib",     "TFrmExchange",      "TFrmSearch",        "TFrmQuantity",     "TFrmSound",
    "TFrmDepository", "TFrmMiniMap",       "TFrmbatList",       "TFrmMuMagicOffer", "TFrmPassEtc",
    "TFrmEnergy",     "TfrmHelp",          "TfrmNPCTrade",      "TfrmItemHelp",     "TFrmcMessageBox",
    "TfrmSkill",      "TfrmHistory",       "TfrmSkillManufact", "TfrmCharAttrib",   "TfrmSpecialMagic",
    "TfrmBestMagic",  "TfrmConfirmDialog", "TfrmTeamMember",    "TfrmInputDialog",  "TfrmGuildInfo",
    "TfrmTrade",      "TFrmMarketCount"};

// A form as the shell sees it: a name, a visibility, a place on the back screen, its drawing
// and its input. Window code derives the real forms; a form not built yet keeps the defaults
// (draws nothing, takes nothing).
class TA2Control;

class TFormShell {
 public:
  explicit TFormShell(std::string name) : name_(std::move(name)) {}
  virtual ~TFormShell() = default;
  const std::string& Name() const { return name_; }
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible) { visible_ = visible; }

  // Surface pixels of the 640x480 back screen.
  virtual plat::Rect Bounds() const { return {}; }
  virtual bool Enabled() const { return true; }
  // Draws the form onto the back screen picture (called for visible forms, back to front).
  virtual void Paint(TA2Image& backScreen) { (void)backScreen; }
  // Mouse, key and text events; mouse points are surface pixels. True when the event was used.
  virtual bool Input(const plat::Event& e) {
    (void)e;
    return false;
  }
  // While true the window delivers text input; CaretRect (surface pixels) places the candidates.
  virtual bool WantsTextInput() const { return false; }
  virtual TRect CaretRect() const { return {}; }
  // The form gets or loses the keyboard.
  virtual void FocusChanged(bool focused) { (void)focused; }
  // The pointer's shape over a surface point of the form (the I-beam over an edit).
  virtual plat::Cursor CursorAt(plat::Point surfacePoint) const {
    (void)surfacePoint;
    return plat::Cursor::Arrow;
  }
  // Close what hangs open over the picture (a drop-down list, a hint): the window is about to
  // change size or the program lost the focus.
  virtual void DropTransient() {}
  // The form became the active window (the login form checks the data version and connects).
  virtual void Activated() {}
  // The control holding the form's keyboard; null for none.
  virtual TA2Control* FocusedControl() { return nullptr; }

 private:
  std::string name_;
  bool visible_ = false;
};

class TChildFormRegistry {
 public:
  void Register(TFormShell* form);
  void Unregister(TFormShell* form);
  // Moves the form's record to the front.
  void BringToFront(TFormShell* form);
  // To the front and visible; unless keepOrder, the character window and then the bottom bar
  // follow it to the front when visible, so those two stay above every other game window.
  void Raise(TFormShell* form, bool keepOrder);
  // Front first; the frame loop draws from the back to the front.
  const std::vector<TFormShell*>& Order() const { return order_; }
  // Window code applies the new stacking here.
  std::function<void(const std::vector<TFormShell*>&)> OnRestack;

 private:
  bool MoveToFront(TFormShell* form);
  TFormShell* FindVisible(std::string_view name) const;
  std::vector<TFormShell*> order_;
};

class TClientForms {
 public:
  using Factory = std::function<std::unique_ptr<TFormShell>()>;

  // A form without a factory is created as a bare named shell.
  void SetFactory(std::string_view name, Factory factory);
  void CreateAll();
  void DestroyAll();
  ~TClientForms() { DestroyAll(); }

  TFormShell* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<TFormShell>>& Forms() const { return forms_; }
  TChildFormRegistry& Registry() { return registry_; }
  // While one of these dialogs is visible, world clicks and drags do nothing.
  bool ModalDialogVisible() const;

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
  std::vector<std::unique_ptr<TFormShell>> forms_;
  TChildFormRegistry registry_;
};

}  // namespace client
