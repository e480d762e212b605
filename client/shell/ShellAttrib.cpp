/*
 * Wires the character window into the shell. The factory records each window it builds in the
 * shared window table, and the hooks look it up there at call time. TShellAttrib then fills the
 * link tables of the window and the bottom bar, so that either calls the other through lambdas,
 * and it registers the server handlers and the drop targets. It also wraps the frame steps and the
 * keyboard hook, keeping the earlier ones to chain to and to put back in the destructor. The forms
 * must therefore exist before it is constructed.
 */
#include "client/shell/ShellAttrib.h"

#include <memory>
#include <optional>
#include <string>

#include "client/base/ClientForms.h"
#include "client/base/Log.h"
#include "client/image/BmpUtil.h"
#include "client/net/uServerMessages.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellDrag.h"
#include "client/windows/AttribHandlers.h"
#include "client/windows/BottomText.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"

namespace client {
namespace {

constexpr char kFuncImg[] = "ect\\funcimg.nvz";
constexpr char kGuildImg[] = "ect\\guildimg.nvz";
constexpr char kAttribLeft[] = "ect\\attribleft.nvz";

std::uint32_t GameTick() { return plat::ProcessTick().Value(); }

// A missing file leaves the library unloaded instead of failing, so whoever draws from it must
// allow for a null picture, as the attribLeft step does.
void LoadIfThere(TA2ImageLib& aLib, const char* aName) {
  if (DataFileExists(aName)) aLib.LoadFromFile(aName);
}

// The page a title names; the magic title opens the last magic page shown.
int PageOfTitle(const std::string& aTitle) {
  // -1 is a real answer and 0 means no such title: the caller tests for nonzero, so -1 still
  // reaches ShowPage. This test comes first, so the loop below never returns 2.
  if (aTitle == AttribPageTitle(2)) return -1;
  for (int page = 1; page <= 7; ++page)
    if (aTitle == AttribPageTitle(page)) return page;
  return 0;
}

// The shortcut slot of the bar under a picture point, or -1.
int ShortcutAt(TFrmBottom& aBar, plat::Point aPoint) {
  // Slot origins are relative to the bar, while the drag point is in picture coordinates. With the
  // bar at (0, 400) and a slot at (200, 30), the slot is hit from (200, 430) on. Hidden slots take
  // no drop.
  const plat::Rect form = aBar.Bounds();
  for (int i = 0; i < ShortcutCount; ++i) {
    TA2ILabel& slot = aBar.Shortcut(i);
    const plat::Point o = slot.SurfaceOrigin();
    const plat::Rect r{form.x + o.x, form.y + o.y, slot.Width, slot.Height};
    if (slot.Showing() && r.Contains(aPoint)) return i;
  }
  return -1;
}

}  // namespace

void InstallAttribFactory(TClientForms& aForms, plat::EventLoop& aLoop, TGameWindows& aWindows) {
  // Ownership goes to the caller with the returned pointer; the table keeps only a plain one. The
  // loop and the table are captured by reference and must live as long as the factory can run.
  aForms.SetFactory("TFrmAttrib", [&aLoop, &aWindows] {
    auto window = std::make_unique<TFrmAttrib>([&aLoop] { return static_cast<std::uint32_t>(aLoop.NowMs()); },
                                               GameTick);
    aWindows.attrib = window.get();
    return window;
  });
}

TActorHandlerHooks AttribGroundItemHooks(const TGameWindows& aWindows) {
  TActorHandlerHooks hooks;
  // The table is captured, not the window, so these hooks can be made before the form exists.
  // Until then the calls are dropped.
  hooks.ItemShown = [&aWindows](std::uint32_t id, const std::string& name, int x, int y, int picture,
                                int kind) {
    if (aWindows.attrib) aWindows.attrib->ItemShown(id, name, x, y, picture, kind);
  };
  hooks.ItemHidden = [&aWindows](std::uint32_t id) {
    if (aWindows.attrib) aWindows.attrib->ItemHidden(id);
  };
  return hooks;
}

void AttribMapEntered(const TGameWindows& aWindows) {
  if (aWindows.attrib) aWindows.attrib->ResetTransient();
}

TShellAttrib::TShellAttrib(TMainForm& aMain, TGameWindows& aWindows, TMessageRouter& aRouter,
                           TShellDrag& aDrag)
    : main_(aMain), windows_(aWindows), drag_(aDrag) {
  TFrmAttrib* w = aWindows.attrib;
  // Leaving here keeps wired_ false, which tells the destructor that there is nothing to undo.
  if (!w || !aWindows.main) return;
  wired_ = true;
  LoadIfThere(badges_, kFuncImg);
  LoadIfThere(guildImages_, kGuildImg);
  LoadIfThere(attribLeft_, kAttribLeft);
  LinkWindow();
  LinkBar();
  RegisterAttribHandlers(aRouter, *w,
                         [](int level, std::string_view line) { ClientLog().Write(level, line); });
  aDrag.AddWindow(*w, [w](const TDragItem& item, plat::Point p) { return w->DropAt(item, p); });
  if (TFrmBottom* bar = aWindows.bottom) {
    aDrag.AddWindow(*bar, [bar](const TDragItem& item, plat::Point p) {
      // A point outside every shown slot gives -1 and the drop is refused; otherwise the bar
      // decides.
      const int slot = ShortcutAt(*bar, p);
      return slot >= 0 && bar->DropOnShortcut(slot, item.SourceKind, item.SourceIndex);
    });
  }
  aDrag.OnPointer = [w](plat::Point p) { w->PointerAt(p); };
  WireFrame();
  WireKeys();
}

// Only the three steps replaced here are put back, so changes to other steps survive. A wiring
// that wrapped the same steps or the keyboard hook later has to go first, since its hook is
// overwritten here.
TShellAttrib::~TShellAttrib() {
  if (!wired_) return;
  TFrameSteps& s = main_.Steps();
  s.eventLabel = before_.eventLabel;
  s.refreshWindows = before_.refreshWindows;
  s.attribLeft = before_.attribLeft;
  main_.OnKeyboard = keyboardBefore_;
  drag_.OnPointer = nullptr;
  if (windows_.attrib) {
    // The window outlives this object, but its pictures point into the libraries held here, so
    // those pointers are cleared before the libraries go.
    drag_.RemoveWindow(*windows_.attrib);
    windows_.attrib->Images = {};
    windows_.attrib->GuildImages = nullptr;
  }
  if (windows_.bottom) drag_.RemoveWindow(*windows_.bottom);
}

void TShellAttrib::LinkWindow() {
  TFrmAttrib& w = *windows_.attrib;
  TFrmM& frm = *windows_.main;
  TAttribLinks& l = w.Links;
  TMainForm& main = main_;
  TGameWindows& windows = windows_;
  // The gate's answer is dropped: the window does not learn that a request was refused.
  l.Send = [&main](const RequestBytes& request) { main.Send(request); };
  l.ShiftState = [&windows]() -> std::uint8_t { return windows.bottom ? windows.bottom->ShiftState() : 0; };
  l.ProbeBlock = [&frm](std::span<const std::uint8_t, 16> block) { frm.CharList().SetProbe(block); };
  l.MagicChanged = [&windows](const std::string& name, const std::string&) {
    if (windows.bottom) windows.bottom->MagicChanged(name);
  };
  l.StartDrag = [this](const TDragItem& item) { drag_.Start(item); };
  // The key goes by reference, so the bar can change it for the caller.
  l.BottomKey = [&windows](std::uint16_t& key, std::uint8_t mods) {
    if (windows.bottom) windows.bottom->KeyHandler(key, mods);
  };
  l.BottomVisible = [&windows] { return windows.bottom && windows.bottom->Visible(); };
  TNvzClass& sprites = frm.World().Sprites();
  // Image numbers of 0 and below mean no picture and never reach the sprite library.
  w.Images.Sprite = [&sprites](std::int32_t image) -> const TA2Image* {
    return image > 0 ? sprites.GetItemImage(image) : nullptr;
  };
  w.Images.Badges = &badges_;
  w.GuildImages = &guildImages_;
  w.Picture().Library = [&sprites](const std::string& name) {
    return sprites.GetLib(name, static_cast<std::int32_t>(GameTick()));
  };
}

void TShellAttrib::LinkBar() {
  TFrmBottom* bar = windows_.bottom;
  if (!bar) return;
  TFrmAttrib& w = *windows_.attrib;
  TNvzClass& sprites = windows_.main->World().Sprites();
  TBottomLinks& l = bar->Links;
  // An unknown title gives page 0 and opens nothing.
  l.OpenCharacterPage = [&w](const std::string& title) {
    if (const int page = PageOfTitle(title)) w.ShowPage(page, title);
  };
  // Reopening uses the page the window still holds, so it comes back where it was left.
  l.ToggleCharacterWindow = [&w] {
    if (w.Visible())
      w.SetVisible(false);
    else
      w.ShowPage(w.Page(), AttribPageTitle(w.Page()));
  };
  l.CharacterWindowShown = [&w] { return w.Visible(); };
  l.HideCharacterAndSkillWindows = [&w] { w.SetVisible(false); };
  // A candidate of the shown window takes the key for its assignment instead (a hidden window
  // assigns nothing, so its candidate holds no key back).
  l.FunctionKeyMagic = [&w](std::uint16_t key) {
    // F5 is slot 0 and F6 slot 1; F1 gives -4 and is turned away by the range test below.
    const int slot = key - (plat::vk::F1 + 4);
    if ((w.Visible() && w.HasCandidate()) || slot < 0 || slot >= TAttribEntries::kKeys) return;
    // Binding gives 0 for a key without an entry. Its number is already in UseEntry's numbering,
    // unlike the index that UseMagic gets.
    if (const int number = w.Entries().Binding(slot)) w.UseEntry(number);
  };
  l.MagicAt = [&w](int entry) -> std::optional<TMagicEntry> {
    // The bar may ask for an index beyond the table; it gets no entry instead of a read out of
    // range.
    if (entry < 0 || entry >= TAttribEntries::kMagicEntries) return std::nullopt;
    const TMagicSlot& m = w.Entries().Magic(entry);
    return TMagicEntry{m.Name, m.Icon, m.Hint};
  };
  l.FindMagic = [&w](const std::string& name) -> std::optional<int> {
    const int entry = w.Entries().FindEntryByName(name);
    return entry >= 0 ? std::optional(entry) : std::nullopt;
  };
  // The bar counts magic entries from 0, UseEntry from kFirstMagicNumber, so index 0 becomes that
  // number and index 3 the third after it.
  l.UseMagic = [&w](int entry) { w.UseEntry(entry + TAttribEntries::kFirstMagicNumber); };
  l.MagicLevelText = [&w](const std::string& name) { return w.Entries().LevelTextOf(name); };
  l.SetAgeText = [&w](const std::string& age) { w.SetAgeText(age); };
  l.SetStatusCaption = [&w](const std::string& text) { w.SetStatusCaption(text); };
  l.ShortcutIcon = [&sprites](std::int32_t image) -> const TA2Image* {
    return image > 0 ? sprites.GetItemImage(image) : nullptr;
  };
  l.StartDrag = [this](int kind, int index) { drag_.Start(TDragItem{kind, 0, 0, 0, index}); };
}

void TShellAttrib::WireFrame() {
  TFrameSteps& s = main_.Steps();
  // The copy must be taken before any step is replaced: refreshWindows chains to it and the
  // destructor restores from it.
  before_ = s;
  TFrmAttrib& w = *windows_.attrib;
  TFrmM& frm = *windows_.main;
  s.eventLabel = [this, &w] {
    // Each run draws a fresh number from 0 to 16777214, both ends included.
    w.EventFrame(GameTick(), std::uniform_int_distribution<std::uint32_t>(0, 16777214)(random_));
  };
  // The character window is refreshed with the world's windows step, before the windows are drawn.
  s.refreshWindows = [&w, &frm, world = before_.refreshWindows] {
    if (world) world();
    if (!w.Visible()) return;
    TCharList& list = frm.CharList();
    if (const TCharClass* own = list.FindChar(list.State.PlayerId)) w.ComposeCharacterPicture(own->Feature);
  };
  s.attribLeft = [this, &w] {
    // Sent before the visibility test, so a click still pending goes out even if the window was
    // closed meanwhile.
    w.SendPendingClick();
    const TA2Image* left = attribLeft_.Images(0);
    if (w.Visible() && left)
      main_.BackScreen().DrawImage(left, 640 - left->Width() - TFrmAttrib::kWidth, 0, true);
  };
}

void TShellAttrib::WireKeys() {
  // ShellBottom assigns this hook without chaining, so the bar has to be wired before this class,
  // and this class undone before the bar. Keys not taken here go on to the saved hook.
  keyboardBefore_ = main_.OnKeyboard;
  main_.OnKeyboard = [this](const plat::Event& e) {
    if (KeyDown(e)) return true;
    return keyboardBefore_ && keyboardBefore_(e);
  };
}

// The window's hook sees every key-down first. Tab reaches the bar through it only while the
// bar does not hold the keyboard itself (then its own chat line hands Tab on).
bool TShellAttrib::KeyDown(const plat::Event& aEvent) {
  TFrmAttrib* w = windows_.attrib;
  if (!w || aEvent.type != plat::EventType::KeyDown) return false;
  // Returning false passes Tab on to the earlier hook, where the chat field can take it.
  if (aEvent.vk == plat::vk::Tab && windows_.bottom && main_.Input().KeyTarget() == windows_.bottom)
    return false;
  std::uint16_t key = aEvent.vk;
  // KeyHook works on a copy of the key and may change it. A Tab that comes back as 0 was used up,
  // even if the hook returned false, and must not travel further.
  const bool consumed = w->KeyHook(key, aEvent.mods, drag_.Pointer());
  return consumed || (aEvent.vk == plat::vk::Tab && key == 0);
}

}  // namespace client
