// What the login and selection screens need from the program around them: the game's message
// box, the main form, the other game windows and the sound. The shell implements it; tests
// give their own.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace client {

class TLoginHost {
 public:
  virtual ~TLoginHost() = default;

  // The game's message box (texts in code page 950).
  virtual void ShowBox(const std::string& caption, const std::string& text) = 0;
  // OK and Cancel; the answer arrives later, true for OK.
  virtual void AskOkCancel(const std::string& caption, const std::string& text,
                           std::function<void(bool ok)> answer) = 0;
  // Ends the client: the main form closes.
  virtual void CloseMainForm() = 0;
  virtual void StopFrameTimer() = 0;
  // The flag the next frame reads to close the main form.
  virtual void RequestQuit() = 0;

  virtual bool IntroVisible() const = 0;
  virtual bool BottomBarVisible() const = 0;
  virtual bool LoginScreenPresented() const = 0;
  // The world begins.
  virtual void ShowCharacterWindow() = 0;
  // The data version check: the first animation table holds action 51.
  virtual bool DataVersionOk() const = 0;

  // Every message the login phase does not handle, for the in-game dispatchers.
  virtual void DispatchToGame(std::span<const std::uint8_t> payload) = 0;
  // The login form owns the only connection; the rest of the game sends through this gate
  // while the form exists (null when it goes).
  virtual void SetSendGate(std::function<bool(std::span<const std::uint8_t>)> gate) { (void)gate; }

  virtual void PlayClick() = 0;
  virtual void OpenWebPage(const std::string& url) = 0;
  // [CLIENT] NAMEOFLEND of ClientIni.ini.
  virtual std::string RememberedServer(const std::string& def) const = 0;
  virtual void RememberServer(const std::string& name) = 0;
  // [FONT] FontName.
  virtual std::string FontName() const = 0;
  // The "birthplace-big5" switch: the creation screen's birthplace names are read as code
  // page 950 instead of through the game-text decoding.
  virtual bool BirthplaceBig5() const { return false; }
  // Code page 950 bytes to UTF-8, for the window caption.
  virtual void SetCaption(const std::string& gameText) = 0;

  virtual std::uint32_t GameTick() const = 0;  // hundredths of a second
  virtual std::uint32_t NowMs() const = 0;     // monotonic milliseconds
  // Random number below n (the on-screen keyboard's place).
  virtual int Random(int n) = 0;
};

}  // namespace client
