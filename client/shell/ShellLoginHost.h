// What the login and selection screens get from the shell: the game's message box, the main
// form, the other windows' visibility, the configuration and the clocks.
#pragma once
#include <memory>
#include <random>
#include <string>

#include "client/base/ClientForms.h"
#include "client/login/LoginHost.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellNoticeHost.h"

namespace client {

class TShellLoginHost final : public TLoginHost {
 public:
  // None is owned; all outlive the host. The windows' entries are read when used.
  TShellLoginHost(TMainForm& main, TClientForms& forms, const TGameWindows& windows,
                  const TMainDispatcher& dispatcher, plat::EventLoop& loop);

  void ShowBox(const std::string& caption, const std::string& text) override;
  void AskOkCancel(const std::string& caption, const std::string& text,
                   std::function<void(bool ok)> answer) override;
  void CloseMainForm() override { main_.Close(); }
  void StopFrameTimer() override { main_.StopFrameTimer(); }
  void RequestQuit() override { main_.Quit().Request(); }
  bool IntroVisible() const override { return Visible("TFrmIntro"); }
  bool BottomBarVisible() const override { return Visible("TFrmBottom"); }
  bool LoginScreenPresented() const override { return main_.LoginScreenPresented(); }
  void ShowCharacterWindow() override;
  bool DataVersionOk() const override;
  void DispatchToGame(std::span<const std::uint8_t> payload) override { dispatcher_.Dispatch(payload); }
  void SetSendGate(std::function<bool(std::span<const std::uint8_t>)> gate) override {
    main_.SetSendGate(std::move(gate));
  }
  void PlayClick() override;
  void OpenWebPage(const std::string& url) override;
  std::string RememberedServer(const std::string& def) const override;
  void RememberServer(const std::string& name) override;
  std::string FontName() const override;
  bool BirthplaceBig5() const override { return birthplaceBig5_; }
  void SetBirthplaceBig5(bool on) { birthplaceBig5_ = on; }
  // The login form's own caption; the main window keeps its per-frame caption.
  void SetCaption(const std::string& gameText) override { loginCaption_ = gameText; }
  std::uint32_t GameTick() const override;
  std::uint32_t NowMs() const override { return static_cast<std::uint32_t>(loop_.NowMs()); }
  int Random(int n) override;

  const std::string& LoginCaption() const { return loginCaption_; }

 private:
  bool Visible(const char* name) const;
  TClientConfig* Config() const;

  TMainForm& main_;
  TClientForms& forms_;
  const TGameWindows& windows_;
  const TMainDispatcher& dispatcher_;
  plat::EventLoop& loop_;
  std::string loginCaption_;
  bool birthplaceBig5_ = false;  // the "birthplace-big5" switch
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace client
