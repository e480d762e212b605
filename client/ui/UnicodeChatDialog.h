// The small "Chat" box for typing one message with a Unicode field and a "Send" button. It is
// laid out in 640x480 units, drawn at the scale of the area it is centred on as a window layer,
// and run modal on the window's events like the game's message box.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/A2Edit.h"
#include "client/ui/UnicodeChatField.h"

namespace client {

class TUnicodeChatDialog {
 public:
  static constexpr int ResultNone = 0, ResultOk = 1, ResultCancel = 2;
  // The unscaled layout (scale height 480).
  static constexpr int BaseW = 456 + 2, BaseH = 105 + 1, TitleBand = 27;
  static constexpr TRect EditBase{12 + 1, 39, 12 + 1 + 432, 39 + 24};
  static constexpr TRect SendBase{368 + 1, 70, 368 + 1 + 76, 70 + 25};
  static constexpr std::uint16_t CloseMarkColor = MakeRGB555(10, 10, 10);  // grey 80

  TUnicodeChatDialog(plat::Window& aWindow, plat::Clipboard& aClipboard, bool aUseGameRendering = true);

  // Centres the box on an area of window pixels at S(n) = n * scale height / 480, where the scale
  // height is min(width * 480 / 640, height); an area under 300x180 counts as 640x480.
  void Place(const plat::Rect& aArea);
  int ScaleHeight() const { return scale_; }
  int Scaled(int n) const;
  plat::Rect WindowRect() const;  // the whole box
  plat::Rect EditRect() const;
  plat::Rect SendRect() const;

  // Window events, mouse in window pixels; true when used. A resize places the box anew on the
  // whole window.
  bool HandleEvent(const plat::Event& aEvent, std::uint32_t aNowMs);
  void Tick(std::uint32_t aNowMs) { field_.Tick(aNowMs); }
  int Result() const { return result_; }
  std::u16string Text() const { return field_.GetText(); }
  TUnicodeChatField& Field() { return field_; }

  // The unscaled picture, and the box as the window shows it (0xAARRGGBB, WindowRect's size).
  TA2Image RenderBase() const;
  std::vector<std::uint32_t> LayerPixels() const;
  // Hands the candidate list the caret's place in the window.
  void PlaceCandidate();

 private:
  plat::Point ToBase(int x, int y) const;

  TA2Edit edit_;
  TUnicodeChatField field_;
  plat::Rect area_{0, 0, 640, 480};
  int scale_ = 480;
  plat::Point pos_;
  int result_ = ResultNone;
  bool dragging_ = false;
  bool sendPressed_ = false;
  plat::Point grab_;
};

// Runs the box modal on the window: its events go to the box, aCompose draws the picture under
// it each frame, aIdle waits between frames. True with the typed text when it was sent and is
// not empty; a quit request or the close mark answers false.
bool ShowChatDialog(plat::Window& aWindow, plat::Clipboard& aClipboard, std::u16string& aText,
                    const std::function<void(TA2Image&)>& aCompose, const std::function<void()>& aIdle,
                    const std::function<std::uint32_t()>& aNow, bool aUseGameRendering = true);

}  // namespace client
