// The bottom bar: the chat line and its four-line chat box, eight shortcut slots, the gauges,
// the magics in use, the map position and the buttons to the other game windows. While the
// player is in the world the keyboard lands here, so the chat keys, the hot keys and the
// function keys are decided here too. 638 x 118 along the bottom of the game picture.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "client/base/GameForm.h"
#include "client/net/uRequests.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2Edit.h"
#include "client/ui/A2Gauge.h"
#include "client/ui/A2Label.h"
#include "client/ui/A2ListBox.h"
#include "client/ui/PaintLabel.h"
#include "client/windows/BottomCapture.h"
#include "client/windows/BottomShortcuts.h"
#include "client/windows/ChatManager.h"

namespace plat {
class IniFile;
}  // namespace plat

namespace client {

class TFrmSound;
class TfrmHistory;

// The Unicode chat field lying over EdChat, as the bar uses it.
class TBottomChatField {
 public:
  virtual ~TBottomChatField() = default;
  virtual std::u16string Text() const = 0;
  // Caret at the end.
  virtual void SetText(const std::u16string& aText) = 0;
  virtual void Clear() = 0;
  virtual bool Composing() const = 0;
  // The double-Tab rule; true when it selected all.
  virtual bool HandleTab() = 0;
  virtual bool DeleteAtCaret(bool aBackspace) = 0;
  virtual void SelectAll() = 0;
  virtual void Copy() = 0;
  virtual void Cut() = 0;
  virtual void Undo() = 0;
  // The clipboard's first line at the selection; false when the clipboard holds no text.
  virtual bool PasteFirstLine() = 0;
};

// A magic entry of the character window's table, for slots and drops.
struct TMagicEntry {
  std::string Name;
  std::int32_t Image = 0;
  std::string Hint;
};

// What the bar reaches outside itself; the shell wires each one. An unset entry does nothing
// (a window that does not exist yet is simply not opened).
struct TBottomLinks {
  // Through the shell's send gate.
  std::function<void(const RequestBytes&)> Send;
  // The chat line took the focus: the bar is the window the keyboard goes to.
  std::function<void()> TakeKeyboard;
  // The character window on the page with this title (game code page, replaced).
  std::function<void(const std::string& aPageTitle)> OpenCharacterPage;
  std::function<void()> ToggleCharacterWindow;  // BtnWAttrib; the bar refocuses the chat line
  std::function<bool()> CharacterWindowShown;
  std::function<bool()> SkillWindowShown;
  std::function<void()> HideSkillWindow;
  // The help, trade, storage or exchange window is open.
  std::function<bool()> SkillBlockingWindowOpen;
  std::function<void()> AskLeaveGame;
  std::function<void()> ToggleCharAttribWindow;
  std::function<bool()> MiniMapShown;
  std::function<void()> HideMiniMap;
  std::function<void()> HideCharacterAndSkillWindows;  // with the mini-map, for Alt+`
  std::function<void()> ToggleFullScreen;
  // A2Button1: with the assist page shown, back to the items page and the settings saved (and
  // in the world the shout lines); otherwise the settings loaded and the assist page opened.
  std::function<bool()> AssistPageShown;
  std::function<void()> SaveAssistSettings;
  std::function<void()> OpenAssistPage;
  // The window-size command; true when it took the line.
  std::function<bool(const std::u16string& aLine)> WindowSizeCommand;
  // "@pmclear" and "@fontclear" (the first word as typed).
  std::function<void(const std::string& aWord)> LocalCommand;
  // F5 ... F12: the magic the server bound to the key, unless the pointer rests on an
  // assignable entry of the character window.
  std::function<void(std::uint16_t aVirtualKey)> FunctionKeyMagic;
  std::function<bool()> OwnCharacterIdle;
  std::function<void()> StartOwnAnimation5;
  // The character window's table: an entry by its index or by its name, and using one.
  std::function<std::optional<TMagicEntry>(int aEntry)> MagicAt;
  std::function<std::optional<int>(const std::string& aName)> FindMagic;
  std::function<void(int aEntry)> UseMagic;
  // "12.34" for a magic in use.
  std::function<std::string(const std::string& aName)> MagicLevelText;
  // Age in hundredths ("12.34") for the character window, and the whole attribute message for
  // the character attribute window.
  std::function<void(const std::string& aAge)> SetAgeText;
  std::function<void(std::span<const std::uint8_t> aMessage)> AttribMessage;
  // The icon of a slot's image number from the sprite archive; null: none.
  std::function<const TA2Image*(std::int32_t aImage)> ShortcutIcon;
  // A slot dragged out with the button held: a drag of kind 29 carrying the slot index (a drop
  // on the world comes back as ClearShortcut).
  std::function<void(int aKind, int aIndex)> StartDrag;
  // The shared status caption the character window shows (speed button hints).
  std::function<void(const std::string& aText)> SetStatusCaption;
  // The screenshot: the main window's picture and the local time.
  std::function<const TA2Image*()> ScreenPicture;
  std::function<std::tm()> LocalTime;
  // Runs a call later on the main loop (the bar's private refocus message).
  std::function<void(std::function<void()>)> Post;
  // Ctrl+Shift+Enter: the chat dialog for a long line; nullopt or empty when cancelled.
  std::function<std::optional<std::u16string>()> ChatDialog;
  // The message box titled "聊天" for a line that cannot go.
  std::function<void(const std::string& aTitle, const std::string& aText)> ShowMessage;
};

// Modifier bits as requests carry them: Shift 1, Alt 2, Ctrl 4.
std::uint8_t WireShiftState(std::uint8_t aPlatModifiers);

class TFrmBottom final : public TGameForm {
 public:
  static constexpr int kWidth = 638, kHeight = 118;
  static constexpr int kLeft = 0, kTop = 480 - kHeight;
  static constexpr std::size_t kLineHistory = 50;
  static constexpr std::uint32_t kRepeatMs = 500;
  static constexpr std::uint32_t kFunctionKeyTicks = 25;
  static constexpr std::uint32_t kFlashTicks = 150;

  // chat, ini and the windows outlive the bar; ini is ClientIni.ini. clock gives monotonic
  // milliseconds, gameTick the game clock.
  TFrmBottom(TChatManager& aChat, plat::IniFile& aIni, std::function<std::uint32_t()> aClock,
             std::function<std::uint32_t()> aGameTick);
  ~TFrmBottom() override;

  TBottomLinks Links;
  // Not owned; null until the shell has them.
  void SetSoundWindow(TFrmSound* aWindow) { sound_ = aWindow; }
  void SetHistoryWindow(TfrmHistory* aWindow) { history_ = aWindow; }
  std::function<void(TGameForm&)> OnRaise;  // brings a window to the front
  void SetServerName(std::string aName) { serverName_ = std::move(aName); }
  void SetMapName(std::string aName) { mapName_ = std::move(aName); }
  void SetCharName(std::string aName) { charName_ = std::move(aName); }
  void SetClientRoot(std::string aRoot) { root_ = std::move(aRoot); }
  void SetLocalIp(std::string aIp) { localIp_ = std::move(aIp); }

  // Server messages (the raw message, code byte first); false when it was not taken.
  bool HandleBarMessage(std::span<const std::uint8_t> aMessage);
  bool OnAttribBase(std::span<const std::uint8_t> aMessage);
  bool OnLife(std::span<const std::uint8_t> aMessage);
  bool OnUsedMagics(std::span<const std::uint8_t> aMessage);
  bool OnWhisperMessage(std::span<const std::uint8_t> aMessage);
  // Code 82: the screenshot order.
  bool OnCaptureMessage(std::span<const std::uint8_t> aMessage);
  // The files it wrote, or nullopt without a picture to save.
  std::optional<TCaptureFiles> CaptureScreen(const std::string& aText);

  void MarkEvent(const std::string& aText);
  // A magic of the character window changed: when it is the first magic in use, the level
  // gauges follow.
  void MagicChanged(const std::string& aName);
  // The keyboard state last reported, as requests carry it (Shift 1, Alt 2, Ctrl 4).
  std::uint8_t ShiftState() const;
  void FlashTick(std::uint32_t aNow);
  void SetPosition(int x, int y);

  // Entering a map: this character's slots, and the bar shown with the chat focus.
  void EnterMap(const std::string& aServer, const std::string& aCharacter);

  // Shortcut slots.
  void LoadShortcuts(const std::string& aServer, const std::string& aCharacter);
  void ClearShortcut(int aIndex);
  // A drag from the character window's magic pages; false for a kind the slots refuse.
  static bool AcceptsDrag(int aKind);
  bool DropOnShortcut(int aIndex, int aKind, int aDraggedIndex);
  void UseShortcut(int aIndex);
  const TShortcutSlots& Shortcuts() const { return slots_; }
  const std::string& ShortcutSectionName() const { return section_; }

  // Keys: EdChat's and EdChatX's key-down. aKey 0 afterwards: the key was used up.
  void KeyHandler(std::uint16_t& aKey, std::uint8_t aMods);
  // The chat field's callbacks.
  void AttachChatField(TBottomChatField* aField) { field_ = aField; }
  bool SubmitUnicodeLine(const std::u16string& aText);
  void ChatFieldTextChanged(const std::u16string& aText);
  bool HotKeyFilter(std::uint16_t aKey, bool aCtrl, bool aAlt, bool aShift);
  void ShiftStateChanged(bool aCtrl, bool aAlt, bool aShift);
  bool SlashReply(char16_t aChar);

  void SetWhisperTarget(const std::string& aName);
  void FocusChat();
  // Caret to the end of the chat line, and the focus.
  void FocusChatAtEnd();
  // After mouse-ups and activation elsewhere: the chat line takes the keyboard back later,
  // unless another edit holds it by then. focused is the control with the keyboard, or null.
  void RequestChatFocus(std::function<const TA2Control*()> aFocused);
  void ChatFocusMessage(const TA2Control* aFocused);
  // Locked now (EdChatX holds the keyboard), and the lock mode Alt+K switches: while it is on,
  // every line sent locks the chat again.
  bool ChatLocked() const { return chatLocked_; }
  bool ChatLockOn() const { return chatLockOn_; }
  bool OverlayShown() const { return overlayShown_; }
  void SetOverlayEnabled(bool aOn) { overlayEnabled_ = aOn; }
  void WheelOverBar(int aDelta);
  const std::deque<std::string>& LineHistory() const { return lineHistory_; }
  const std::deque<std::string>& UnicodeHistory() const { return unicodeHistory_; }

  // The bar's own frame: the upper picture 33 pixels above its top, then the surface.
  void DrawBar(TA2Image& aBackScreen, const TA2Image* aUpBottom);
  void Paint(TA2Image& aBackScreen) override { DrawBar(aBackScreen, upBottom_); }
  // The picture Paint draws above the bar (not owned; null: none).
  void SetUpperPicture(const TA2Image* aPicture) { upBottom_ = aPicture; }
  // EdChat holds the bar's keyboard: the Unicode field lies over it then.
  bool ChatLineFocused() { return Visible() && input_.FocusedControl() == edChat_; }
  // The wheel anywhere over the bar scrolls the history window.
  bool Input(const plat::Event& aEvent) override;
  // Repaints the four rows from the chat store.
  void RefreshChatBox();

  // Buttons, one entry each.
  void ItemButton();
  void MagicButton();
  void MysteryButton();
  void BestMagicButton();
  void SkillButton();
  void ExitButton();
  void SelMagicButton();
  void WAttribButton();
  void AssistButton();

  TA2Edit& EdChat() { return *edChat_; }
  TA2Edit& EdChatX() { return *edChatX_; }
  TA2ListBox& LbChat() { return *lbChat_; }
  TA2Label& LbPos() { return *lbPos_; }
  TA2ILabel& Shortcut(int i) { return *shortcutLabels_[i]; }
  TA2Label& UseMagic(int i) { return *magicLabels_[i]; }
  TA2Gauge& Gauge(const std::string& aName);
  TA2Control* Find(const std::string& aName) const;

 private:
  void CreateControls();
  void CreateButtons();
  void ShowSlot(int aIndex);
  void SlotMouse(int aIndex, int x, int y);
  void SaveSlot(int aIndex);
  void DrawChatRow(TA2Image& aSurface, int aIndex, const TRect& aRect);
  void SetGauge(TA2Gauge& aGauge, int aMax, int aProgress);
  void UpdateLevelGauges();

  // Key handler steps.
  void HandleKey(std::uint16_t& aKey, std::uint8_t aMods);
  bool FieldKey(std::uint16_t aKey, std::uint8_t aMods);
  bool RepeatIgnored(std::uint16_t aKey);
  bool AltKey(std::uint16_t aKey);
  bool CtrlKey(std::uint16_t aKey);
  bool LockedKey(std::uint16_t aKey, bool aShift);
  void CycleWhisper(bool aUp);
  void EnterLine();
  void FunctionKey(std::uint16_t aKey);
  void BrowseLineHistory(bool aUp);
  void BrowseUnicodeHistory(bool aUp);
  void SetLocked(bool aLocked);
  void StartLine(const std::string& aPrefix);
  void SetChatText(const std::string& aText);
  std::string CurrentLine() const;
  void Send(const RequestBytes& aRequest);

  TChatManager& chat_;
  plat::IniFile& ini_;
  std::function<std::uint32_t()> clock_, gameTick_;
  TFrmSound* sound_ = nullptr;
  TfrmHistory* history_ = nullptr;
  TBottomChatField* field_ = nullptr;
  const TA2Image* upBottom_ = nullptr;
  std::string serverName_, mapName_, charName_, root_ = ".", localIp_;

  TA2Edit* edChat_ = nullptr;
  TA2Edit* edChatX_ = nullptr;
  TA2ListBox* lbChat_ = nullptr;
  TA2Label* lbPos_ = nullptr;
  TPaintLabel* energyPlace_ = nullptr;
  std::array<TA2ILabel*, ShortcutCount> shortcutLabels_{};
  std::array<TA2Label*, 4> magicLabels_{};

  std::deque<std::string> unicodeHistory_;  // UTF-8, newest first
  int unicodeCursor_ = -1;
  std::string pendingText_;
  bool hasPending_ = false;
  std::string section_;
  bool sentFlag_ = false;
  std::uint16_t lastKey_ = 0;
  std::uint32_t lastKeyTime_ = 0;
  std::deque<std::string> lineHistory_;  // game code page, newest first
  int lineCursor_ = -1;
  TShortcutSlots slots_{};
  std::uint8_t shiftState_ = 0;
  int slotPressed_ = -1;

  bool chatLocked_ = false;
  bool chatLockOn_ = false;
  // A key the bar used up also drops the character it would type.
  bool keyUsed_ = false;
  bool dropNextText_ = false;
  bool overlayEnabled_ = true;
  bool overlayShown_ = false;
  std::uint32_t functionKeyTime_ = 0;
  bool functionKeySeen_ = false;
};

}  // namespace client
