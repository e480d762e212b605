/*
 * Drives the sound window with made-up mouse events and checks what reaches its neighbours: the
 * music player, the stored volumes and the chat filters. The fixture owns these neighbours and
 * Make builds a visible form over them; Drag or a click lambda then sends move, press and release
 * through Input. A volume goes through two stages, set while the knob moves and written on
 * release. Switches flip flags in a TChatFilters that the tests read back directly.
 */
#include "client/windows/FSound.h"

#include <gtest/gtest.h>

#include "client/windows/ChatManager.h"
#include "platform/Clock.h"

namespace {

using plat::Event;
using plat::EventType;

// Stands in for the volume store. Both Set and Write change the value, but a Write also leaves a
// line in writes, so a test can tell a passing change from a saved one and check the order of
// saves.
class Volumes final : public client::TSoundVolumes {
 public:
  int BaseVolume() const override { return base; }
  int EffectVolume() const override { return effect; }
  void SetBaseVolume(int v) override { base = v; }
  void SetEffectVolume(int v) override { effect = v; }
  void WriteBaseVolume(int v) override {
    base = v;
    writes.push_back("BASEVOLUME=" + std::to_string(v));
  }
  void WriteEffectVolume(int v) override {
    effect = v;
    writes.push_back("EFFECTVOLUME=" + std::to_string(v));
  }
  int base = -2000, effect = -2000;
  std::vector<std::string> writes;
};

Event Mouse(EventType type, int x, int y) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = type == EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left;
  return e;
}

// The pairs follow slider = volume / 50 + 120, held between 25 and 118, and back volume = (slider
// - 120) * 50. For example -4700 / 50 is -94, which gives 26, and 26 gives -4700 again. The ends
// are special: 25 and below mean -10000, and 118 and above mean 0, where the formula would give
// -100 for 118.
TEST(SliderMappingTest, VolumeToSliderAndBack) {
  struct Case {
    int volume, slider;
  } const toSlider[] = {{-2000, 80}, {-4750, 25}, {-10000, 25}, {-100, 118},
                        {0, 118},    {500, 118},  {-2025, 80},  // -40.5 truncates toward zero
                        {-2075, 79}, {-4700, 26}};
  for (const Case& c : toSlider) EXPECT_EQ(client::VolumeToSlider(c.volume), c.slider) << c.volume;
  struct Back {
    int left, volume;
  } const toVolume[] = {{25, -10000}, {26, -4700}, {114, -300},
                        {80, -2000},  {117, -150}, {118, 0},  // -100 and above are full volume
                        {119, 0},     {24, -10000}};
  for (const Back& c : toVolume) EXPECT_EQ(client::SliderToVolume(c.left), c.volume) << c.left;
}

// Members are destroyed in reverse order, so device_ stands before music_, which is given its
// address. Forms made in a test are local and end before all of these.
class TFrmSoundTest : public ::testing::Test {
 protected:
  std::unique_ptr<client::TFrmSound> Make() {
    auto f = std::make_unique<client::TFrmSound>(
        music_, volumes_, [this] { return ms_; }, filters_);
    f->SetVisible(true);
    return f;
  }
  // Presses the knob at its middle, moves by dx in steps and releases.
  void Drag(client::TFrmSound& f, client::TA2ImageExA& knob, int dx, bool release = true) {
    int x = client::TFrmSound::kLeft + knob.Left + 5;
    const int y = client::TFrmSound::kTop + knob.Top + 9;
    f.Input(Mouse(EventType::MouseMove, x, y));
    f.Input(Mouse(EventType::MouseDown, x, y));
    const int step = dx < 0 ? -7 : 7;
    for (int moved = 0; moved != dx;) {
      // The last step takes what is left, so the sum hits dx exactly and the loop ends: -20 is
      // sent as -7, -7, -6. With dx 0 no move follows the press.
      const int d = std::abs(dx - moved) < 7 ? dx - moved : step;
      moved += d;
      x += d;
      f.Input(Mouse(EventType::MouseMove, x, y));
    }
    // Without the release the button stays held, which lets a test look at the state in the middle
    // of a drag.
    if (release) f.Input(Mouse(EventType::MouseUp, x, y));
  }
  plat::NullAudioDevice device_;
  client::TBaseSound music_{&device_, nullptr};
  Volumes volumes_;
  std::uint32_t ms_ = 1000;
  client::TChatFilters filters_;
};

TEST_F(TFrmSoundTest, KnobsStartAtTheirVolumes) {
  struct Case {
    int base, effect, baseLeft, effectLeft;
  } const cases[] = {{-2000, -2000, 80, 80}, {-10000, 0, 25, 118}, {-4750, -300, 25, 114}};
  for (const Case& c : cases) {
    // The stored values are set before Make, since the knobs take their places from them: -300 /
    // 50 + 120 is 114, and 0 gives 120, held to 118.
    volumes_.base = c.base;
    volumes_.effect = c.effect;
    auto f = Make();
    EXPECT_EQ(f->MusicKnob().Left, c.baseLeft);
    EXPECT_EQ(f->EffectKnob().Left, c.effectLeft);
    EXPECT_EQ(f->MusicKnob().Top, 32);
    EXPECT_EQ(f->EffectKnob().Top, 73);
  }
  auto f = Make();
  EXPECT_EQ(f->Bounds(), (plat::Rect{0, 14, 148, 187}));
  EXPECT_EQ(f->Name(), "TFrmSound");
}

TEST_F(TFrmSoundTest, TheMusicKnobSetsTheVolumeAsItMovesAndWritesOnRelease) {
  music_.PlayMusic("none.wav", true);  // a player to see the volume on
  auto f = Make();
  Drag(*f, f->MusicKnob(), -20, false);
  EXPECT_EQ(f->MusicKnob().Left, 60);
  // The knob went from 80 to 60, and (60 - 120) * 50 is -3000.
  EXPECT_EQ(music_.MusicVolume(), -3000);
  EXPECT_EQ(music_.Records()[0].Player->Volume(), -3000);
  EXPECT_EQ(volumes_.base, -3000);
  EXPECT_TRUE(volumes_.writes.empty());
  // While held the knob shows the pressed picture.
  ASSERT_NE(f->MusicKnob().ImageBack(), nullptr);
  EXPECT_EQ(f->MusicKnob().ImageBack()->Pixel(5, 9), f->KnobPressedPicture().Pixel(5, 9));
  // Without this the two picture checks could pass with the knob never changing its look.
  EXPECT_NE(f->KnobPressedPicture().Pixel(5, 9), f->KnobNormalPicture().Pixel(5, 9));
  // The release comes far from the knob and must still end the drag and save the volume.
  f->Input(Mouse(EventType::MouseUp, 0, 0));
  EXPECT_EQ(volumes_.writes, std::vector<std::string>{"BASEVOLUME=-3000"});
  EXPECT_EQ(f->MusicKnob().ImageBack()->Pixel(5, 9), f->KnobNormalPicture().Pixel(5, 9));

  // Fully left silences; fully right stops at 125 minus the knob's width.
  Drag(*f, f->MusicKnob(), -200);
  EXPECT_EQ(f->MusicKnob().Left, 25);
  EXPECT_EQ(music_.MusicVolume(), -10000);
  Drag(*f, f->MusicKnob(), 300);
  // The drag stops at 114 and so at -300, although a stored volume of 0 shows the knob at 118.
  EXPECT_EQ(f->MusicKnob().Left, 114);
  EXPECT_EQ(music_.MusicVolume(), -300);
  EXPECT_EQ(volumes_.writes,
            (std::vector<std::string>{"BASEVOLUME=-3000", "BASEVOLUME=-10000", "BASEVOLUME=-300"}));
}

TEST_F(TFrmSoundTest, TheEffectKnobOnlyStoresItsVolumeUntilReleased) {
  // Gives the music a known volume, so the later check shows that the effect drag left it alone.
  music_.SetMusicVolume(-2000);
  auto f = Make();
  Drag(*f, f->EffectKnob(), 14, false);
  EXPECT_EQ(f->EffectKnob().Left, 94);
  EXPECT_EQ(volumes_.effect, -1300);
  EXPECT_EQ(music_.MusicVolume(), -2000);
  EXPECT_TRUE(volumes_.writes.empty());
  f->Input(Mouse(EventType::MouseUp, 0, 0));
  EXPECT_EQ(volumes_.writes, std::vector<std::string>{"EFFECTVOLUME=-1300"});
  // Moving without a press does nothing.
  f->Input(Mouse(EventType::MouseMove, 100, 14 + 80));
  // The move before this one lands on the knob, which starts at 94, so a drag still in progress
  // would carry it left.
  f->Input(Mouse(EventType::MouseMove, 40, 14 + 80));
  EXPECT_EQ(f->EffectKnob().Left, 94);
}

TEST_F(TFrmSoundTest, SwitchesToggleTheChatFiltersAndTheirPictures) {
  auto f = Make();
  using S = client::TFrmSound;
  // Paints the whole form onto an empty screen and reads one pixel inside the switch, so the check
  // covers what is displayed and not just the flag.
  const auto shown = [&](S::TSwitch s) {
    client::TA2Image screen(640, 480);
    f->Paint(screen);
    const auto& b = f->Switch(s);
    return screen.Pixel(S::kLeft + b.Left + 2, S::kTop + b.Top + 2);
  };
  const auto click = [&](S::TSwitch s) {
    const auto& b = f->Switch(s);
    const int x = S::kLeft + b.Left + 3, y = S::kTop + b.Top + 3;
    f->Input(Mouse(EventType::MouseMove, x, y));
    f->Input(Mouse(EventType::MouseDown, x, y));
    f->Input(Mouse(EventType::MouseUp, x, y));
  };
  struct Case {
    S::TSwitch s;
    bool client::TChatFilters::*flag;
  } const cases[] = {{S::swOutcry, &client::TChatFilters::ChatFilterOutcry},
                     {S::swGuild, &client::TChatFilters::ChatFilterGuild},
                     {S::swNotice, &client::TChatFilters::ChatFilterNotice},
                     {S::swNormal, &client::TChatFilters::ChatFilterNormal},
                     {S::swFaction, &client::TChatFilters::ChatFilterFaction}};
  const std::uint16_t on = f->SwitchOnPicture(S::swOutcry).Pixel(2, 2);
  const std::uint16_t off = f->SwitchDownPicture().Pixel(2, 2);
  // The colours must differ, or shown could not tell the two states apart.
  ASSERT_NE(on, off);
  for (const Case& c : cases) {
    EXPECT_TRUE(filters_.*c.flag);
    EXPECT_EQ(shown(c.s), on);
    click(c.s);
    EXPECT_FALSE(filters_.*c.flag);
    EXPECT_EQ(shown(c.s), off);
    click(c.s);
    EXPECT_TRUE(filters_.*c.flag);
    EXPECT_EQ(shown(c.s), on);
  }
  click(S::swGuild);
  const client::TChatFilters& now = filters_;
  EXPECT_TRUE(now.ChatFilterOutcry && now.ChatFilterNotice && now.ChatFilterNormal && now.ChatFilterFaction);
  EXPECT_FALSE(now.ChatFilterGuild);
}

TEST_F(TFrmSoundTest, SwitchesDriveTheChatManagersFilters) {
  client::TChatManager chat;
  client::TFrmSound f(
      music_, volumes_, [this] { return ms_; }, chat.Filters());
  f.SetVisible(true);
  using S = client::TFrmSound;
  const auto click = [&](S::TSwitch s) {
    const auto& b = f.Switch(s);
    const int x = S::kLeft + b.Left + 3, y = S::kTop + b.Top + 3;
    f.Input(Mouse(EventType::MouseMove, x, y));
    f.Input(Mouse(EventType::MouseDown, x, y));
    f.Input(Mouse(EventType::MouseUp, x, y));
  };
  click(S::swGuild);
  click(S::swNotice);
  EXPECT_FALSE(chat.Filters().ChatFilterGuild);
  EXPECT_TRUE(filters_.ChatFilterGuild);  // other switches stay apart
  chat.AddChatLines("<Guild> news", 1, 0);
  chat.AddChatLines("Server news", 1, 0x4210);
  chat.AddChatLines("[Ann] shout", 1, 0);
  // Guild and notice are off, so two of the three lines are dropped and the shout is left.
  ASSERT_EQ(chat.Lines().size(), 1u);
  EXPECT_EQ(chat.Lines()[0].Text, "[Ann] shout");
  click(S::swGuild);
  chat.AddChatLines("<Guild> more", 1, 0);
  EXPECT_EQ(chat.Lines().back().Text, "<Guild> more");
}

TEST_F(TFrmSoundTest, APressOnThePictureBringsTheWindowToTheFront) {
  auto f = Make();
  int raised = 0;
  f->OnBringToFront = [&] { ++raised; };
  // Window point (140, 10) lies above both knobs, whose tops are at 32 and 73.
  f->Input(Mouse(EventType::MouseDown, 140, 14 + 10));
  f->Input(Mouse(EventType::MouseUp, 140, 14 + 10));
  EXPECT_EQ(raised, 1);
  Drag(*f, f->MusicKnob(), 0);  // a knob is not the picture
  EXPECT_EQ(raised, 1);
}

}  // namespace
