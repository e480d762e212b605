// The sound window: two knobs for the music and effect volumes and the five switches that
// filter the chat history. 148 x 187 at 0, 14 of the game picture, hidden until the bottom
// bar shows it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/base/GameForm.h"
#include "client/sound/uSoundManager.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2Gauge.h"
#include "client/windows/ChatFilters.h"

namespace client {

// Knob position for a volume: limited to -4750 ... -100, divided by 50 toward zero, plus 120.
int VolumeToSlider(int volume);
// Volume for a knob position: (left - 120) * 50, -10000 at -4750 and below, 0 at -100 and above.
int SliderToVolume(int left);

// The two volumes as the sound window changes them; the main form keeps them in ClientIni.ini.
class TSoundVolumes {
 public:
  virtual ~TSoundVolumes() = default;
  virtual int BaseVolume() const = 0;
  virtual int EffectVolume() const = 0;
  // While a knob moves: the value in use.
  virtual void SetBaseVolume(int volume) = 0;
  virtual void SetEffectVolume(int volume) = 0;
  // When a knob is released: the value in use, written to the file.
  virtual void WriteBaseVolume(int volume) = 0;
  virtual void WriteEffectVolume(int volume) = 0;
};

class TFrmSound final : public TGameForm {
 public:
  static constexpr int kLeft = 0, kTop = 14, kWidth = 148, kHeight = 187;
  static constexpr int kKnobWidth = 11, kKnobHeight = 19;
  static constexpr int kTrackLeft = 25, kTrackRight = 125;
  static constexpr int kMusicKnobTop = 32, kEffectKnobTop = 73;
  static constexpr int kSwitchWidth = 60, kSwitchHeight = 21;
  enum TSwitch { swOutcry, swGuild, swNotice, swNormal, swFaction, kSwitchCount };

  // None is owned; all outlive the window. clock gives monotonic milliseconds (empty: none).
  // filters are the switches the chat history reads (the chat manager's).
  TFrmSound(TBaseSound& music, TSoundVolumes& volumes, std::function<std::uint32_t()> clock,
            TChatFilters& filters);
  ~TFrmSound() override;

  // A press on the window's picture: the main form brings it to the front of the game windows.
  std::function<void()> OnBringToFront;

  TA2ImageExA& MusicKnob() { return *imgBaseUp_; }
  TA2ImageExA& EffectKnob() { return *imgEffectUp_; }
  TA2Button& Switch(TSwitch s) { return *switches_[s]; }
  // The switch's "on" picture and the pressed knob's picture, for checks of what is shown.
  const TA2Image& SwitchOnPicture(TSwitch s) const { return *onPictures_[s]->ImageBack(); }
  const TA2Image& KnobPressedPicture() const { return *imgBaseDown_->ImageBack(); }
  const TA2Image& KnobNormalPicture() const { return *imgTempB_->ImageBack(); }
  const TA2Image& SwitchDownPicture() const { return *switchDown_; }

 private:
  struct TKnobDrag {
    bool pressed = false;
    int pressX = 0;
  };
  void CreateControls();
  TA2ImageExA* AddKnob(int top, bool music);
  TA2ImageExA* AddHiddenKnobPicture(const char* name, std::unique_ptr<TA2Image> picture);
  void KnobDown(TA2ImageExA& knob, TKnobDrag& drag, int x);
  void KnobMove(TA2ImageExA& knob, TKnobDrag& drag, int x, bool music);
  void KnobUp(TA2ImageExA& knob, TKnobDrag& drag, bool music);
  void SwitchClick(TSwitch s);
  void ShowSwitch(TSwitch s);

  TBaseSound& music_;
  TSoundVolumes& volumes_;
  TChatFilters& filters_;
  TA2ImageExA* a2ImageExA2_ = nullptr;
  TA2ImageExA* imgBaseUp_ = nullptr;
  TA2ImageExA* imgEffectUp_ = nullptr;
  TA2ImageExA* imgTempB_ = nullptr;
  TA2ImageExA* imgBaseDown_ = nullptr;
  std::array<TA2Button*, kSwitchCount> switches_{};
  std::array<TA2ImageExA*, kSwitchCount> onPictures_{};
  std::unique_ptr<TA2Image> switchDown_;  // pressed, and shown while a switch is off
  TKnobDrag musicDrag_, effectDrag_;
};

}  // namespace client
