// The running main dispatcher over a main form with a silent sound device, in a client folder
// one level below the test's own folder (so that what lies outside the client folder can be
// watched): every registration the client makes (shell, world, actors, chat, sound, the main
// form's codes and the windows' ways in), the requests recorded instead of sent.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/base/ClientForms.h"
#include "client/net/uMessageRouter.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/MainState.h"
#include "client/shell/ShellChat.h"
#include "client/shell/ShellWorld.h"
#include "client/sound/SoundHandlers.h"
#include "client/windows/ChatManager.h"
#include "client/windows/WindowEntries.h"
#include "client/world/SafeFileName.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/ProgramPath.h"
#include "platform/Window.h"
#include "tests/support/TempDir.h"

namespace shell_test {

class DispatchFixture : public ::testing::Test {
 protected:
  std::string ClientFolder() const { return root_.File("client"); }
  // A file of the client folder (relative names) or of the test's folder around it ("../x").
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path path = std::filesystem::path(ClientFolder()) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Start() {
    std::filesystem::create_directories(ClientFolder());
    cwd_ = plat::CurrentFolder();
    window_.SetDisplay({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    forms_.SetFactory("TFrmM", [this] {
      auto device = std::make_unique<plat::NullAudioDevice>();
      device_ = device.get();
      client::TFrmMSound sound;
      sound.loop = &loop_;
      sound.device = std::move(device);
      auto frm = std::make_unique<client::TFrmM>(ClientFolder(), std::move(sound));
      windows_.main = frm.get();
      return frm;
    });
    main_ = std::make_unique<client::TMainForm>(window_, loop_, forms_, windows_, true);
    forms_.CreateAll();
    main_->Show();
    loop_.RunOnce(0);
    ASSERT_NE(windows_.main, nullptr);
    main_->SetSendGate([this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    });
    client::TFrmM& frm = *windows_.main;
    client::RegisterShellHandlers(router_, *main_, &frm.CharList());
    client::WireWorld(*main_, frm, router_);
    client::WireChat(*main_, chat_, router_, chatHooks_);
    client::RegisterSoundHandlers(router_, frm.Music(), {client::SafeDataFileName, {}});
    client::WireMainCodes(router_, *main_, windows_, state_, entries_);
  }
  void Stop() {
    if (!main_) return;
    client::UnwireChat(*main_);
    client::UnwireWorld(*main_);
    forms_.DestroyAll();
    main_.reset();
    plat::SetCurrentFolder(cwd_);
  }
  void TearDown() override { Stop(); }
  void Frame() {
    clock_.Advance(30);
    loop_.RunOnce(0);
  }
  const std::vector<std::string>& SoundLines() const { return device_->GetLog().lines; }
  client::TFrmM& Frm() { return *windows_.main; }

  eontest::TempDir root_;
  std::string cwd_;
  plat::ManualClock clock_{1000};
  plat::EventLoop loop_{&clock_};
  plat::NullWindow window_;
  plat::NullAudioDevice* device_ = nullptr;
  client::TClientForms forms_;
  client::TGameWindows windows_;
  client::TChatManager chat_;
  client::TShellChatHooks chatHooks_;
  client::TMainState state_;
  client::TWindowEntries entries_;
  std::unique_ptr<client::TMainForm> main_;
  client::TMessageRouter router_;
  std::vector<std::vector<std::uint8_t>> sent_;
};

}  // namespace shell_test
