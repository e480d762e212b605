/*
 * Draws its own pictures for a small panel and connects two draggable knobs to the volumes and
 * five buttons to the chat filter flags. A knob's left edge is the volume in another scale:
 * VolumeToSlider places it at the start, and SliderToVolume turns it back while it is dragged. A
 * drag runs through KnobDown, KnobMove and KnobUp, which share one TKnobDrag per knob; moves
 * change the volume in use and the release writes it. A button click flips a flag in the shared
 * filters and then redraws that button.
 */
#include "client/windows/FSound.h"

#include <algorithm>

namespace client {
namespace {

constexpr std::uint16_t kTrack = MakeRGB555(9, 9, 11);
constexpr std::uint16_t kFrame = MakeRGB555(6, 6, 8);
constexpr std::uint16_t kCaption = MakeRGB555(28, 28, 28);

struct TSwitchPlace {
  const char* name;
  const char* caption;
  int left, top;
};
// CreateControls casts the index to TSwitch, so these rows must stay in the order of that enum.
// The second column starts at 75, which is 15 plus the switch width of 60.
constexpr std::array<TSwitchPlace, TFrmSound::kSwitchCount> kSwitches = {{
    {"BtnOutcry", "Shout", 15, 102},
    {"BtnGuild", "Guild", 75, 102},
    {"BtnNotice", "Notice", 15, 126},
    {"BtnNormal", "Normal", 75, 126},
    {"A2Button1", "Faction", 15, 150},
}};

// Right and bottom of a rectangle are exclusive. The dark edges are drawn last and so take the top
// right and bottom left corners, which they share with the light ones.
std::unique_ptr<TA2Image> Box(int w, int h, std::uint16_t fill, std::uint16_t light, std::uint16_t dark) {
  auto img = std::make_unique<TA2Image>(w, h);
  img->Clear(fill);
  img->FillRect({0, 0, w, 1}, light);
  img->FillRect({0, 0, 1, h}, light);
  img->FillRect({0, h - 1, w, h}, dark);
  img->FillRect({w - 1, 0, w, h}, dark);
  return img;
}

std::unique_ptr<TA2Image> Background() {
  auto img = std::make_unique<TA2Image>(TFrmSound::kWidth, TFrmSound::kHeight);
  img->Clear(MakeRGB555(1, 1, 1));
  img->FillRect({0, 0, TFrmSound::kWidth, 1}, kFrame);
  img->FillRect({0, TFrmSound::kHeight - 1, TFrmSound::kWidth, TFrmSound::kHeight}, kFrame);
  img->FillRect({0, 0, 1, TFrmSound::kHeight}, kFrame);
  img->FillRect({TFrmSound::kWidth - 1, 0, TFrmSound::kWidth, TFrmSound::kHeight}, kFrame);
  // The knobs' tracks; a knob's left edge moves from 25 to 125 minus its width.
  for (const int top : {TFrmSound::kMusicKnobTop, TFrmSound::kEffectKnobTop})
    img->FillRect({TFrmSound::kTrackLeft, top + 8, TFrmSound::kTrackRight, top + 11}, kTrack);
  return img;
}

std::unique_ptr<TA2Image> Copy(const TA2Image& source) {
  auto img = std::make_unique<TA2Image>();
  img->Assign(source);
  return img;
}

}  // namespace

// The limits map to 25 and 118. The division drops the remainder: -1234 gives -24 + 120 = 96, and
// 96 turns back into -1200, so a volume survives the round trip only in steps of 50.
int VolumeToSlider(int volume) { return std::clamp(volume, -4750, -100) / 50 + 120; }

int SliderToVolume(int left) {
  // Position 60 gives -3000. Position 25 gives exactly -4750 and counts as silent, 118 gives -100
  // and counts as full.
  const int v = (left - 120) * 50;
  if (v <= -4750) return plat::kVolumeSilent;
  if (v >= -100) return plat::kVolumeFull;
  return v;
}

TFrmSound::TFrmSound(TBaseSound& music, TSoundVolumes& volumes, std::function<std::uint32_t()> clock,
                     TChatFilters& filters)
    : TGameForm("TFrmSound", std::move(clock)), music_(music), volumes_(volumes), filters_(filters) {
  form_.Left = kLeft;
  form_.Top = kTop;
  form_.Width = kWidth;
  form_.Height = kHeight;
  form_.Color = 0;
  form_.TransParent = false;
  form_.Loaded();
  CreateControls();
}

TFrmSound::~TFrmSound() = default;

// The order matters: AddKnob takes its picture from imgTempB_, and ShowSwitch reads switchDown_,
// onPictures_ and switches_, so these must be set before the calls that use them.
void TFrmSound::CreateControls() {
  a2ImageExA2_ = form_.Add<TA2ImageExA>();
  a2ImageExA2_->Name = "A2ImageExA2";
  a2ImageExA2_->SetBounds(0, 0, kWidth, kHeight);
  a2ImageExA2_->SetPicture(Background());
  a2ImageExA2_->OnMouseDown = [this](TA2Control&, plat::MouseButton, std::uint8_t, int, int) {
    if (OnBringToFront) OnBringToFront();
  };

  // The knob's two pictures live in hidden images, as the window was designed.
  imgTempB_ = AddHiddenKnobPicture("imgtempb", Box(kKnobWidth, kKnobHeight, MakeRGB555(20, 20, 22),
                                                   MakeRGB555(29, 29, 29), MakeRGB555(10, 10, 10)));
  imgBaseDown_ = AddHiddenKnobPicture("Imgbasedown", Box(kKnobWidth, kKnobHeight, MakeRGB555(28, 25, 10),
                                                         MakeRGB555(31, 30, 20), MakeRGB555(14, 12, 4)));

  imgBaseUp_ = AddKnob(kMusicKnobTop, true);
  imgBaseUp_->Name = "Imgbaseup";
  imgEffectUp_ = AddKnob(kEffectKnobTop, false);
  imgEffectUp_->Name = "ImgEffectup";

  switchDown_ =
      Box(kSwitchWidth, kSwitchHeight, MakeRGB555(5, 5, 6), MakeRGB555(10, 10, 11), MakeRGB555(2, 2, 2));
  for (int i = 0; i < kSwitchCount; ++i) {
    const auto s = static_cast<TSwitch>(i);
    auto* on = form_.Add<TA2ImageExA>();
    on->SetBounds(0, 0, kSwitchWidth, kSwitchHeight);
    on->SetPicture(
        Box(kSwitchWidth, kSwitchHeight, MakeRGB555(5, 13, 7), MakeRGB555(12, 24, 14), MakeRGB555(2, 6, 3)));
    on->SetVisible(false);
    onPictures_[i] = on;
    auto* b = form_.Add<TA2Button>();
    b->Name = kSwitches[i].name;
    b->SetCaption(kSwitches[i].caption);
    b->Alignment = TAlignment::taCenter;
    b->Layout = TTextLayout::tlCenter;
    b->FontColor = kCaption;
    b->FontSelColor = MakeRGB555(31, 31, 16);
    b->SetDownImage(Copy(*switchDown_));
    b->SetBounds(kSwitches[i].left, kSwitches[i].top, kSwitchWidth, kSwitchHeight);
    // s is captured by value, so each button keeps its own switch after the loop has moved on.
    b->OnClick = [this, s](TA2Control&) { SwitchClick(s); };
    switches_[i] = b;
    ShowSwitch(s);
  }
}

TA2ImageExA* TFrmSound::AddHiddenKnobPicture(const char* name, std::unique_ptr<TA2Image> picture) {
  TA2ImageExA* image = form_.Add<TA2ImageExA>();
  image->Name = name;
  image->SetBounds(0, 0, kKnobWidth, kKnobHeight);
  image->SetPicture(std::move(picture));
  image->SetVisible(false);
  return image;
}

TA2ImageExA* TFrmSound::AddKnob(int top, bool music) {
  auto* knob = form_.Add<TA2ImageExA>();
  int left = VolumeToSlider(music ? volumes_.BaseVolume() : volumes_.EffectVolume());
  if (left <= kTrackLeft) left = kTrackLeft;
  if (left > kTrackRight - 1) left = kTrackRight - kKnobWidth;
  knob->SetBounds(left, top, kKnobWidth, kKnobHeight);
  knob->SetImageBack(imgTempB_->ImageBack());
  // The handlers run long after this function has returned. Capturing drag by reference still
  // works because it is bound to a member of the window, not to a local.
  TKnobDrag& drag = music ? musicDrag_ : effectDrag_;
  knob->OnMouseDown = [this, knob, &drag](TA2Control&, plat::MouseButton button, std::uint8_t, int x, int) {
    if (button == plat::MouseButton::Left) KnobDown(*knob, drag, x);
  };
  knob->OnMouseMove = [this, knob, &drag, music](TA2Control&, std::uint8_t, int x, int) {
    KnobMove(*knob, drag, x, music);
  };
  knob->OnMouseUp = [this, knob, &drag, music](TA2Control&, plat::MouseButton button, std::uint8_t, int,
                                               int) {
    if (button == plat::MouseButton::Left) KnobUp(*knob, drag, music);
  };
  return knob;
}

void TFrmSound::KnobDown(TA2ImageExA& knob, TKnobDrag& drag, int x) {
  drag.pressed = true;
  // Remembers where inside the knob it was grabbed, so that the knob does not jump to the mouse on
  // the first move.
  drag.pressX = x;
  knob.SetImageBack(imgBaseDown_->ImageBack());
}

void TFrmSound::KnobMove(TA2ImageExA& knob, TKnobDrag& drag, int x, bool music) {
  if (!drag.pressed) return;
  // x is relative to the knob, which moves with it: the difference is the mouse's movement.
  const int left = std::clamp(knob.Left + x - drag.pressX, kTrackLeft, kTrackRight - knob.Width);
  if (left == knob.Left) return;
  knob.Left = left;
  const int volume = SliderToVolume(left);
  // The music volume goes to the stored value and also to the music object; the effect volume goes
  // to the stored value alone.
  if (music) {
    volumes_.SetBaseVolume(volume);
    music_.SetMusicVolume(volume);
  } else {
    volumes_.SetEffectVolume(volume);
  }
}

void TFrmSound::KnobUp(TA2ImageExA& knob, TKnobDrag& drag, bool music) {
  // A release without a press on this knob must not write anything. The write waits for the
  // release, so a drag causes one write and not one per move.
  if (!drag.pressed) return;
  drag.pressed = false;
  knob.SetImageBack(imgTempB_->ImageBack());
  const int volume = SliderToVolume(knob.Left);
  if (music)
    volumes_.WriteBaseVolume(volume);
  else
    volumes_.WriteEffectVolume(volume);
}

void TFrmSound::SwitchClick(TSwitch s) {
  TChatFilters& f = filters_;
  // The pointers lead into the shared filters, so whoever reads those sees the flip at once. The
  // order must match TSwitch, here and in ShowSwitch.
  bool* flags[kSwitchCount] = {&f.ChatFilterOutcry, &f.ChatFilterGuild, &f.ChatFilterNotice,
                               &f.ChatFilterNormal, &f.ChatFilterFaction};
  *flags[s] = !*flags[s];
  ShowSwitch(s);
}

void TFrmSound::ShowSwitch(TSwitch s) {
  const TChatFilters& f = filters_;
  const bool on[kSwitchCount] = {f.ChatFilterOutcry, f.ChatFilterGuild, f.ChatFilterNotice,
                                 f.ChatFilterNormal, f.ChatFilterFaction};
  TA2Button& b = *switches_[s];
  // Off shows the button's down picture, on its own "on" picture.
  b.SetUpImage(Copy(on[s] ? *onPictures_[s]->ImageBack() : *switchDown_));
}

}  // namespace client
