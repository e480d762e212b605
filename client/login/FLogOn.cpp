/*
 * Runs the login screen: it builds the controls and an on-screen keyboard, chooses a server, sends
 * the typed login and acts on the messages that come back. User actions go from the control
 * callbacks to connection_, and replies enter through DispatchLoginPhase, which handles them here,
 * passes them to the selection screen or hands them to the game. The relogin flags and the saved
 * login tie the two directions together: PickServer sets them up, LoginEnabled spends the one
 * automatic attempt, and a successful login stores the typed values for the next change of server.
 */
#include "client/login/FLogOn.h"

#include <array>

#include "client/image/NvzCls.h"
#include "client/login/FSelChar.h"
#include "client/login/LoginTexts.h"
#include "client/net/uGateHandshake.h"
#include "client/net/uMessages.h"
#include "client/net/uNetTexts.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/text/AnsUnit.h"
#include "eon/Deploy.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace client {
namespace {

constexpr std::uint16_t kTextColour = 32767;
constexpr std::uint16_t kSelectedColour = 31;
constexpr std::uint16_t kKeyColour = MakeRGB555(25, 26, 22);
constexpr std::uint16_t kPressedKeyColour = MakeRGB555(25, 6, 5);

struct TKeyRange {
  const char* key;
  int left, right;  // inclusive
};
struct TKeyRow {
  int top, bottom;  // bottom excluded
  std::vector<TKeyRange> keys;
};

// Areas are measured from the keyboard's top left corner. Keys within a row must stay in order
// from left to right, because KeyboardKeyAt takes the row's extent from the first and last
// entries.
const std::array<TKeyRow, 4>& KeyRows() {
  static const std::array<TKeyRow, 4> rows = {{
      {4,
       26,
       {{"1", 30, 51},
        {"2", 56, 77},
        {"3", 81, 103},
        {"4", 107, 129},
        {"5", 133, 154},
        {"6", 158, 180},
        {"7", 184, 206},
        {"8", 210, 231},
        {"9", 235, 257},
        {"0", 261, 283},
        {"<-", 287, 332}}},
      {30,
       52,
       {{"q", 42, 64},
        {"w", 68, 90},
        {"e", 94, 115},
        {"r", 120, 141},
        {"t", 145, 167},
        {"y", 171, 193},
        {"u", 197, 219},
        {"i", 223, 244},
        {"o", 248, 270},
        {"p", 274, 295}}},
      {56,
       78,
       {{"a", 49, 71},
        {"s", 75, 97},
        {"d", 101, 122},
        {"f", 127, 148},
        {"g", 152, 174},
        {"h", 178, 200},
        {"j", 204, 226},
        {"k", 230, 251},
        {"l", 255, 275}}},
      {82,
       104,
       {{"z", 62, 84},
        {"x", 88, 110},
        {"c", 114, 135},
        {"v", 140, 161},
        {"b", 165, 187},
        {"n", 191, 213},
        {"m", 217, 239}}},
  }};
  return rows;
}

// Labels and their offsets from the keyboard's origin.
struct TKeyLabel {
  const char* key;
  int x, y;
};
// Drawing positions are kept apart from the areas in KeyRows, so moving a key means changing both
// tables. Enter and Shift appear just here: the area of Enter is tested separately in
// KeyboardKeyAt, and Shift has none.
const std::vector<TKeyLabel>& KeyLabels() {
  static const std::vector<TKeyLabel> labels = [] {
    std::vector<TKeyLabel> l;
    const auto row = [&](int y, std::initializer_list<std::pair<const char*, int>> keys) {
      for (const auto& [k, x] : keys) l.push_back({k, x, y});
    };
    row(10, {{"1", 40},
             {"2", 65},
             {"3", 91},
             {"4", 117},
             {"5", 142},
             {"6", 168},
             {"7", 193},
             {"8", 220},
             {"9", 245},
             {"0", 271},
             {"<-", 303}});
    row(36, {{"q", 52},
             {"w", 77},
             {"e", 104},
             {"r", 130},
             {"t", 155},
             {"y", 181},
             {"u", 206},
             {"i", 233},
             {"o", 258},
             {"p", 284}});
    row(62, {{"a", 59},
             {"s", 84},
             {"d", 110},
             {"f", 136},
             {"g", 161},
             {"h", 187},
             {"j", 212},
             {"k", 239},
             {"l", 264},
             {"Enter", 291}});
    row(88, {{"Shift", 18},
             {"z", 72},
             {"x", 97},
             {"c", 122},
             {"v", 148},
             {"b", 173},
             {"n", 199},
             {"m", 224},
             {"Shift", 288}});
    return l;
  }();
  return labels;
}

std::string Lookup(std::string_view text) { return LookupText(text); }

}  // namespace

// Finds the row by y and then the key by x, and returns an empty string for a miss. A point in the
// gap between two keys is a miss: at y 10, x 53 lies after "1", which ends at 51, and before "2",
// which starts at 56.
std::string KeyboardKeyAt(int x, int y) {
  for (const TKeyRow& row : KeyRows()) {
    if (y < row.top || y >= row.bottom) continue;
    // Left or right of the row's keys the search goes on, so that Enter can still match: at (310,
    // 40) the second row ends at 295 and the test after the loop finds Enter.
    if (x < row.keys.front().left || x > row.keys.back().right) continue;
    for (const TKeyRange& k : row.keys)
      if (x >= k.left && x <= k.right) return k.key;
    return {};
  }
  // Enter is made of two rectangles, a tall one beside the second and third rows and a short one
  // that fills the third row out to the left.
  if ((y >= 30 && y < 78 && x >= 300 && x <= 332) || (y >= 56 && y < 78 && x >= 280 && x <= 298))
    return "Enter";
  return {};
}

std::string KeyboardKeyText(const std::string& key, bool shift) {
  // Names longer than one character, such as "<-" and "Enter", are returned unchanged.
  if (!shift || key.size() != 1) return key;
  const char c = key[0];
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  static constexpr char kSymbols[] = ")!@#$%^&*(";  // digit 0 ... 9
  // The digit is the index into the symbols: 3 gives the character at position 3, which is "#".
  if (c >= '0' && c <= '9') return std::string(1, kSymbols[c - '0']);
  return key;
}

// The address homePage_ is copied from settings in the initialiser list, before settings is moved
// into the connection. The controls have to exist before LoadServers, which fills comboBox_.
TFrmLogOn::TFrmLogOn(plat::EventLoop& loop, TLoginHost& host, const std::string& serverList,
                     TLogOnSettings settings)
    : TGameForm("TFrmLogOn", [&host] { return host.NowMs(); }),
      loop_(loop),
      host_(host),
      servers_(serverList),
      homePage_(settings.homePage) {
  form_.ImageFileName = "bmps:login.bmp";
  form_.Loaded();
  // The watchdog, notice and reconnect timers and the 10 ms pump belong to the connection.
  connection_ = std::make_unique<TLogOnConnection>(
      loop_, servers_, static_cast<TLogOnScreens&>(*this), [&host] { return host.GameTick(); },
      std::move(settings));
  connection_->SetDispatcher(static_cast<TLoginPhaseDispatcher*>(this));
  host_.SetSendGate([this](std::span<const std::uint8_t> message) { return Send(message); });
  machineId_ = MakeMachineId();
  view_ = std::make_unique<TEtcNvzClass>(".\\ect\\view.nvz");
  CreateControls();
  caption_ = net_text::kProductName;
  SetLine(Lookup(login_text::kConnectingHint));
  LoadServers(serverList);
}

TFrmLogOn::~TFrmLogOn() {
  // The timer, the send gate and the dispatcher all refer back to this form, so each is undone
  // before its members are destroyed.
  if (closeTimer_ != 0) loop_.RemoveTimer(closeTimer_);
  host_.SetSendGate(nullptr);
  connection_->SetDispatcher(nullptr);
}

void TFrmLogOn::CreateControls() {
  const auto button = [&](int x, const char* caption, void (TFrmLogOn::*click)()) {
    auto* b = form_.Add<TA2Button>();
    b->SetBounds(x, 362, 60, 23);
    b->SetCaption(Lookup(caption));
    b->Alignment = TAlignment::taCenter;
    b->Layout = TTextLayout::tlCenter;
    b->FontColor = kTextColour;
    b->FontSelColor = kSelectedColour;
    b->OnClick = [this, click](TA2Control&) { (this->*click)(); };
    return b;
  };
  btnLogin_ = button(53, login_text::kLoginCaption, &TFrmLogOn::LoginClick);
  btnNewUser_ = button(116, login_text::kNewUserCaption, &TFrmLogOn::NewUserClick);
  btnExit_ = button(178, login_text::kExitCaption, &TFrmLogOn::ExitClick);
  pnInfo_ = form_.Add<TA2Label>();
  pnInfo_->SetBounds(35, 265, 272, 15);
  pnInfo_->FontColor = kTextColour;
  const auto edit = [&](int y, int w) {
    auto* e = form_.Add<TA2Edit>();
    e->SetBounds(120, y, w, 16);
    e->MaxLength = kMaxTyped;
    e->TransParent = true;
    e->OnKeyDown = [this, e](TA2Control&, std::uint16_t& key, std::uint8_t) { FieldKey(*e, key); };
    return e;
  };
  edId_ = edit(298, 125);
  edPass_ = edit(331, 104);
  edPass_->PassChar = '*';
  // The on-screen keyboard follows the focus of the password field, which is the field its keys
  // write to.
  edPass_->OnEnter = [this](TA2Control&) { ShowKeyboard(true); };
  edPass_->OnExit = [this](TA2Control&) { ShowKeyboard(false); };
  comboBox_ = form_.Add<TA2ComboBox>();
  comboBox_->SetVisible(false);
  comboBox_->FontName = LoginFontFace(host_);
  form_.KeyPreview = true;
  form_.OnKeyDown = [this](std::uint16_t& key, std::uint8_t) {
    if (key == plat::vk::F12 && selection_ && selection_->Visible()) {
      key = 0;
      NextServer();
    }
  };
  form_.OnMouseDown = [this](plat::MouseButton button, std::uint8_t mods, int x, int y) {
    // The origin is subtracted because the key areas are measured from the keyboard's corner,
    // which moves each time it is shown.
    if (button == plat::MouseButton::Left && keyboardShown_)
      KeyboardPress(x - keyboardOrigin_.x, y - keyboardOrigin_.y, (mods & plat::kModShift) != 0);
  };
  form_.OnMouseUp = [this](plat::MouseButton, std::uint8_t, int, int) { pressedKey_.clear(); };
  form_.OnAdxPaintStart = [this](TA2Image& surface) { PaintDisabledFields(surface); };
  form_.OnAdxPaint = [this](TA2Image& surface) { PaintKeyboard(surface); };
}

// The host's font name is decoded as Big5 and handed on as UTF-8. A name that cannot be converted
// or comes out empty gives Arial.
std::string LoginFontFace(const TLoginHost& host) {
  const std::u16string face = plat::CodePage::DecodeLenient(host.FontName(), plat::CodePage::kBig5);
  const auto utf8 = plat::CodePage::Utf16ToUtf8(face);
  return utf8 && !utf8->empty() ? *utf8 : std::string("Arial");
}

void TFrmLogOn::LoadServers(const std::string&) {
  std::vector<std::string> names;
  for (int i = 0; i < servers_.Count(); ++i) names.push_back(servers_.Name(i));
  comboBox_->SetItemsList(names);
  const std::string remembered = host_.RememberedServer(Lookup(login_text::kDefaultServer));
  const int index = servers_.IndexOf(remembered);
  // The remembered server is used if it is still in the list, else the first entry, else an empty
  // text. ConnectFirst looks this text up again, so an empty list normally ends there without a
  // connection.
  chooserText_ = index >= 0 ? servers_.Name(index) : (names.empty() ? std::string() : names.front());
  comboBox_->SetText(chooserText_);
}

bool TFrmLogOn::Input(const plat::Event& e) {
  if (e.type == plat::EventType::KeyDown || e.type == plat::EventType::KeyUp) {
    if (e.vk == plat::vk::Shift) shiftHeld_ = e.type == plat::EventType::KeyDown;
  }
  // Mouse events carry the modifier state too, which corrects shiftHeld_ when a press or release
  // of Shift did not reach this form. PaintKeyboard depends on it for the case of the labels.
  if (e.type == plat::EventType::MouseDown || e.type == plat::EventType::MouseMove)
    shiftHeld_ = (e.mods & plat::kModShift) != 0;
  return TGameForm::Input(e);
}

void TFrmLogOn::FocusChanged(bool focused) {
  // A field that already has the focus keeps it when the window comes back to the front.
  if (focused && Visible() && !input_.FocusedControl()) input_.SetFocusedControl(edId_);
}

void TFrmLogOn::Activated() {
  // The version check and the first connection happen once, however often the form is activated.
  if (activated_) return;
  activated_ = true;
  if (!host_.DataVersionOk()) {
    host_.ShowBox(net_text::kProductName, Lookup(net_text::kVersionError));
    host_.RequestQuit();
    return;
  }
  ConnectFirst();
}

void TFrmLogOn::ConnectFirst() {
  // The text was chosen by LoadServers. An unknown or disabled server leaves the form without a
  // connection and currentServer_ untouched.
  const int index = servers_.IndexOf(chooserText_);
  if (index < 0 || !servers_.Enabled(index)) return;
  caption_ = std::string(net_text::kProductName) + " [" + servers_.Name(index) + "]";
  host_.SetCaption(caption_);
  connection_->ConnectToEntry(index);
  currentServer_ = chooserText_;
}

// Changes to another server. The three tests come before any state changes, so an unknown,
// disabled or already current server leaves the running connection alone.
void TFrmLogOn::PickServer(const std::string& name, bool relogin) {
  const int index = servers_.IndexOf(name);
  if (index < 0 || !servers_.Enabled(index)) return;
  if (name == currentServer_) return;
  // An automatic login needs both the caller's consent and a saved login. Clearing reloginRetried_
  // gives each change of server its own single attempt in LoginEnabled.
  relogin_ = relogin && HasSavedLogin();
  reloginRetried_ = false;
  reloginFailed_ = false;
  chooserText_ = servers_.Name(index);
  comboBox_->SetText(chooserText_);
  host_.RememberServer(chooserText_);
  // The old connection is closed before the new one is started, and the fields are disabled in
  // between; LoginEnabled turns them on again.
  connection_->SelfClose();
  ShowLoginInfo(Lookup(login_text::kConnecting));
  SetLoginInputEnabled(false);
  connection_->ConnectToEntry(index);
  currentServer_ = chooserText_;
}

void TFrmLogOn::NextServer() {
  const int count = servers_.Count();
  if (count == 0) return;
  const int current = servers_.IndexOf(currentServer_);
  for (int step = 1; step <= count; ++step) {
    // Wraps around the list: with 3 servers and current 2, step 1 gives (2 + 1 + 3) % 3 = 0. An
    // unknown current server is -1, so the search then starts at entry 0.
    const int next = (current + step + count) % count;
    if (!servers_.Enabled(next) || next == current) continue;
    // The saved login is carried over only between servers that share an account service;
    // otherwise the user has to type one.
    PickServer(servers_.Name(next), current >= 0 && servers_.SameAccountService(current, next));
    return;
  }
}

// Reached from the button, from Return in the password field, from the keyboard's Enter and from
// the automatic attempt in LoginEnabled, so the test for a verified connection stands here for all
// of them.
void TFrmLogOn::LoginClick() {
  if (!connection_->Verified()) return;
  host_.PlayClick();
  if (edId_->Text().size() > kMaxSent || edPass_->Text().size() > kMaxSent) {
    SetLine(login_text::kTooLong);
    return;
  }
  // A login by hand starts afresh and drops the cards and the saved login. An automatic one keeps
  // both, as it is still in the middle of a change of server.
  if (!relogin_) {
    if (selection_) selection_->ClearCards();
    ForgetSavedLogin();
  }
  listReceived_ = false;
  // Kept aside because the fields are emptied later; OnWindowMessage makes these the saved login
  // once the selection screen opens.
  typedAccount_ = edId_->Text();
  typedPassword_ = edPass_->Text();
  connection_->Send(BuildLogin(typedAccount_, typedPassword_, machineId_));
  input_.SetFocusedControl(edId_);
  SetLine(Lookup(login_text::kPleaseWait));
}

void TFrmLogOn::NewUserClick() {
  host_.PlayClick();
  // The file is opened at each click, and its REGIST entry takes precedence over the built-in
  // page.
  const plat::IniFile page(".\\PAGE.INI");
  const std::string fallback = std::string(deploy::RegisterPage);
  host_.OpenWebPage(page.ReadString("HOMEPAGE", "REGIST", fallback));
}

void TFrmLogOn::ExitClick() {
  host_.PlayClick();
  connection_->SendExit();
  host_.RequestQuit();
}

void TFrmLogOn::ResetFields(bool clear) {
  if (clear) {
    edId_->SetText({});
    edPass_->SetText({});
  }
  if (Visible()) input_.SetFocusedControl(edId_);
}

void TFrmLogOn::ShowLoginAgain() {
  // Nothing to do when the login form is up and the selection screen is not; otherwise the
  // selection screen is put away first.
  if (Visible() && !(selection_ && selection_->Visible())) return;
  if (selection_) selection_->HideForLogin();
  SetVisible(true);
}

void TFrmLogOn::ForgetSavedLogin() {
  savedAccount_.clear();
  savedPassword_.clear();
}

void TFrmLogOn::FieldKey(TA2Edit& field, std::uint16_t& key) {
  if (key == plat::vk::Escape) {
    key = 0;
    ResetFields(true);
    input_.SetFocusedControl(edId_);
  } else if (key == plat::vk::Return) {
    key = 0;
    // Return in the account field moves on to the password, and Return there tries to log in.
    if (&field == edId_) {
      input_.SetFocusedControl(edPass_);
    } else {
      PasswordEnter();
    }
  }
}

void TFrmLogOn::PasswordEnter() {
  const std::string& account = edId_->Text();
  const std::string& password = edPass_->Text();
  // An account needs at least 2 characters and a password at least 4, neither with a comma. With
  // "ab" and "123" the account passes and the password does not, so the focus goes to the password
  // field.
  const bool accountOk = account.size() > 1 && account.find(',') == std::string::npos;
  const bool passwordOk = password.size() > 3 && password.find(',') == std::string::npos;
  if (accountOk && passwordOk) {
    LoginClick();
  } else {
    input_.SetFocusedControl(accountOk ? edPass_ : edId_);
  }
}

void TFrmLogOn::ShowKeyboard(bool shown) {
  if (shown) {
    // A new position is drawn each time the password field is entered, so nothing may hold on to
    // earlier key coordinates.
    keyboardOrigin_ = {8 + host_.Random(287), 140 + host_.Random(11)};
  } else {
    // Without this the last key would still be highlighted when the keyboard is next shown.
    pressedKey_.clear();
  }
  keyboardShown_ = shown;
}

void TFrmLogOn::KeyboardPress(int x, int y, bool shift) {
  const std::string key = KeyboardKeyAt(x, y);
  if (key.empty()) return;
  // Handled before pressedKey_ is set, so Enter logs in without being highlighted or adding to the
  // text.
  if (key == "Enter") {
    LoginClick();
    return;
  }
  pressedKey_ = key;
  // Works on a copy of the text and changes its end, whatever the position of the caret. At
  // kMaxTyped characters further keys are ignored, but "<-" still works.
  std::string text = edPass_->Text();
  if (key == "<-") {
    if (!text.empty()) text.pop_back();
  } else if (static_cast<int>(text.size()) < kMaxTyped) {
    text += KeyboardKeyText(key, shift);
  }
  edPass_->SetText(text);
}

// While a connection is being made the fields cannot be typed into; they show it black.
void TFrmLogOn::PaintDisabledFields(TA2Image& surface) {
  for (const TA2Edit* e : {edId_, edPass_}) {
    if (!e->Enabled()) surface.FillRect(e->SurfaceRect(), 0);
  }
}

void TFrmLogOn::PaintKeyboard(TA2Image& surface) {
  if (!keyboardShown_) return;
  // Without the picture the labels are drawn all the same.
  if (const TA2Image* picture = view_->Get(kKeyboardPicture))
    surface.DrawImage(picture, keyboardOrigin_.x, keyboardOrigin_.y, true);
  for (const TKeyLabel& label : KeyLabels()) {
    const std::string key = label.key;
    const bool shiftKey = key == "Shift";
    // Both sides are unshifted names, so a pressed "3" is still found while its label reads "#".
    // The two Shift labels have no key area and follow shiftHeld_ instead.
    const bool pressed = key == pressedKey_ || (shiftKey && shiftHeld_);
    ATextOut(surface, keyboardOrigin_.x + label.x, keyboardOrigin_.y + label.y,
             pressed ? kPressedKeyColour : kKeyColour, KeyboardKeyText(key, shiftHeld_ && !shiftKey));
  }
}

// ---- what the connection shows -------------------------------------------------------------

void TFrmLogOn::ShowLoginInfo(const std::string& text) { SetLine(text); }

void TFrmLogOn::SetLoginInputEnabled(bool enabled) {
  edId_->SetEnabled(enabled);
  edPass_->SetEnabled(enabled);
  SetLoginButtonsEnabled(enabled);
}

// The exit button is left out, so the user can leave while a connection is being made.
void TFrmLogOn::SetLoginButtonsEnabled(bool enabled) {
  btnLogin_->SetEnabled(enabled);
  btnNewUser_->SetEnabled(enabled);
}

bool TFrmLogOn::SelectionVisible() const { return selection_ && selection_->Visible(); }

// Ends the automatic login but keeps the saved account and password, unlike ForgetReloginState, so
// a later change of server can use them.
void TFrmLogOn::MarkReloginFailed() {
  relogin_ = false;
  reloginFailed_ = true;
}

void TFrmLogOn::ShowSelectionInfo(const std::string& text) {
  if (selection_) selection_->SetInfo(text);
}

void TFrmLogOn::ForgetReloginState() {
  relogin_ = false;
  reloginRetried_ = false;
  reloginFailed_ = false;
  ForgetSavedLogin();
}

void TFrmLogOn::StopCardRequests() {
  if (selection_) selection_->ConnectionDropped();
}

// ---- login-phase dispatcher ----------------------------------------------------------------

bool TFrmLogOn::DispatchLoginPhase(std::span<const std::uint8_t> payload) {
  // Returns true for a message that was dealt with or ignored. False comes from a kind 5 message
  // that ends the session, or from the connection's own answer to a redirect.
  const auto m = MessageOfPayload(payload);
  if (m.empty()) return true;
  switch (m[0]) {
    case SM_WINDOW:
      OnWindowMessage(m);
      return true;
    case SM_MESSAGE:
      return OnInfoMessage(payload, m);
    case SM_CHARLIST:
      // A list that does not parse, or that arrives without a selection screen, is dropped.
      if (const auto list = TSmCharList::Parse(m); list && selection_) selection_->CharList(list->list);
      return true;
    case SM_CHARCARD:
      if (selection_) selection_->CardMessage(m);
      return true;
    case SM_CLOSE:
      if (const auto close = TSmClose::Parse(m)) CloseWithBox(net_text::kProductName, close->text);
      return true;
    case SM_REDIRECT:
      if (const auto redirect = TSmRedirect::Parse(m)) return connection_->Redirect(*redirect);
      return true;
    case SM_TRANSFER:
      if (const auto transfer = TSmTransfer::Parse(m)) connection_->Transfer(*transfer);
      return true;
    case SM_VERSION:
      if (const auto version = TSmVersion::Parse(m); version && version->kind == 1) {
        CloseWithBox(net_text::kVersionError,
                     std::string(net_text::kVisitPrefix) + homePage_ + net_text::kUpdateSuffix);
      }
      return true;
    default:
      // The game gets the whole payload rather than the message taken out of it.
      host_.DispatchToGame(payload);
      return true;
  }
}

void TFrmLogOn::OnWindowMessage(std::span<const std::uint8_t> m) {
  const auto w = TSmWindow::Parse(m);
  if (!w) return;
  if (w->kind == 1) {
    // During an automatic login the server's wish to show or hide this form is ignored, so the
    // user does not see it come and go.
    if (!relogin_) SetVisible(w->value != 0);
  } else if (w->kind == 3 && selection_) {
    if (w->value != 0) {
      // The selection screen opening proves the login was accepted, so the typed values become the
      // saved ones and the relogin flags are cleared. Value 0 instead leaves the selection screen
      // for the world.
      savedAccount_ = typedAccount_;
      savedPassword_ = typedPassword_;
      relogin_ = false;
      reloginRetried_ = false;
      reloginFailed_ = false;
      selection_->ShowSelection();
    } else {
      selection_->HideForWorld();
      host_.ShowCharacterWindow();
    }
  }
}

bool TFrmLogOn::OnInfoMessage(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> m) {
  const auto info = TSmMessage::Parse(m);
  if (!info) return true;
  // Without the bottom bar the player is not in the world yet, and kind 5 then ends the session;
  // false tells the caller so.
  if (info->kind == 5 && !host_.BottomBarVisible()) {
    EndFromServer();
    return false;
  }
  // Kind 5 in the world, and the kinds this screen does not show, belong to the game windows.
  if (info->kind == 3) {
    if (selection_) selection_->SetInfo(info->text);
  } else if (info->kind == 1) {
    // Set before LoginEnabled, because an automatic login started there replaces it with the
    // waiting text.
    SetLine(info->text);
    LoginEnabled();
  } else {
    host_.DispatchToGame(payload);
  }
  return true;
}

// Message 2 kind 1: the server opened the login screen, so the attempt has succeeded.
void TFrmLogOn::LoginEnabled() {
  connection_->LoginScreenEnabled();
  SetLoginInputEnabled(true);
  edId_->SetText({});
  edPass_->SetText({});
  if (Visible()) input_.SetFocusedControl(edId_);
  if (!relogin_) return;
  // The first time through, the saved login is sent, with relogin_ still set so that LoginClick
  // does not forget it. Coming here again means that attempt did not get in, so the saved login is
  // dropped and the user types one.
  if (!reloginRetried_) {
    reloginRetried_ = true;
    edId_->SetText(savedAccount_);
    edPass_->SetText(savedPassword_);
    LoginClick();
    return;
  }
  relogin_ = false;
  reloginRetried_ = false;
  ForgetSavedLogin();
  ShowLoginAgain();
}

// Both the saved and the typed login are wiped, so nothing can log in again by itself. The pump is
// stopped and the connection marked as closing before it is closed and the box appears.
void TFrmLogOn::EndFromServer() {
  relogin_ = false;
  reloginRetried_ = false;
  ForgetSavedLogin();
  typedAccount_.clear();
  typedPassword_.clear();
  listReceived_ = false;
  connection_->StopPump();
  connection_->SetClosing();
  connection_->SelfClose();
  host_.ShowBox(net_text::kProductName, Lookup(net_text::kConnectionEnded));
  host_.CloseMainForm();
}

void TFrmLogOn::CloseWithBox(const std::string& caption, const std::string& text) {
  host_.ShowBox(caption, text);
  connection_->SelfClose();
  // A short pause lets the box come up before the main form goes.
  if (closeTimer_ == 0) {
    closeTimer_ = loop_.AddTimer(100, [this] {
      // Switched off first so that the main form is closed once; the destructor removes the timer
      // itself.
      loop_.SetTimerEnabled(closeTimer_, false);
      host_.CloseMainForm();
    });
  }
}

}  // namespace client
