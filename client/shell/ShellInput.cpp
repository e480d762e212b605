/*
 * Feeds a TWorldInput from the main form and runs it from the frame. ShellWorldInputLinks gathers
 * what the input asks of the shell, and WireWorldInput connects the world view's mouse and three
 * frame steps to it. TShellInput adds the links to the bottom bar, chat, character window and drag
 * carrier, then owns the input. The hooks hold plain references to it, so they are taken down
 * before it is destroyed.
 */
#include "client/shell/ShellInput.h"

#include "client/base/ClientForms.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "client/shell/MainState.h"
#include "client/shell/ShellDrag.h"
#include "client/text/AnsUnit.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"
#include "platform/Clock.h"

namespace client {
namespace {

void WorldMouse(TMainForm& aMain, TWorldInput& aInput, const plat::Event& e) {
  using plat::EventType;
  using plat::MouseButton;
  // The position goes in before the buttons, so the input already has this event's point when it
  // hears of a press or release.
  aInput.MouseMove(e.x, e.y);
  if (e.type == EventType::MouseDown) {
    if (e.button == MouseButton::Right) aInput.RightDown();
    if (e.button != MouseButton::Left) return;
    aInput.LeftDown(aMain.ClickModifiers());
    // The second press of a double click is reported twice: as LeftDown like the first press, then
    // as DoubleClick.
    if (e.clicks >= 2) aInput.DoubleClick();
  } else if (e.type == EventType::MouseUp) {
    if (e.button == MouseButton::Left)
      aInput.LeftUp();
    else
      aInput.ButtonUp();
  }
}

}  // namespace

TWorldInputLinks ShellWorldInputLinks(TMainForm& aMain, TFrmM& aFrm, const TClientForms& aForms) {
  TWorld& world = aFrm.World();
  plat::EventLoop& loop = aMain.Loop();
  // The function members ask their source at each call, while Characters, Map and Screen are
  // fetched once, here.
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

void WireWorldInput(TMainForm& aMain, TWorldInput& aInput, THoverTextSink aLabel,
                    std::function<void()> aReleased) {
  aMain.OnWorldMouse = [&aMain, &aInput, released = std::move(aReleased)](const plat::Event& e) {
    WorldMouse(aMain, aInput, e);
    // Runs after WorldMouse, so the input has already handled the release when the callback is
    // called.
    if (e.type == plat::EventType::MouseUp && released) released();
  };
  TFrameSteps& s = aMain.Steps();
  // The closure itself remembers the last text, hence mutable. It starts empty, so an empty hover
  // text at first is not reported, while a change from a name to empty is passed on once and
  // clears the label.
  s.hoverText = [&aInput, sink = std::move(aLabel), last = std::string()]() mutable {
    if (aInput.HoverText() == last) return;
    last = aInput.HoverText();
    if (sink) sink(last);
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
                         TChatManager& aChat, TShellDrag& aDrag, const TMainState& aState)
    : main_(aMain), drag_(aDrag) {
  // input_ stays null here; Entered and the destructor test it, so hooks that were never set are
  // not taken down.
  if (!aWindows.main) return;
  TWorldInputLinks links = ShellWorldInputLinks(aMain, *aWindows.main, aForms);
  // The bar may come and go with the forms: read its entry on every use.
  links.BarKeyState = [&aWindows] {
    return aWindows.bottom ? aWindows.bottom->ShiftState() : std::uint8_t{0};
  };
  links.RemoveShortcut = [&aWindows](int aSlot) {
    if (aWindows.bottom) aWindows.bottom->ClearShortcut(aSlot);
  };
  links.ChatLine = [&aChat](const std::string& aText, std::uint16_t aColor) {
    aChat.AddChatLines(aText, aColor, 0);
  };
  const TMainStateReaders readers = ReadersOf(aState);
  links.ModifierClicksAllowed = readers.ModifierClicksAllowed;
  links.InputMode = readers.OwnInputMode;
  // A missing character window or a slot outside 0 to kInventorySlots - 1 counts as not locked.
  // The range is tested before Item is called.
  links.SlotLocked = [&aWindows](int aSlot) {
    return aWindows.attrib && aSlot >= 0 && aSlot < TAttribEntries::kInventorySlots &&
           aWindows.attrib->Entries().Item(aSlot).Lock() != 0;
  };
  links.EquipmentPart3Name = [&aWindows] {
    return aWindows.attrib ? aWindows.attrib->Entries().WearName(3) : std::string();
  };
  links.StartDrag = [&aDrag](const TDragItem& aItem) { aDrag.Start(aItem); };
  input_ = std::make_unique<TWorldInput>(std::move(links));
  aDrag.DropOnWorld = [input = input_.get()](const TDragItem& aItem) { return input->DropOnWorld(aItem); };
  // The hovered thing's name in the character window's caption line.
  WireWorldInput(
      aMain, *input_,
      [&aWindows](const std::string& aText) {
        if (aWindows.attrib) aWindows.attrib->SetStatusCaption(aText);
      },
      [this] {
        // The member is read at each release, so it may be set after construction.
        if (MouseReleased) MouseReleased();
      });
}

TShellInput::~TShellInput() {
  if (!input_) return;
  // Members are destroyed after this body, so the drop hook and the frame steps are gone before
  // input_ frees the object they point to.
  drag_.DropOnWorld = nullptr;
  UnwireWorldInput(main_);
}

void TShellInput::Entered() {
  if (input_) input_->ResetForMapEntry();
}

}  // namespace client
