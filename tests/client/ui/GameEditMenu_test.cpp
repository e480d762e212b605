#include "client/ui/GameEditMenu.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Edit.h"
#include "client/ui/GameWindowSizes.h"
#include "client/ui/SupersampledText.h"

namespace client {
namespace {

namespace vk = plat::vk;
using plat::EventType;
using plat::Point;

struct MenuFixture : ::testing::Test {
  test::Router r;
  TA2Form form;
  TA2Edit* edit = nullptr;
  void SetUp() override {
    edit = form.Add<TA2Edit>();
    edit->SetBounds(10, 10, 125, 16);
    form.Loaded();
    r.input.Attach(&form);
    form.FormShown();
    r.input.SetFocusedControl(edit);
    r.Type("hello");
  }
  TScaledEditPopup* Open(Point at = {20, 20}) {
    EXPECT_TRUE(r.input.ShowEditMenu(*edit, at));
    return dynamic_cast<TScaledEditPopup*>(r.input.Popup());
  }
};

TEST_F(MenuFixture, LettersRunEnabledItems) {
  struct Case {
    std::uint16_t letter;
    std::string text, clipboard;
    bool closed;
  };
  const Case cases[] = {
      {'A', "hello", "", true},                                  // select all
      {'C', "hello", "hello", true},  {'T', "", "hello", true},  // cut
      {'U', "hello", "hello", true},                             // undo the cut
      {'D', "hello", "hello", false},  // nothing selected after undo: Delete is greyed, the menu stays
  };
  for (const Case& c : cases) {
    TScaledEditPopup* m = Open();
    ASSERT_NE(m, nullptr);
    r.Press(c.letter);
    EXPECT_EQ(edit->Text(), c.text) << char(c.letter);
    EXPECT_EQ(r.clipboard.Text(), c.clipboard) << char(c.letter);
    EXPECT_EQ(r.input.Popup() == nullptr, c.closed) << char(c.letter);
    if (r.input.Popup()) r.Press(vk::Escape);
  }
}

// Without a view the picture is the window: S is 480 and the menu is drawn into the picture.
TEST_F(MenuFixture, WithoutAViewTheMenuWorksOnThePicture) {
  TScaledEditPopup* m = Open({600, 460});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ScaleHeight(), 480);
  const TRect b = m->Bounds();
  EXPECT_EQ(b.Right, 600);  // flipped to the left of and above the point to stay on screen
  EXPECT_EQ(b.Bottom, 460);
  EXPECT_EQ(b.Right - b.Left, 164 + 13 + 2 * 2 + 1 + 2 * TScaledEditPopup::Border);
  EXPECT_EQ(b.Bottom - b.Top, 2 * TScaledEditPopup::Border + 6 * 24 + 2 * 8);
  EXPECT_EQ(m->ItemAt(b.Left + 20, b.Top + 2 + 24 + 2), 0);  // the separator
  r.clipboard.SetText("X");
  const int pasteY = b.Top + TScaledEditPopup::Border + 3 * 24 + 8 + 10;
  ASSERT_EQ(m->ItemAt(b.Left + 20, pasteY), 4);
  edit->SetSel(5, 0);
  Open({600, 460});
  r.Click(b.Left + 20, pasteY);
  EXPECT_EQ(edit->Text(), "helloX");
  EXPECT_EQ(r.input.Popup(), nullptr);
  Open();
  r.Click(500, 10);  // outside: closes without an action
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_EQ(edit->Text(), "helloX");

  m = Open();
  r.Press(vk::Down);
  r.Press(vk::Down);  // to Cut, greyed (nothing selected): no highlight
  EXPECT_EQ(m->Selected(), 2);
  r.Press(vk::Up);
  EXPECT_EQ(m->Selected(), 1);
  TA2Image frame(640, 480);
  r.input.DrawPopups(frame);
  const TRect mb = m->Bounds();
  const std::uint16_t hi = frame.Pixel(mb.Left + 4, mb.Top + 2 + 2);
  const std::uint16_t plain = frame.Pixel(mb.Left + 4, mb.Top + 2 + 24 + 8 + 2);
  EXPECT_EQ(hi, MakeRGB555(0, 15, 26));
  EXPECT_NE(hi, plain) << test::SaveFrame(frame, "edit-menu");
}

// The menu in a real view: laid out at S, placed and hit-tested in window pixels.
struct ScaledMenuFixture : MenuFixture {
  plat::NullWindow window;
  std::unique_ptr<TFullscreenView> view;
  TA2Image scene{640, 480};
  void Show(Point size, bool fullScreen = false) {
    r.input.SetScaledView(nullptr);
    view.reset();
    if (fullScreen) {
      window.SetDisplay({0, 0, size.x, size.y}, {0, 0, size.x, size.y});
      window.SetFullScreen(true);
    } else {
      window.SetFullScreen(false);
      window.SetSize(size.x, size.y);
    }
    view = std::make_unique<TFullscreenView>(window);
    view->SetSceneImage(&scene, false);
    r.input.SetScaledView(view.get());
  }
  // A window event as the main form hands it on: first to the menu, else through the surface.
  void WindowMouse(EventType t, Point p, plat::MouseButton b = plat::MouseButton::Left) {
    const plat::Event e = test::Mouse(t, p.x, p.y, b);
    if (view->RouteWindowMouse(e)) return;
    if (auto s = view->ToSurface(e)) r.input.HandleEvent(*s);
  }
  void WindowClick(Point p) {
    WindowMouse(EventType::MouseMove, p, plat::MouseButton::None);
    WindowMouse(EventType::MouseDown, p);
    WindowMouse(EventType::MouseUp, p);
  }
  void Frame() {
    r.input.DrawPopups(scene);
    view->CommitLayers();
    ASSERT_TRUE(view->Paint());
  }
};

TEST_F(ScaledMenuFixture, GeometryFollowsTheScaleHeight) {
  const TClientSize smallest = WindowSizeAt(0);
  struct Case {
    const char* name;
    Point window;
    bool fullScreen;
    int s;
  };
  const Case cases[] = {
      {"640x480", {640, 480}, false, 480},
      {"1280x960", {1280, 960}, false, 960},
      {"1920x1080 letterboxed", {1920, 1080}, true, 1080},
      {"smallest size entry", {smallest.Width, smallest.Height}, false, ScaleHeight(smallest)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.window, c.fullScreen);
    const TViewTransform t = view->Transform();
    const Point at = t.SurfaceToView({30, 40});
    TScaledEditPopup* m = Open({30, 40});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ScaleHeight(), c.s);
    const int itemW = MulDiv(164, c.s, 480) + 13 + 4 + 1, itemH = MulDiv(24, c.s, 480);
    const TRect b = m->WindowBounds();
    EXPECT_EQ(b.Left, at.x);
    EXPECT_EQ(b.Top, at.y);
    EXPECT_EQ(b.Right - b.Left, itemW + 4);
    EXPECT_EQ(b.Bottom - b.Top, 6 * itemH + 2 * 8 + 4);
    // Rows: 1, separator, 2..5, separator, 6.
    int y = b.Top + 2;
    for (int id = 1; id <= 6; ++id) {
      if (id == 2 || id == 6) {
        EXPECT_EQ(m->ItemAt(b.Left + 10, y + 4), 0) << "separator before " << id;
        y += 8;
      }
      const TRect ir = m->ItemRect(id);
      EXPECT_EQ(ir.Top, y) << id;
      EXPECT_EQ(ir.Bottom - ir.Top, itemH) << id;
      EXPECT_EQ(ir.Right - ir.Left, itemW) << id;
      EXPECT_EQ(m->ItemAt(ir.Left, ir.Top), id);
      EXPECT_EQ(m->ItemAt(ir.Right - 1, ir.Bottom - 1), id);
      y += itemH;
    }
    EXPECT_EQ(m->ItemAt(b.Left + 1, b.Top + 1), 0);  // the frame
    // Drawn as the view's popup layer at exactly those pixels.
    Frame();
    const plat::Layer* l = window.FindLayer(ViewPopupLayer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->dest, (plat::Rect{b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top}));
    r.Press(vk::Escape);
    EXPECT_EQ(view->MouseTarget(), nullptr);
    Frame();
    EXPECT_EQ(window.FindLayer(ViewPopupLayer), nullptr);  // gone with the menu on the next frame
  }
}

TEST_F(ScaledMenuFixture, TheMouseChoosesInWindowPixels) {
  Show({1280, 960});
  r.clipboard.SetText("X");
  edit->SetSel(5, 0);
  TScaledEditPopup* m = Open({100, 100});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(view->MouseTarget(), m);
  const TRect paste = m->ItemRect(4);
  // The picture's router would place this point elsewhere: the menu must get it first.
  const Point p{paste.Left + 5, paste.Bottom - 2};
  WindowMouse(EventType::MouseMove, p, plat::MouseButton::None);
  EXPECT_EQ(m->Selected(), 4);
  Frame();
  const auto img = window.Capture();
  const auto* px = &img.pixels[(static_cast<std::size_t>(paste.Top + 1) * img.width + paste.Left + 1) * 4];
  EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{0x00, 0x78, 0xD7}))  // highlight
      << test::SaveCapture(window, "scaled-edit-menu");
  WindowMouse(EventType::MouseDown, p);
  WindowMouse(EventType::MouseUp, p);
  EXPECT_EQ(edit->Text(), "helloX");
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_EQ(view->MouseTarget(), nullptr);

  // A greyed item keeps the menu open; a press outside closes it and does nothing else.
  m = Open({100, 100});
  const TRect cut = m->ItemRect(2);
  ASSERT_FALSE(m->ItemEnabled(2));
  WindowClick({cut.Left + 5, cut.Top + 5});
  EXPECT_EQ(r.input.Popup(), m);
  WindowClick({m->WindowBounds().Right + 40, m->WindowBounds().Top});
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_EQ(edit->Text(), "helloX");
  // Afterwards the picture gets the mouse again.
  EXPECT_FALSE(view->RouteWindowMouse(test::Mouse(EventType::MouseDown, 5, 5)));
  // A size change or the focus going elsewhere closes an open menu.
  Open({100, 100});
  ASSERT_NE(view->MouseTarget(), nullptr);
  view->CancelMouseTarget();
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_EQ(view->MouseTarget(), nullptr);
}

TEST_F(ScaledMenuFixture, NotShownInAClientUnder300By180) {
  struct Case {
    Point window;
    bool shown;
  };
  const Case cases[] = {
      {{300, 225}, true}, {{299, 400}, false}, {{320, 200}, false}, {{400, 180}, false}, {{400, 300}, true}};
  for (const Case& c : cases) {
    Show(c.window);
    SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
    EXPECT_EQ(r.input.ShowEditMenu(*edit, {20, 20}), c.shown);
    EXPECT_EQ(r.input.Popup() != nullptr, c.shown);
    EXPECT_EQ(view->MouseTarget() != nullptr, c.shown);
    if (r.input.Popup()) r.Press(vk::Escape);
  }
}

TEST_F(ScaledMenuFixture, FromTheKeyboardItOpensBelowTheCaret) {
  Show({1280, 960});
  std::uint16_t menuKey = 0x5D;
  edit->KeyDown(menuKey, 0);
  auto* m = dynamic_cast<TScaledEditPopup*>(r.input.Popup());
  ASSERT_NE(m, nullptr);
  const TRect caret = edit->CaretRect();
  const Point at = view->Transform().SurfaceToView({caret.Left, caret.Bottom});
  EXPECT_EQ(m->WindowBounds().Left, at.x);
  EXPECT_EQ(m->WindowBounds().Top, at.y);
  // The view going first leaves the menu without a target to clear.
  view.reset();
  r.input.SetScaledView(nullptr);
  r.Press(vk::Escape);
  EXPECT_EQ(r.input.Popup(), nullptr);
}

}  // namespace
}  // namespace client
