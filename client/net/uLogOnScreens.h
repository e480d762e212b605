// What the connection needs from the screens around it. The login form implements these;
// the connection itself knows no window.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace client {

class TLogOnScreens {
 public:
  virtual ~TLogOnScreens() = default;

  // The login screen's information line (code page text, already replaced).
  virtual void ShowLoginInfo(const std::string& text) = 0;
  // Account and password fields (black background) with the login and new-account buttons.
  virtual void SetLoginInputEnabled(bool enabled) = 0;
  // Only the login and new-account buttons.
  virtual void SetLoginButtonsEnabled(bool enabled) = 0;
  virtual bool LoginScreenPresented() const = 0;
  virtual bool IntroVisible() const = 0;
  virtual bool SelectionVisible() const = 0;
  virtual bool BottomBarVisible() const = 0;

  // Re-login to another server from the selection screen.
  virtual bool ReloginUnderWayOrFailed() const = 0;
  // Marks the re-login failed and drops the avatar fetches.
  virtual void MarkReloginFailed() = 0;
  virtual void ShowSelectionInfo(const std::string& text) = 0;
  // The connection dropped on the selection screen: forget the re-login and the saved
  // account and password, drop the avatar fetches.
  virtual void ForgetReloginState() = 0;
  // The selection screen's card requests and their retry timer.
  virtual void StopCardRequests() = 0;

  virtual void ShowBox(const std::string& caption, const std::string& text) = 0;
  virtual void StopFrameTimer() = 0;
  // Ends the client.
  virtual void CloseMainForm() = 0;
};

// The login-phase dispatcher: gets each verified payload (u16 message length, message);
// false stops the queue pump for this tick.
class TLoginPhaseDispatcher {
 public:
  virtual ~TLoginPhaseDispatcher() = default;
  virtual bool DispatchLoginPhase(std::span<const std::uint8_t> payload) = 0;
};

}  // namespace client
