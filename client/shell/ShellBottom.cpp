/*
 * Connects the bottom bar to the shell and lays an editable text field over its chat line. Keys
 * and frames first run SyncField, which shows or hides the field according to the keyboard focus;
 * the field then handles the key and reports text, hot keys and submitted lines to the bar. In the
 * other direction the bar edits the field through the Adapter. Without a bar nothing is wired, and
 * field_ stays null to tell the destructor so.
 */
#include "client/shell/ShellBottom.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include "client/base/ClientForms.h"
#include "client/base/Log.h"
#include "client/image/BmpUtil.h"
#include "client/login/FLogOn.h"
#include "client/net/uMessageRouter.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellChat.h"
#include "client/ui/UnicodeChatField.h"
#include "client/windows/BottomHandlers.h"
#include "client/windows/FBottom.h"
#include "client/windows/FHistory.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"

namespace client {
namespace {

constexpr char kUpBottom[] = "ect\\upbottom.nvz";

std::uint32_t GameTick() { return static_cast<std::uint32_t>(plat::ProcessTick().Value()); }

}  // namespace

// The bar's view of the field over its chat line.
class TShellBottom::Adapter final : public TBottomChatField {
 public:
  // Both references are borrowed: the field must outlive the adapter's use by the bar. The loop
  // supplies the time that HandleTab needs.
  Adapter(TUnicodeChatField& aField, plat::EventLoop& aLoop) : f_(aField), loop_(aLoop) {}
  std::u16string Text() const override { return f_.GetText(); }
  void SetText(const std::u16string& aText) override { f_.SetText(aText); }
  void Clear() override { f_.SetText(u""); }
  bool Composing() const override { return f_.IsComposing(); }
  bool HandleTab() override { return f_.HandleTab(static_cast<std::uint32_t>(loop_.NowMs())); }
  bool DeleteAtCaret(bool aBackspace) override { return f_.DeleteAtCaret(aBackspace); }
  void SelectAll() override { f_.SelectAll(); }
  void Copy() override { f_.CopySelection(); }
  void Cut() override { f_.CutSelection(); }
  void Undo() override { f_.UndoEdit(); }
  bool PasteFirstLine() override { return f_.PasteFirstLine(); }

  // The decoration above the bar; kept here while the bar draws it.
  TA2ImageLib upBottom;

 private:
  TUnicodeChatField& f_;
  plat::EventLoop& loop_;
};

void InstallBottomFactory(TClientForms& aForms, plat::EventLoop& aLoop, TChatManager& aChat,
                          TGameWindows& aWindows) {
  aForms.SetFactory("TFrmBottom", [&aLoop, &aChat, &aWindows] {
    // The main form is looked up when the bar is built, not when the factory is installed, so it
    // has to be created before the bar. The bar reads its settings from that form's configuration.
    TFrmM* frm = aWindows.main;
    if (!frm) throw std::logic_error("the bottom bar needs the main form");
    auto bar = std::make_unique<TFrmBottom>(
        aChat, frm->Config().Ini(), [&aLoop] { return static_cast<std::uint32_t>(aLoop.NowMs()); }, GameTick);
    aWindows.bottom = bar.get();
    return bar;
  });
}

TShellBottom::TShellBottom(TMainForm& aMain, TClientForms& aForms, TGameWindows& aWindows,
                           TMessageRouter& aRouter, TShellChatHooks& aHooks, plat::Clipboard& aClipboard,
                           bool aUseGameRendering)
    : main_(aMain), windows_(aWindows), hooks_(aHooks) {
  TFrmBottom* bar = aWindows.bottom;
  if (!bar) return;
  plat::EventLoop& loop = aMain.Loop();
  TBottomLinks& l = bar->Links;
  l.Send = [&aMain](const RequestBytes& request) { aMain.Send(request); };
  l.ScreenPicture = [&aMain]() -> const TA2Image* { return &aMain.BackScreen(); };
  l.LocalTime = [] {
    const std::time_t now = std::time(nullptr);
    // std::localtime returns a pointer to storage shared by later calls, so the result is copied
    // out at once.
    return *std::localtime(&now);
  };
  l.Post = [&loop](std::function<void()> call) { loop.Post(std::move(call)); };
  // The focus moves first because SyncField decides by the key target. The field is tested since
  // this link is set before field_ is created further down.
  l.TakeKeyboard = [this, bar] {
    main_.Input().SetFocus(bar);
    if (field_) SyncField();
  };
  bar->SetSoundWindow(aWindows.sound);
  bar->SetHistoryWindow(aWindows.history);
  // The history window hands the keyboard back through the same path as RequestChatFocus.
  if (aWindows.history) aWindows.history->OnRequestChatFocus = [this] { RequestChatFocus(); };
  bar->OnRaise = [&aForms](TGameForm& form) { aForms.Registry().BringToFront(&form); };
  RegisterBottomHandlers(aRouter, *bar,
                         [](int level, std::string_view line) { ClientLog().Write(level, line); });
  aHooks.OverlayShown = [bar] { return bar->OverlayShown(); };

  // Created before the window hooks below are set, as they use field_ without testing it.
  field_ = std::make_unique<TUnicodeChatField>(aMain.Window(), aClipboard, aUseGameRendering);
  adapter_ = std::make_unique<Adapter>(*field_, loop);
  // The field's callbacks hold the bar's plain pointer, so the bar has to outlive the field. The
  // answers of OnSubmit, OnHotKey and OnSlash come from the bar.
  field_->Attach(bar->EdChat(),
                 {
                     .OnSubmit = [bar](const std::u16string& t) { return bar->SubmitUnicodeLine(t); },
                     .OnTextChanged = [bar](const std::u16string& t) { bar->ChatFieldTextChanged(t); },
                     .OnHotKey = [bar](std::uint16_t vk, bool c, bool a,
                                       bool s) { return bar->HotKeyFilter(vk, c, a, s); },
                     .OnShiftState = [bar](bool c, bool a, bool s) { bar->ShiftStateChanged(c, a, s); },
                     .OnSlash = [bar](char16_t ch) { return bar->SlashReply(ch); },
                 });
  bar->AttachChatField(adapter_.get());
  // The decoration is optional: with no file the bar is given no upper picture. The library sits
  // in the adapter, so the picture lives as long as that does.
  if (DataFileExists(kUpBottom)) {
    adapter_->upBottom.LoadFromFile(kUpBottom);
    bar->SetUpperPicture(adapter_->upBottom.Images(0));
  }

  TFrameSteps& s = aMain.Steps();
  s.showPosition = [this, bar] {
    // With no OwnCell set, or no cell known at the moment, the bar keeps the position it last
    // showed.
    if (!OwnCell) return;
    if (const auto cell = OwnCell()) bar->SetPosition(cell->first, cell->second);
  };
  aMain.OnKeyboard = [this, &loop](const plat::Event& e) {
    // The focus may have moved since the last frame, so the field is brought in line before it is
    // offered the key. A key it does not take returns false and goes on to the focused window.
    SyncField();
    return field_->Focused() && field_->HandleEvent(e, static_cast<std::uint32_t>(loop.NowMs()));
  };
  aMain.TextInputOwned = [this] { return field_->Focused(); };
  aMain.OnPostLayers = [this, &loop](TFullscreenView& view) {
    // Sync, then tick, then post: a field that has just lost the keyboard is hidden before this
    // frame can draw it.
    SyncField();
    field_->Tick(static_cast<std::uint32_t>(loop.NowMs()));
    if (field_->Shown()) field_->PostScaled(view);
  };
}

TShellBottom::~TShellBottom() {
  if (!field_) return;
  // These hooks capture this object or its field, so they are cleared while both still exist.
  main_.OnKeyboard = nullptr;
  main_.TextInputOwned = nullptr;
  main_.OnPostLayers = nullptr;
  main_.Steps().showPosition = nullptr;
  hooks_.OverlayShown = nullptr;
  if (windows_.history) windows_.history->OnRequestChatFocus = nullptr;
  if (windows_.bottom) {
    // The bar outlives this object and holds plain pointers to the adapter and to the picture in
    // its library; both are taken back before the members are destroyed.
    windows_.bottom->AttachChatField(nullptr);
    windows_.bottom->SetUpperPicture(nullptr);
  }
}

void TShellBottom::RequestChatFocus() {
  TFrmBottom* bar = windows_.bottom;
  if (!bar) return;
  // The bar gets a way to ask which control holds the keyboard, answered at the time of the call;
  // null means that no window has the focus.
  bar->RequestChatFocus([this]() -> const TA2Control* {
    TFormShell* focused = main_.Input().Focus();
    return focused ? focused->FocusedControl() : nullptr;
  });
}

void TShellBottom::Entered() {
  TFrmBottom* bar = windows_.bottom;
  if (!bar) return;
  // Without a login window the server name is passed empty.
  bar->EnterMap(windows_.logon ? windows_.logon->CurrentServer() : std::string(), main_.Own().Name);
  // In the world the keyboard belongs to the bar.
  main_.Input().SetFocus(bar);
  // Runs after SetFocus, because the field appears only once the bar is the key target.
  SyncField();
}

// The field lies over the chat line while that line holds the keyboard of the key window.
void TShellBottom::SyncField() {
  TFrmBottom* bar = windows_.bottom;
  // All three must hold: a bar exists, it receives the keys, and its chat line is the focused
  // control.
  const bool wanted = bar && main_.Input().KeyTarget() == bar && bar->ChatLineFocused();
  // Acts only on a change, so calling it for every key and frame neither takes the focus again nor
  // hides a field twice.
  if (wanted && !field_->Focused())
    field_->ShowAndFocus();
  else if (!wanted && field_->Shown())
    field_->HideField();
}

}  // namespace client
