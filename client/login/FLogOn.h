// The login screen: account and password with the on-screen keyboard, the server chosen from
// the last run, the one connection for the whole run and the login-phase dispatcher that sees
// every message before the in-game dispatchers do.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "client/base/GameForm.h"
#include "client/login/LoginHost.h"
#include "client/net/uHostAddr.h"
#include "client/net/uLogOnConnection.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2ComboBox.h"
#include "client/ui/A2Edit.h"
#include "client/ui/A2Label.h"

namespace client {

class TFrmSelChar;
class TEtcNvzClass;

// The on-screen keyboard's key at a point relative to its origin: "0"-"9", "a"-"z", "<-",
// "Enter", or empty between keys and outside.
std::string KeyboardKeyAt(int x, int y);
// What a key types: its label, or with Shift the upper-case letter or the digit's symbol.
std::string KeyboardKeyText(const std::string& key, bool shift);
// The configured font face (game text in the configuration) as the font renderer takes it.
std::string LoginFontFace(const TLoginHost& host);

class TFrmLogOn final : public TGameForm, public TLoginPhaseDispatcher, private TLogOnScreens {
 public:
  static constexpr int kMaxTyped = 20;
  static constexpr int kMaxSent = 18;
  static constexpr int kKeyboardPicture = 24;

  // The loop and the host are not owned and outlive the form. Reads the server list and
  // "ect\view.nvz" from the current folder; the background comes from the bitmap pack.
  TFrmLogOn(plat::EventLoop& loop, TLoginHost& host, const std::string& serverList = "Line.nvz",
            TLogOnSettings settings = TLogOnSettings::Deployment());
  ~TFrmLogOn() override;

  void SetSelection(TFrmSelChar* selection) { selection_ = selection; }

  // TFormShell
  bool Input(const plat::Event& e) override;
  void FocusChanged(bool focused) override;
  // First activation: the data version check and the first connection.
  void Activated() override;

  // Every verified payload (u16 message length, message); false stops the pump for this tick.
  bool DispatchLoginPhase(std::span<const std::uint8_t> payload) override;

  void LoginClick();
  void NewUserClick();
  void ExitClick();
  // Focus on the account field when visible; with clear, both fields emptied.
  void ResetFields(bool clear);
  // From the selection screen: hides it and shows this form (unless only this one is shown).
  void ShowLoginAgain();
  // Another server by name; relogin logs in there with the saved account.
  void PickServer(const std::string& name, bool relogin = false);
  // F12 on the selection screen.
  void NextServer();

  bool Send(std::span<const std::uint8_t> message) { return connection_->Send(message); }
  TLogOnConnection& Connection() { return *connection_; }
  const THostAddressClass& Servers() const { return servers_; }
  int CurrentServerIndex() const { return servers_.IndexOf(currentServer_); }
  const std::string& CurrentServer() const { return currentServer_; }
  void ForgetCurrentServer() { currentServer_.clear(); }
  const std::string& ChooserText() const { return chooserText_; }
  bool ReloginInProgress() const { return relogin_; }
  bool ReloginFailed() const { return reloginFailed_; }
  bool HasSavedLogin() const { return !savedAccount_.empty(); }
  void ForgetSavedLogin();
  bool CharListReceived() const { return listReceived_; }
  void SetCharListReceived() { listReceived_ = true; }
  std::string TakeTransferCharacter() { return connection_->TakeTransferCharacter(); }

  TA2Edit& AccountField() { return *edId_; }
  TA2Edit& PasswordField() { return *edPass_; }
  TA2Button& LoginButton() { return *btnLogin_; }
  const std::string& InfoText() const { return pnInfo_->Caption(); }
  const std::string& Caption() const { return caption_; }
  bool KeyboardShown() const { return keyboardShown_; }
  plat::Point KeyboardOrigin() const { return keyboardOrigin_; }

 private:
  // TGameForm
  void Hidden() override { ShowKeyboard(false); }

  // TLogOnScreens
  void ShowLoginInfo(const std::string& text) override;
  void SetLoginInputEnabled(bool enabled) override;
  void SetLoginButtonsEnabled(bool enabled) override;
  bool LoginScreenPresented() const override { return host_.LoginScreenPresented(); }
  bool IntroVisible() const override { return host_.IntroVisible(); }
  bool SelectionVisible() const override;
  bool BottomBarVisible() const override { return host_.BottomBarVisible(); }
  bool ReloginUnderWayOrFailed() const override { return relogin_ || reloginFailed_; }
  void MarkReloginFailed() override;
  void ShowSelectionInfo(const std::string& text) override;
  void ForgetReloginState() override;
  void StopCardRequests() override;
  void ShowBox(const std::string& caption, const std::string& text) override { host_.ShowBox(caption, text); }
  void StopFrameTimer() override { host_.StopFrameTimer(); }
  void CloseMainForm() override { host_.CloseMainForm(); }

  void CreateControls();
  void LoadServers(const std::string& serverList);
  void ConnectFirst();
  void OnWindowMessage(std::span<const std::uint8_t> m);
  bool OnInfoMessage(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> m);
  void LoginEnabled();
  void EndFromServer();
  void CloseWithBox(const std::string& caption, const std::string& text);
  void FieldKey(TA2Edit& field, std::uint16_t& key);
  void PasswordEnter();
  void ShowKeyboard(bool shown);
  void KeyboardPress(int x, int y, bool shift);
  void PaintDisabledFields(TA2Image& surface);
  void PaintKeyboard(TA2Image& surface);
  void SetLine(const std::string& gameText) { pnInfo_->SetCaption(gameText); }

  plat::EventLoop& loop_;
  TLoginHost& host_;
  TFrmSelChar* selection_ = nullptr;
  THostAddressClass servers_;
  std::string homePage_;  // the same setting the connection's failure notice shows
  std::unique_ptr<TLogOnConnection> connection_;
  std::unique_ptr<TEtcNvzClass> view_;

  TA2Button* btnLogin_ = nullptr;
  TA2Button* btnNewUser_ = nullptr;
  TA2Button* btnExit_ = nullptr;
  TA2Label* pnInfo_ = nullptr;
  TA2Edit* edId_ = nullptr;
  TA2Edit* edPass_ = nullptr;
  TA2ComboBox* comboBox_ = nullptr;

  std::string caption_;
  std::string machineId_;
  std::string chooserText_;
  std::string currentServer_;
  std::string typedAccount_, typedPassword_;
  std::string savedAccount_, savedPassword_;
  bool relogin_ = false;
  bool reloginRetried_ = false;
  bool reloginFailed_ = false;
  bool listReceived_ = false;
  bool activated_ = false;
  plat::EventLoop::TimerId closeTimer_ = 0;

  bool keyboardShown_ = false;
  plat::Point keyboardOrigin_;
  std::string pressedKey_;
  bool shiftHeld_ = false;
};

}  // namespace client
