#include "client/shell/ShellInput.h"

#include "client/base/ClientForms.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "client/text/AnsUnit.h"
#include "client/text/SafeStrToInt.h"
#include "client/ui/GameDisplayText.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FBottom.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace client {
namespace {

constexpr std::size_t kLabelCharacters = 20;

// At most n characters of game text, a double-byte character counting once.
std::string FirstCharacters(std::string_view aText, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t count = 0; at < aText.size() && count < n; ++count) {
    const bool lead = plat::CodePage::IsLeadByte(static_cast<std::uint8_t>(aText[at]), GameCodePage);
    at += lead && at + 1 < aText.size() ? 2 : 1;
  }
  return std::string(aText.substr(0, at));
}

void WorldMouse(TMainForm& aMain, TWorldInput& aInput, const plat::Event& e) {
  using plat::EventType;
  using plat::MouseButton;
  aInput.MouseMove(e.x, e.y);
  if (e.type == EventType::MouseDown) {
    if (e.button == MouseButton::Right) aInput.RightDown();
    if (e.button != MouseButton::Left) return;
    aInput.LeftDown(aMain.ClickModifiers());
    if (e.clicks >= 2) aInput.DoubleClick();
  } else if (e.type == EventType::MouseUp) {
    if (e.button == MouseButton::Left)
      aInput.LeftUp();
    else
      aInput.ButtonUp();
  }
}

}  // namespace

THoverLabel ParseHoverLabel(std::string_view aText) {
  if (aText.empty() || aText.front() != '<') return {std::string(aText), std::nullopt};
  const std::size_t close = aText.find('>');
  const std::string_view number =
      aText.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  const std::string_view name =
      close == std::string_view::npos ? std::string_view() : aText.substr(close + 1);
  // Longer numbers are not colours.
  const std::int32_t color = number.size() <= 10 ? SafeStrToInt(number) : 0;
  return {FirstCharacters(name, kLabelCharacters), color};
}

std::uint8_t WireKeyState(std::uint8_t aPlatModifiers) {
  return static_cast<std::uint8_t>(((aPlatModifiers & plat::kModShift) ? 1 : 0) |
                                   ((aPlatModifiers & plat::kModAlt) ? 2 : 0) |
                                   ((aPlatModifiers & plat::kModCtrl) ? 4 : 0));
}

TWorldInputLinks ShellWorldInputLinks(TMainForm& aMain, TFrmM& aFrm, const TClientForms& aForms) {
  TWorld& world = aFrm.World();
  plat::EventLoop& loop = aMain.Loop();
  return TWorldInputLinks{
      .Send = [&aMain](std::span<const std::uint8_t> m) { return aMain.Send(m); },
      .Characters = aFrm.CharList(),
      .Map = world.Map(),
      .Screen = world.BackScreen(),
      .Tick = [] { return static_cast<std::int32_t>(plat::ProcessTick().Value()); },
      .SystemMs = [&loop] { return static_cast<std::uint32_t>(loop.NowMs()); },
      .ModalOpen = [&aForms] { return aForms.ModalDialogVisible(); },
      .Replace = [](std::string_view aText) { return LookupText(aText); },
  };
}

void WireWorldInput(TMainForm& aMain, TWorldInput& aInput, THoverLabelSink aLabel,
                    std::function<void()> aReleased) {
  aMain.OnWorldMouse = [&aMain, &aInput, released = std::move(aReleased)](const plat::Event& e) {
    WorldMouse(aMain, aInput, e);
    if (e.type == plat::EventType::MouseUp && released) released();
  };
  TFrameSteps& s = aMain.Steps();
  s.hoverText = [&aInput, sink = std::move(aLabel), last = std::string()]() mutable {
    if (aInput.HoverText() == last) return;
    last = aInput.HoverText();
    if (sink) sink(ParseHoverLabel(last));
  };
  s.movement = [&aInput] { aInput.MovementStep(); };
  s.pendingClick = [&aInput] { aInput.SendPendingClick(); };
}

void UnwireWorldInput(TMainForm& aMain) {
  aMain.OnWorldMouse = nullptr;
  TFrameSteps& s = aMain.Steps();
  s.hoverText = nullptr;
  s.movement = nullptr;
  s.pendingClick = nullptr;
}

TShellInput::TShellInput(TMainForm& aMain, const TClientForms& aForms, TGameWindows& aWindows,
                         TChatManager& aChat)
    : main_(aMain) {
  if (!aWindows.main) return;
  TWorldInputLinks links = ShellWorldInputLinks(aMain, *aWindows.main, aForms);
  // The bar may come and go with the forms: read its entry on every use.
  links.BarKeyState = [&aWindows] {
    return aWindows.bottom ? WireKeyState(aWindows.bottom->ShiftState()) : std::uint8_t{0};
  };
  links.RemoveShortcut = [&aWindows](int aSlot) {
    if (aWindows.bottom) aWindows.bottom->ClearShortcut(aSlot);
  };
  links.ChatLine = [&aChat](const std::string& aText, std::uint16_t aColor) {
    aChat.AddChatLines(aText, aColor, 0);
  };
  input_ = std::make_unique<TWorldInput>(std::move(links));
  WireWorldInput(aMain, *input_, {}, [this] {
    if (MouseReleased) MouseReleased();
  });
}

TShellInput::~TShellInput() {
  if (input_) UnwireWorldInput(main_);
}

void TShellInput::Entered() {
  if (input_) input_->ResetForMapEntry();
}

}  // namespace client
