/*
 * Sends mouse, focus and key events through one router to two overlapping forms and checks who
 * receives them. The fixture lays out, attaches and shows the forms before each test. The tests
 * then use window coordinates, in which both forms cover the point 120, 120.
 */
#include "client/ui/A2Input.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2Edit.h"

namespace client {
namespace {

using plat::EventType;
using test::Mouse;
namespace vk = plat::vk;

struct TwoForms : ::testing::Test {
  test::Router r;
  TA2Form back, front;
  TA2Button* backButton = nullptr;
  TA2Edit* frontEdit = nullptr;
  void SetUp() override {
    back.Width = back.Height = 200;
    front.Left = front.Top = 100;
    front.Width = front.Height = 200;
    backButton = back.Add<TA2Button>();
    backButton->SetBounds(90, 90, 50, 50);  // partly under the front form
    frontEdit = front.Add<TA2Edit>();
    // In window coordinates this is 110 to 209 across and 110 to 125 down, so both 120, 120 and
    // 120, 115 fall inside it.
    frontEdit->SetBounds(10, 10, 100, 16);
    for (TA2Form* f : {&back, &front}) {
      f->Loaded();
      r.input.Attach(f);
      f->FormShown();
    }
  }
};

TEST_F(TwoForms, TheFrontFormGetsTheMouseAndCaptureFollowsTheButton) {
  EXPECT_EQ(r.input.FormAt(120, 120), &front);  // attached last: in front
  EXPECT_EQ(r.input.FormAt(95, 95), &back);
  // The callback takes the place of the attachment order, so the back form now wins the shared
  // point.
  r.input.FormsFrontToBack = [&] { return std::vector<TA2Form*>{&back, &front}; };
  EXPECT_EQ(r.input.FormAt(120, 120), &back);
  r.input.FormsFrontToBack = nullptr;

  r.input.HandleEvent(Mouse(EventType::MouseDown, 95, 95));
  EXPECT_TRUE(backButton->Down());
  EXPECT_EQ(r.input.Captured(), backButton);
  // Over the front form the button still has the mouse: it is only outside its rectangle.
  r.input.HandleEvent(Mouse(EventType::MouseMove, 150, 150, plat::MouseButton::None));
  EXPECT_FALSE(backButton->Down());
  r.input.HandleEvent(Mouse(EventType::MouseMove, 120, 120, plat::MouseButton::None));
  EXPECT_TRUE(backButton->Down());
  r.input.HandleEvent(Mouse(EventType::MouseUp, 120, 120));
  EXPECT_EQ(r.input.Captured(), nullptr);
  // The release at 120, 120 was also over the edit, so this would catch an event that got past the
  // capture.
  EXPECT_FALSE(frontEdit->Focused());

  // Losing the window's focus ends a press.
  r.input.HandleEvent(Mouse(EventType::MouseDown, 95, 95));
  plat::Event lost;
  lost.type = EventType::FocusLost;
  r.input.HandleEvent(lost);
  EXPECT_FALSE(backButton->Down());
  EXPECT_EQ(r.input.Captured(), nullptr);
}

TEST_F(TwoForms, KeysGoToTheFocusWithPreviewAndHiddenFormsTakeNothing) {
  std::vector<std::uint16_t> preview;
  front.KeyPreview = true;
  front.OnKeyDown = [&](std::uint16_t& k, std::uint8_t) {
    // Recorded before the key is zeroed, so F12 is in the list although the form swallows it.
    preview.push_back(k);
    if (k == vk::F1 + 11) k = 0;  // the form keeps F12
  };
  r.Click(120, 115);
  ASSERT_TRUE(frontEdit->Focused());
  r.Type("ab");
  r.Press(vk::F1 + 11);
  r.Press(vk::Back);
  EXPECT_EQ(frontEdit->Text(), "a");
  // Typed text arrives as TextInput, not KeyDown, so a and b are absent here.
  EXPECT_EQ(preview, (std::vector<std::uint16_t>{vk::F1 + 11, vk::Back}));
  front.FormHidden();
  // The back form does not reach this point, so nothing is left to take the press.
  EXPECT_EQ(r.input.FormAt(250, 250), nullptr);
  EXPECT_FALSE(r.input.HandleEvent(Mouse(EventType::MouseDown, 250, 250)));
  r.input.Detach(&front);
  EXPECT_EQ(r.input.FocusedControl(), nullptr);
  EXPECT_EQ(front.Host, nullptr);
}

}  // namespace
}  // namespace client
