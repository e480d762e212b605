// One frame of the main form's 30 ms timer, in its fixed order. Each step belongs to the
// subsystem that owns it and is a hook here; a hook not installed does nothing. Drawing the
// registered game windows onto the back screen is the loop's own step.
#pragma once
#include <functional>

#include "client/base/ClientForms.h"
#include "client/image/A2Img.h"

namespace client {

struct TFrameSteps {
  std::function<void()> refreshCaption;          // 1
  std::function<void()> showPosition;            // 2: own cell in the bottom bar
  std::function<bool()> quitRequested;           // 3: when true the main form closes
  std::function<void()> closeMainForm;           // 3
  std::function<void()> updateCharacters;        // 4: the character list with the tick
  std::function<bool()> canDraw;                 // 5: the view exists (or the surface can draw)
  std::function<void()> hoverText;               // 6
  std::function<void()> eventLabel;              // 7
  std::function<void()> world;                   // 8: bottom bar work, ground, scene, effects, roofs
  std::function<void()> chatOverlay;             // 9
  std::function<void()> refreshWindows;          // 10: mini map, character window, finish back screen
  std::function<void()> attribLeft;              // 12: the picture beside the character window
  std::function<void()> upkeep;                  // 13: library upkeep, battle indicators
  std::function<void(bool loginDrawn)> present;  // 14
  std::function<void()> movement;                // 15
  std::function<void()> pendingClick;            // 16
};

class TFrameLoop {
 public:
  // The registry and the picture are not owned.
  TFrameLoop(const TChildFormRegistry& registry, TA2Image& backScreen)
      : registry_(registry), back_(&backScreen) {}

  TFrameSteps Steps;
  // The name of the login form, whose drawing the presentation reports.
  static constexpr char kLoginForm[] = "TFrmLogOn";

  // Runs one frame; false when it closed the main form.
  bool RunFrame();
  // Step 11: the visible windows from the back of the registry to the front; true when the
  // login form was among them.
  bool DrawForms();
  // The picture the windows are composed onto from the next frame on (not owned).
  void SetPicture(TA2Image& backScreen) { back_ = &backScreen; }
  TA2Image& Picture() const { return *back_; }

 private:
  const TChildFormRegistry& registry_;
  TA2Image* back_;
};

}  // namespace client
