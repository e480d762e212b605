#include "client/ui/A2ComboBox.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/ComboListBar.h"
#include "client/ui/FullscreenView.h"
#include "platform/FontRenderer.h"

namespace client {
namespace {

using plat::EventType;
using test::Mouse;
namespace vk = plat::vk;

struct ComboFixture : ::testing::Test {
  test::Router r;
  TA2Form form;
  TA2ComboBox* combo = nullptr;
  std::vector<TA2ComboBox*> hooks;
  int changes = 0;
  void SetUp() override {
    form.Left = 100;
    form.Top = 100;
    form.Width = 300;
    form.Height = 200;
    combo = form.Add<TA2ComboBox>();
    combo->SetBounds(10, 10, 120, 20);
    combo->SetItemsText("one\r\ntwo\r\nthree");
    combo->DropDownHook = [&](TA2ComboBox* b) { hooks.push_back(b); };
    combo->OnChange = [&](TA2Control&) { ++changes; };
    form.Loaded();
    r.input.Attach(&form);
    form.FormShown();
  }
};

TEST_F(ComboFixture, TextChoosesTheMatchingItem) {
  EXPECT_EQ(combo->Items, (std::vector<std::string>{"one", "two", "three"}));
  combo->SetText("two");
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(combo->Text(), "two");
  combo->SetText("none");
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(combo->Text(), "none");
}

TEST_F(ComboFixture, ListOpensBelowAndAClickChooses) {
  r.Click(150, 115);
  ASSERT_TRUE(combo->DroppedDown());
  const TRect b = combo->ListBounds();
  EXPECT_EQ(b.Left, 110);
  EXPECT_EQ(b.Top, 130);  // under the box
  EXPECT_EQ(b.Right - b.Left, 120);
  EXPECT_EQ(b.Bottom - b.Top, 2 + 3 * combo->ItemHeight);
  EXPECT_EQ(hooks, (std::vector<TA2ComboBox*>{combo}));
  r.Click(150, 131 + combo->ItemHeight + 2);  // second row
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(hooks, (std::vector<TA2ComboBox*>{combo, nullptr}));
}

TEST_F(ComboFixture, AClickOutsideOnlyClosesTheList) {
  int formClicks = 0;
  form.OnMouseDown = [&](plat::MouseButton, std::uint8_t, int, int) { ++formClicks; };
  r.Click(150, 115);
  r.Click(350, 250);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(formClicks, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboFixture, ListOpensAboveWhenThereIsMoreRoomThere) {
  form.Top = 400;
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("i" + std::to_string(i));
  combo->SetItemsList(many);
  combo->SetDroppedDown(true);
  const TRect b = combo->ListBounds();
  EXPECT_EQ(b.Bottom, 410);
  EXPECT_EQ(b.Bottom - b.Top, 2 + 8 * combo->ItemHeight);  // DropDownCount rows
  combo->SetDroppedDown(false);
  combo->DropDownCount = 40;
  form.Top = 0;
  combo->SetDroppedDown(true);  // room below for 28 whole rows only, none above
  const TRect c = combo->ListBounds();
  EXPECT_EQ(c.Top, 30);
  EXPECT_LE(c.Bottom, 480);
  EXPECT_EQ((c.Bottom - c.Top - 2) % combo->ItemHeight, 0);
}

TEST_F(ComboFixture, KeysAndWheelChangeTheChoice) {
  r.input.SetFocusedControl(combo);
  r.Press(vk::Down);
  r.Press(vk::Down);
  EXPECT_EQ(combo->ItemIndex, 1);
  r.input.HandleEvent(test::Wheel(150, 115, 120));
  EXPECT_EQ(combo->ItemIndex, 0);
  r.Press(vk::End);
  EXPECT_EQ(combo->ItemIndex, 2);
  EXPECT_EQ(changes, 4);
  r.Press(vk::Down, plat::kModAlt);
  ASSERT_TRUE(combo->DroppedDown());
  r.Press(vk::Up);
  r.Press(vk::Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, 1);
}

TEST_F(ComboFixture, AnEmptyListOpensAndTakesKeys) {
  combo->SetItemsList({});
  r.input.SetFocusedControl(combo);
  r.Press(vk::Down);
  combo->SetDroppedDown(true);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->ListBounds().Bottom - combo->ListBounds().Top, 2 + combo->ItemHeight);
  r.Press(vk::Down);
  r.Press(vk::Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboFixture, DetachingTheFormClosesItsOpenList) {
  combo->SetDroppedDown(true);
  ASSERT_NE(r.input.Popup(), nullptr);
  r.input.Detach(&form);
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_FALSE(combo->DroppedDown());
}

// With a view the open list is drawn at the window's resolution over its scaled place, and a
// window click reaches the item drawn there.
TEST_F(ComboFixture, ListIsDrawnAtTheViewScaleAndItsItemsHitWherePainted) {
  struct Case {
    plat::Point window;
    bool fullScreen;
  } cases[] = {{{640, 480}, false}, {{1280, 960}, false}, {{1920, 1080}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
    plat::NullWindow window;
    window.SetFullScreen(c.fullScreen);
    if (c.fullScreen)
      window.SetDisplay({0, 0, c.window.x, c.window.y}, {0, 0, c.window.x, c.window.y});
    else
      window.SetSize(c.window.x, c.window.y);
    TFullscreenView view(window);
    TA2Image scene(640, 480);
    view.SetSceneImage(&scene, false);
    r.input.SetScaledView(&view);
    combo->ItemIndex = -1;
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    const TRect b = combo->ListBounds();
    const TViewTransform t = view.Transform();
    const plat::Point a = t.SurfaceToView({b.Left, b.Top}), z = t.SurfaceToView({b.Right, b.Bottom});
    r.input.DrawPopups(scene);
    view.CommitLayers();
    ASSERT_TRUE(view.Paint());
    const plat::Layer* l = window.FindLayer(ViewPopupLayer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->dest, (plat::Rect{a.x, a.y, z.x - a.x, z.y - a.y}));
    EXPECT_EQ(scene.Pixel(b.Left + 5, b.Top + 5), 0);  // not drawn into the picture
    // The frame is the list's dark edge; the middle of a row is the window colour.
    EXPECT_EQ(l->argb.front(), 0xFF080808u);
    // The middle of row 3 in window pixels chooses item 2.
    const int ih = combo->ItemHeight;
    const plat::Point rowMid = t.SurfaceToView({b.Left + 60, b.Top + 1 + 2 * ih + ih / 2});
    const auto s = view.ToSurface(test::Mouse(EventType::MouseDown, rowMid.x, rowMid.y));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(combo->ListItemAt(s->x, s->y), 2);
    r.input.HandleEvent(*s);
    plat::Event up = *s;
    up.type = EventType::MouseUp;
    r.input.HandleEvent(up);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex, 2);
    // Closed: the layer goes on the next frame.
    r.input.DrawPopups(scene);
    view.CommitLayers();
    view.Paint();
    EXPECT_EQ(window.FindLayer(ViewPopupLayer), nullptr);
    r.input.SetScaledView(nullptr);
  }
}

// Shown at twice the picture's size, the list's scroll bar is drawn at the window's resolution
// and its parts are hit in window pixels; what the bar does not take reaches the items as before.
TEST_F(ComboFixture, ListScrollBarWorksInWindowPixels) {
  std::string items;
  for (int i = 0; i < 20; ++i) items += "item " + std::to_string(i) + "\r\n";
  combo->SetItemsText(items);
  plat::NullWindow window;
  window.SetSize(1280, 960);
  TFullscreenView view(window);
  TA2Image scene(640, 480);
  view.SetSceneImage(&scene, false);
  r.input.SetScaledView(&view);
  const auto frame = [&] {
    r.input.DrawPopups(scene);
    view.CommitLayers();
    ASSERT_TRUE(view.Paint());
  };
  // As the main form routes the window's mouse: the window target first, else the picture.
  const auto send = [&](EventType type, int x, int y) {
    const plat::Event e =
        Mouse(type, x, y, type == EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left);
    if (view.RouteWindowMouse(e)) return;
    if (const auto s = view.ToSurface(e)) r.input.HandleEvent(*s);
  };
  const auto click = [&](int x, int y) {
    send(EventType::MouseDown, x, y);
    send(EventType::MouseUp, x, y);
    frame();
  };
  combo->SetDroppedDown(true);
  frame();
  const TRect b = combo->ListBounds();
  ASSERT_EQ(b.Bottom - b.Top, 2 + 8 * 16);  // 8 of 20 rows
  const auto topRow = [&] { return combo->ListItemAt(b.Left + 20, b.Top + 1 + 8); };
  EXPECT_EQ(topRow(), 0);
  EXPECT_NE(view.MouseTarget(), nullptr);

  // The bar: surface x 213..229, y 131..258 at scale 2, arrow boxes of 32 window pixels.
  const TComboListBar bar({426, 262, 32, 256}, 32, 20, 8);
  const auto layerMatchesBar = [&](int top) {
    const plat::Layer* l = window.FindLayer(ViewPopupLayer);
    if (!l) return false;
    std::vector<std::uint32_t> want = l->argb;
    bar.Paint(want, l->dest.w, {l->dest.x, l->dest.y}, top);
    const bool same = want == l->argb;
    if (!same) ADD_FAILURE() << test::SaveArgb(l->argb, l->dest.w, l->dest.h, "combo-list-1280");
    // The bar is really there: its thumb's face in the middle of the thumb.
    const int tx = 440 - l->dest.x, ty = bar.ThumbTop(top) + bar.ThumbLength() / 2 - l->dest.y;
    return same && l->argb[static_cast<std::size_t>(ty) * l->dest.w + tx] == 0xFFC6C6C6u;
  };
  EXPECT_TRUE(layerMatchesBar(0));

  click(440, 510);  // the down arrow
  EXPECT_EQ(topRow(), 1);
  click(440, 270);  // the up arrow
  EXPECT_EQ(topRow(), 0);
  // Track 192, thumb max(32, 192 * 8 / 20) = 76, moving over 116 pixels for 12 rows.
  click(440, 294 + 76 + 5);  // below the thumb: a page down
  EXPECT_EQ(topRow(), 8);
  EXPECT_TRUE(layerMatchesBar(8));
  const int thumb = bar.ThumbTop(8);
  ASSERT_EQ(thumb, 294 + 8 * 116 / 12);
  click(440, thumb - 1);  // above it: a page up
  EXPECT_EQ(topRow(), 0);
  // Dragging the thumb by window pixels, grabbed 10 below its top.
  send(EventType::MouseDown, 440, 294 + 10);
  send(EventType::MouseMove, 440, 294 + 10 + 58);  // half way
  EXPECT_EQ(topRow(), 6);
  send(EventType::MouseMove, 440, 900);  // past the end
  EXPECT_EQ(topRow(), 12);
  send(EventType::MouseUp, 440, 900);
  frame();
  EXPECT_TRUE(layerMatchesBar(12));
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(changes, 0);

  // Just left of the bar is the last column of the items: row 2 chooses item 14.
  const plat::Point left = view.Transform().SurfaceToView({b.Right - 1 - 16 - 1, b.Top + 1 + 2 * 16 + 8});
  ASSERT_EQ(left.x, 424);
  click(left.x + 1, left.y);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, 14);
  EXPECT_EQ(view.MouseTarget(), nullptr);  // the bar lets the window's mouse go with the list
  r.input.SetScaledView(nullptr);
}

// The items are drawn in the box's face, the configured font.
TEST_F(ComboFixture, ItemsUseTheBoxFace) {
  plat::FontRenderer& fr = plat::SharedFontRenderer();
  const std::string a = "DejaVu Sans", b = "Noto Sans CJK TC";
  if (fr.ResolveFamily(a) == fr.ResolveFamily(b)) GTEST_SKIP() << "one family for both faces";
  combo->SetItemsText("Wide Item Mg");
  const auto drawn = [&](const std::string& face) {
    combo->FontName = face;
    combo->SetDroppedDown(true);
    TA2Image frame(640, 480);
    r.input.DrawPopups(frame);
    const TRect lb = combo->ListBounds();
    std::vector<std::uint16_t> px;
    for (int y = lb.Top; y < lb.Bottom; ++y)
      for (int x = lb.Left; x < lb.Right; ++x) px.push_back(frame.Pixel(x, y));
    combo->SetDroppedDown(false);
    return px;
  };
  const auto first = drawn(a), again = drawn(a), other = drawn(b);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

// An owner-drawn list decodes each item like the box's text and draws it in the game font,
// whatever face the box has.
TEST_F(ComboFixture, GameTextListUsesTheGameFont) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // "中文" in code page 936
  combo->SetItemsText(gbk + "\r\nMg");
  combo->DrawGameTextList = true;
  combo->GameTextCodePage = 936;
  const auto row = [&](const std::string& face, int index) {
    combo->FontName = face;
    combo->SetDroppedDown(true);
    TA2Image frame(640, 480);
    r.input.DrawPopups(frame);
    const TRect lb = combo->ListBounds();
    const int ih = combo->ItemHeight, top = lb.Top + 1 + index * ih;
    // Inside the frame; pictures may be wider than asked, so the rest stays the window colour.
    const int w = lb.Right - lb.Left - 2;
    TA2Image got(w, ih);
    got.Clear(MakeRGB555(31, 31, 31));
    for (int y = 0; y < ih; ++y)
      for (int x = 0; x < w; ++x) got.SetPixel(x, y, frame.Pixel(lb.Left + 1 + x, top + y));
    combo->SetDroppedDown(false);
    return got;
  };
  const struct {
    int index;
    std::u16string text;
  } cases[] = {{0, u"\u4E2D\u6587"}, {1, u"Mg"}};
  for (const auto& c : cases) {
    const TA2Image got = row("DejaVu Sans", c.index);
    TA2Image want(got.Width(), got.Height());
    want.Clear(MakeRGB555(31, 31, 31));
    WTextOut(want, 2, std::max(0, (want.Height() - WTextHeight(c.text)) / 2), MakeRGB555(1, 1, 1), c.text);
    int differ = 0, inked = 0;
    for (int y = 0; y < want.Height(); ++y)
      for (int x = 0; x < want.Width(); ++x) {
        differ += got.Pixel(x, y) != want.Pixel(x, y);
        inked += want.Pixel(x, y) != MakeRGB555(31, 31, 31);
      }
    EXPECT_EQ(differ, 0) << c.index << " " << test::SaveFrame(got, "gamelist");
    EXPECT_GT(inked, 0) << c.index;
    const TA2Image other = row("Noto Sans CJK TC", c.index);
    for (int y = 0; y < want.Height(); ++y)
      for (int x = 0; x < want.Width(); ++x) ASSERT_EQ(other.Pixel(x, y), got.Pixel(x, y)) << c.index;
  }
}

TEST(A2ComboBox, ShorteningKeepsWhatFitsWithDots) {
  const std::u16string text = u"abcdefghij";
  EXPECT_EQ(ShortenToFit(text, WTextWidth(text)), text);
  const std::u16string cut = ShortenToFit(text, WTextWidth(u"abcd..."));
  EXPECT_EQ(cut, u"abcd...");
  EXPECT_EQ(ShortenGameTextToFit("abcdefghij", ATextWidth("ab...")), "ab...");
  // A double-byte character is never cut in half.
  const std::string big5 = "a\xA4\xA4\xA4\xA4";
  EXPECT_EQ(ShortenGameTextToFit(big5, ATextWidth("a\xA4\xA4...")), "a\xA4\xA4...");
}

}  // namespace
}  // namespace client
