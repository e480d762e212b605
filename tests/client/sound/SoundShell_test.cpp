// The main form's sound: what it starts with, the server's names, the click of the login
// screens, the volumes kept across runs and the focus rule driven by the game window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "SoundFixtures.h"
#include "client/net/uServerMessages.h"
#include "client/shell/ClientMain.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellLoginHost.h"
#include "client/sound/SoundHandlers.h"
#include "client/windows/FSound.h"
#include "client/world/SafeFileName.h"
#include "platform/Window.h"

namespace {

using sound_test::Library;
using sound_test::Wave;

class SoundShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("wav/effect.nvw", Library({{"click.wav", Wave(4)}, {"hit.wav", Wave(6)}}));
    dir_.Write("wav/logon.wav", Wave(8));
    dir_.Write("wav/town.mp3", Wave(8));
    dir_.Write("secret.wav", Wave(8));
  }
  // The form takes ownership of the device and device_ only observes it, so Lines() may be used
  // only while the form from the latest call is alive. A further call points device_ at the new
  // form's device.
  std::unique_ptr<client::TFrmM> Main(bool active = true) {
    auto device = std::make_unique<plat::NullAudioDevice>();
    device_ = device.get();
    client::TFrmMSound sound;
    sound.loop = &loop_;
    sound.device = std::move(device);
    sound.active = active;
    return std::make_unique<client::TFrmM>(dir_.Dir().Path().string(), std::move(sound));
  }
  const std::vector<std::string>& Lines() const { return device_->GetLog().lines; }
  // Has to be called before Main(), because the volumes are expected to be in place as soon as the
  // form is built.
  void Ini(const std::string& text) {
    std::ofstream(dir_.Dir().File("ClientIni.ini"), std::ios::binary) << text;
  }

  sound_test::GameFolder dir_;
  plat::ManualClock clock_;
  plat::EventLoop loop_{&clock_};
  plat::NullAudioDevice* device_ = nullptr;
  client::TChatFilters filters_;
};

TEST_F(SoundShellTest, StartsTheLoginMusicAtTheStoredVolume) {
  Ini("[SOUND]\r\nBASEVOLUME=-1000\r\nEFFECTVOLUME=-3000\r\n");
  auto main = Main();
  EXPECT_EQ(main->Music().MusicVolume(), -1000);
  ASSERT_EQ(main->Music().Records().size(), 1u);
  EXPECT_EQ(main->Music().Records()[0].Player->Volume(), -1000);
  EXPECT_TRUE(main->Music().Records()[0].Player->Loop());
  // No ini value or message asks for this track: building the form is enough to load it and, with
  // an active window, to play it.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"load ./wav/logon.wav", "music play ./wav/logon.wav"}));
  EXPECT_EQ(main->WaveLib().Index().size(), 2u);
  main->PlayClick();
  EXPECT_EQ(Lines().back(), "play 1 volume -3000 pan 0");
}

TEST_F(SoundShellTest, AWindowInTheBackgroundLoadsTheMusicButWaits) {
  auto main = Main(false);
  // Without focus the log stops after the load line. The play line appears only once
  // ApplySoundFocus(true) is called.
  EXPECT_EQ(Lines(), std::vector<std::string>{"load ./wav/logon.wav"});
  main->ApplySoundFocus(true);
  EXPECT_EQ(Lines().back(), "music play ./wav/logon.wav");
  main->ApplySoundFocus(false);
  EXPECT_EQ(Lines().back(), "music pause ./wav/logon.wav");
}

TEST_F(SoundShellTest, ServerMusicAndEffects) {
  auto main = Main();
  main->PlayServerMusic("town.wav");
  EXPECT_EQ(Lines().back(), "music play ./wav/town.mp3");
  EXPECT_EQ(main->Music().Records().size(), 2u);  // the login music still plays
  main->PlayServerMusic("");
  EXPECT_TRUE(main->Music().Records().empty());

  // The pan comes from the two positions: 10 and 7 are three apart and give -1500. The volume is
  // the -2000 used when no ini file exists.
  main->PlayServerEffect("hit.wav", client::EffectPan(10, 7));
  EXPECT_EQ(Lines().back(), "play 1 volume -2000 pan -1500");
  main->ApplySoundFocus(false);
  // Ends the first play, so that the count staying at 1 is down to the lost focus and not to a
  // sound that is still running.
  device_->FinishAll();
  main->PlayServerEffect("hit.wav", 0);  // only while the application is active
  EXPECT_EQ(device_->GetLog().effectPlays, 1);
}

TEST_F(SoundShellTest, NamesFromTheServerThatAreNotPlainFileNamesPlayNothing) {
  auto main = Main();
  // Taken as a copy after the form is built, since the start already logs the login music. Only
  // lines added by the names below would make a difference.
  const auto before = Lines();
  const int buffers = device_->GetLog().buffersCreated;
  // Most of these point at the secret.wav that SetUp put beside the wav folder, so a name let
  // through could really play. The last holds a control character; its \x01 escape ends at the
  // dot, which is no hex digit.
  for (const char* name :
       {"../secret.wav", "..\\secret.wav", "a/b.wav", "/etc/hosts", "C:secret.wav", "..", "secret\x01.wav"}) {
    main->PlayServerMusic(name);
    main->PlayServerEffect(name, 0);
  }
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(device_->GetLog().buffersCreated, buffers);
  EXPECT_EQ(main->Music().Records().size(), 1u);
}

TEST_F(SoundShellTest, VolumesSetByTheKnobsAreReadAtTheNextStart) {
  {
    // The inner block ends the window and the first form before the second form is built, so the
    // volumes can only carry over through the ini file.
    auto main = Main();
    client::TFrmSound window(main->Music(), *main, {}, filters_);
    // The knob positions 80 and 114 fit 120 + volume / 50: -2000 gives 120 - 40 = 80 and -300
    // gives 120 - 6 = 114. By that rule -10000 would land at -80, but the knob stops at its left
    // end, 25.
    EXPECT_EQ(window.MusicKnob().Left, 80);  // no [SOUND] section: -2000 both
    EXPECT_EQ(window.EffectKnob().Left, 80);
    main->SetBaseVolume(-10000);  // what a knob moved fully left does
    main->SetEffectVolume(-300);
  }
  EXPECT_NE(dir_.Dir().Read("ClientIni.ini").find("BASEVOLUME=-10000\r\nEFFECTVOLUME=-300"),
            std::string::npos);
  // This form brings a new device, so the click below is logged there and shows that the stored
  // effect volume reaches playback as well as the knob.
  auto main = Main();
  EXPECT_EQ(main->Music().MusicVolume(), -10000);
  client::TFrmSound window(main->Music(), *main, {}, filters_);
  EXPECT_EQ(window.MusicKnob().Left, 25);
  EXPECT_EQ(window.EffectKnob().Left, 114);
  main->PlayClick();
  EXPECT_EQ(Lines().back(), "play 1 volume -300 pan 0");
}

TEST_F(SoundShellTest, TheLoginScreensClickThroughTheMainForm) {
  plat::NullWindow window;
  client::TClientForms forms;
  client::TGameWindows windows;
  // The forms object owns the form, and windows.main is a plain pointer to it, set when CreateAll
  // runs the factory. Everything that needs windows.main must come after that call.
  forms.SetFactory("TFrmM", [&] {
    auto frm = Main();
    windows.main = frm.get();
    return frm;
  });
  client::TMainForm mainForm(window, loop_, forms, windows, true);
  forms.CreateAll();
  client::TMessageRouter router;
  const client::TMainDispatcher dispatcher(router);
  client::TShellLoginHost host(mainForm, forms, windows, dispatcher, loop_);
  host.PlayClick();
  EXPECT_EQ(Lines().back(), "play 1 volume -2000 pan 0");
  // Destroys the form while windows and mainForm still exist; left to scope exit, forms would go
  // after them because it was declared first. The log is read before this, as the device belongs
  // to the form.
  forms.DestroyAll();
}

TEST_F(SoundShellTest, TheMusicMessageReachesTheMainFormsMusicThroughTheHandlerTable) {
  plat::NullWindow window;
  client::TClientForms forms;
  client::TGameWindows windows;
  forms.SetFactory("TFrmM", [&] {
    auto frm = Main();
    windows.main = frm.get();
    return frm;
  });
  client::TMainForm mainForm(window, loop_, forms, windows, true);
  forms.CreateAll();
  // Stops the test here if the factory was not run, since windows.main is dereferenced below.
  ASSERT_NE(windows.main, nullptr);
  client::TMessageRouter router;
  client::RegisterShellHandlers(router, mainForm);
  // Binds the handler to the music of the form just created, so it has to follow CreateAll. The
  // log hook is left empty, and the cut message below is dispatched without one.
  client::RegisterSoundHandlers(router, windows.main->Music(), {client::SafeDataFileName, {}});
  const client::TMainDispatcher dispatcher(router);
  // Puts the message length in front as two bytes, low byte first and not counting themselves: a
  // message of 300 bytes starts with 0x2C, 0x01.
  const auto payload = [](const std::vector<std::uint8_t>& m) {
    std::vector<std::uint8_t> p{static_cast<std::uint8_t>(m.size()),
                                static_cast<std::uint8_t>(m.size() >> 8)};
    p.insert(p.end(), m.begin(), m.end());
    return p;
  };
  dispatcher.Dispatch(payload(client::TSmMusic{"town.wav"}.Build()));
  EXPECT_EQ(Lines().back(), "music play ./wav/town.mp3");
  // A count running past the message is no music message at all.
  std::vector<std::uint8_t> cut = client::TSmMusic{"town.wav"}.Build();
  // Cut before payload() measures it, so the outer length is right and only the count inside the
  // message is wrong.
  cut.pop_back();
  dispatcher.Dispatch(payload(cut));
  client::TFrmM* frm = windows.main;
  // The login music and town.mp3; the cut message added nothing.
  EXPECT_EQ(frm->Music().Records().size(), 2u);
  dispatcher.Dispatch(payload(client::TSmMusic{""}.Build()));
  EXPECT_TRUE(frm->Music().Records().empty());
  forms.DestroyAll();
}

// The whole client with a window and a sound device that make no noise: the sound window is
// the real one, and the music follows the window's focus.
TEST(SoundClientTest, TheMusicFollowsTheGameWindow) {
  sound_test::GameFolder dir;
  dir.Write("wav/logon.wav", Wave(8));
  // GameFolder has already switched folders, so this is the temporary one. It is put back after
  // RunClient, and the destructor of dir then returns to the folder from before the test.
  const std::string cwd = plat::CurrentFolder();
  client::TStartup s;
  s.args = {"-windowed"};
  s.programFolder = dir.Dir().Path().string();
  plat::NullWindow* window = nullptr;
  // The client owns the window and the device made here. The plain pointers kept from both
  // factories are for use inside the callbacks during RunClient, not after it.
  s.makeWindow = [&](const plat::WindowOptions& o) {
    auto w = std::make_unique<plat::NullWindow>(o);
    window = w.get();
    return w;
  };
  plat::NullAudioDevice* device = nullptr;
  s.openAudio = [&]() -> std::unique_ptr<plat::AudioDevice> {
    auto d = std::make_unique<plat::NullAudioDevice>();
    device = d.get();
    return d;
  };
  client::TClientForms* forms = nullptr;
  // Only the intro is swapped for an empty shell. TFrmSound keeps its own factory, which the
  // dynamic_cast below confirms.
  s.setUpForms = [&](client::TClientForms& f) {
    forms = &f;
    f.SetFactory("TFrmIntro", [] { return std::make_unique<client::TFormShell>("TFrmIntro"); });
  };
  std::vector<std::string> seen;
  bool soundWindowReal = false;
  // Pushing an event does not change what the window reports about itself, so each step sets the
  // window's state first and then sends the matching event.
  const auto event = [&](plat::EventType t) {
    plat::Event e;
    e.type = t;
    window->PushEvent(e);
  };
  s.setUpMainForm = [&](client::TMainForm& main) {
    soundWindowReal = dynamic_cast<client::TFrmSound*>(forms->Find("TFrmSound")) != nullptr;
    int frame = 0;
    // The frame counter is captured by value and kept in the mutable lambda, because the local
    // variable is gone once setUpMainForm returns. The other captures refer to objects that
    // outlive the run.
    main.Steps().upkeep = [&, frame]() mutable {
      const auto& lines = device->GetLog().lines;
      // Acts on odd frames only, leaving a whole frame for the client to handle each event. Frame
      // 1 takes the focus away; frame 3 records the resulting pause and gives it back; frame 5
      // records the play and minimizes; frame 7 records the pause and restores; frame 9 records
      // the play and quits.
      switch (++frame) {
        case 1:
          window->SetFocus(false);
          event(plat::EventType::FocusLost);
          break;
        case 3:
          seen.push_back(lines.back());
          window->SetFocus(true);
          event(plat::EventType::FocusGained);
          break;
        case 5:
          seen.push_back(lines.back());
          window->SetMinimized(true);
          event(plat::EventType::Minimized);
          break;
        case 7:
          seen.push_back(lines.back());
          window->SetMinimized(false);
          event(plat::EventType::Restored);
          break;
        case 9:
          seen.push_back(lines.back());
          main.Quit().Request();
          break;
      }
    };
  };
  // Returns only after frame 9 has requested the quit, so seen is complete when it is compared
  // below.
  EXPECT_EQ(client::RunClient(s), 0);
  plat::SetCurrentFolder(cwd);
  EXPECT_TRUE(soundWindowReal);
  EXPECT_EQ(seen, (std::vector<std::string>{"music pause ./wav/logon.wav", "music play ./wav/logon.wav",
                                            "music pause ./wav/logon.wav", "music play ./wav/logon.wav"}));
}

}  // namespace
