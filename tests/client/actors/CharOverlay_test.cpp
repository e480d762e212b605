/*
 * Checks what is drawn around a character: health bar, speech bubble, name plate, action overlay
 * and shop sign. The tests give the list a time to expire or advance things, draw to an off-screen
 * surface and read single pixels, or count pixels of a colour where the exact glyph shapes do not
 * matter. Positions are taken from the character's anchor turned into screen coordinates, so they
 * hold for the view that the fixture sets.
 */
#include <gtest/gtest.h>

#include "tests/client/actors/ActorFixtures.h"

namespace {

using namespace actor_test;
using client::MakeRGB555;

class CharOverlay : public ::testing::Test {
 protected:
  // The screen takes its time from w, which is declared before it and so is built first and
  // destroyed last. The view is moved so that cell 10,10, where the characters stand, can be
  // drawn.
  CharOverlay() : screen([this] { return w.tick; }, [](int) { return 0; }) {
    screen.SetView(10 * 32, 10 * 24);
  }
  ActorWorld w;
  client::TBackScreen screen;
};

TEST_F(CharOverlay, HealthBarsShowForTwoHundredUnits) {
  client::TCharClass* c = w.list->AddChar(1, "a", 0, ActorWorld::Feature(3), 10, 10, 0);
  c->ShowHealth(50);
  const std::int32_t shown = w.tick;
  w.list->Update(shown + 200);
  EXPECT_TRUE(c->HealthShown);
  screen.Surface.Clear(0);
  c->DrawHealthBar(screen);
  // The bar is 20 pixels wide and 2 high, centred on the anchor. Health 50 fills 10 pixels: x + 9
  // is the last coloured one and x + 10 the first dark one, while x + 20 and y + 2 are already
  // outside.
  const int x = screen.ScreenX(c->PixelX) - 10, y = screen.ScreenY(c->PixelY) - 36;
  EXPECT_EQ(screen.Surface.Pixel(x, y), MakeRGB555(22, 5, 5));
  EXPECT_EQ(screen.Surface.Pixel(x + 9, y + 1), MakeRGB555(22, 5, 5));
  EXPECT_EQ(screen.Surface.Pixel(x + 10, y + 1), MakeRGB555(5, 5, 5));
  EXPECT_EQ(screen.Surface.Pixel(x + 19, y), MakeRGB555(5, 5, 5));
  EXPECT_EQ(screen.Surface.Pixel(x + 20, y), 0);
  EXPECT_EQ(screen.Surface.Pixel(x, y + 2), 0);
  // The limit is inclusive: at 200 units the bar is still there, and one unit later it is gone.
  w.list->Update(shown + 201);
  EXPECT_FALSE(c->HealthShown);

  client::TDynamicObject* o = w.list->AddObject(10005, "door", {}, 0, 0, 0, 1, 10, 10);
  w.list->ShowObjectHealth(10005, 100);
  // The object's bar is timed from the fixture's clock and not from the last list update, so it
  // runs out at the same moment although it was shown after the update at 201.
  w.list->Update(shown + 200);
  EXPECT_TRUE(o->HealthShown);
  screen.Surface.Clear(0);
  w.list->DrawRowDynamicObjects(screen, 10, shown + 200);
  EXPECT_EQ(screen.Surface.Pixel(screen.ScreenX(o->PixelX) + 9, screen.ScreenY(o->PixelY) - 55),
            MakeRGB555(22, 5, 5));
  w.list->Update(shown + 201);
  EXPECT_FALSE(o->HealthShown);
}

TEST_F(CharOverlay, SpeechLastsThreeHundredUnitsUnlessSticky) {
  client::TCharClass* c = w.list->AddChar(1, "a", 0, ActorWorld::Feature(3), 10, 10, 0);
  c->Say("hello there");
  ASSERT_EQ(c->SpeechLines.size(), 1u);
  // As with the health bar, the last unit still counts: the line is there at 300 and gone at 301.
  w.list->Update(w.tick + 300);
  EXPECT_EQ(c->SpeechLines.size(), 1u);
  w.list->Update(w.tick + 301);
  EXPECT_TRUE(c->SpeechLines.empty());
  c->Say("again");
  // The flag is set after the text, and it keeps the line at 1000 units, long past the normal
  // limit.
  c->SpeechSticky = true;
  w.list->Update(w.tick + 1000);
  EXPECT_EQ(c->SpeechLines.size(), 1u);
}

TEST_F(CharOverlay, TheBubbleEndsThirtySixPixelsAboveTheAnchor) {
  client::TCharClass* c = w.list->AddChar(1, "a", 0, ActorWorld::Feature(3), 10, 10, 0);
  w.list->Update(w.tick);
  c->Say("hi");
  const std::uint16_t ground = MakeRGB555(20, 20, 20);
  screen.Surface.Clear(ground);
  w.list->DrawOverlays(screen, w.tick);
  const int ax = screen.ScreenX(c->PixelX), ay = screen.ScreenY(c->PixelY);
  EXPECT_NE(screen.Surface.Pixel(ax, ay - 37), ground);  // the darkened box
  EXPECT_EQ(screen.Surface.Pixel(ax, ay - 36), ground);
  const std::uint16_t dark = client::DarkTable4()[ground];
  // The box reaches at least three pixels to the left of the centred text. Its colour is the
  // ground looked up in the darkening table, so what lies under the bubble shows through.
  EXPECT_EQ(screen.Surface.Pixel(ax - client::WTextWidth(u"hi") / 2 - 3, ay - 37), dark);
}

TEST_F(CharOverlay, NamePlateInTheNameColourAndASecondLine) {
  client::TFeature f = ActorWorld::Feature(3);
  f.SetU16(40, 104);  // 4087
  client::TCharClass* c = w.list->AddChar(1, "Abc,Guild", 0, f, 10, 10, 0);
  w.list->Update(w.tick);
  screen.Surface.Clear(0);
  // The plate is drawn for the character under the pointer, so the hover id has to be set before
  // the overlays are drawn.
  w.list->State.HoverCharId = 1;
  w.list->DrawOverlays(screen, w.tick);
  const int ax = screen.ScreenX(c->PixelX), ay = screen.ScreenY(c->PixelY);
  int named = 0, shade = 0, second = 0;
  // The 16 rows above the anchor hold the text in the name colour with its shade, and the 16 rows
  // above those hold the second line in white. Minimum counts are used because the number of lit
  // pixels depends on the font.
  for (int y = ay - 16; y < ay; ++y)
    for (int x = ax - 40; x < ax + 40; ++x) {
      named += screen.Surface.Pixel(x, y) == 4087;
      shade += screen.Surface.Pixel(x, y) == MakeRGB555(3, 3, 3);
    }
  for (int y = ay - 32; y < ay - 16; ++y)
    for (int x = ax - 40; x < ax + 40; ++x) second += screen.Surface.Pixel(x, y) == MakeRGB555(31, 31, 31);
  EXPECT_GT(named, 5);
  EXPECT_GT(shade, 0);
  EXPECT_GT(second, 5);
  // Hidden, shimmering or rippling characters get no plate.
  f.Bytes[44] = client::VisibleShimmer;
  c->SetFeature(f);
  screen.Surface.Clear(0);
  w.list->DrawOverlays(screen, w.tick);
  int any = 0;
  for (int y = ay - 32; y < ay; ++y)
    for (int x = ax - 40; x < ax + 40; ++x) any += screen.Surface.Pixel(x, y) != 0;
  EXPECT_EQ(any, 0);
}

}  // namespace

namespace {

TEST_F(CharOverlay, HitsShowTheActionOverlayUntilIdle) {
  // Each picture's colour is the base plus its number, so the pixel read below tells which picture
  // was chosen.
  w.Write("_123.nvz", Numbered(3, 6, 6, MakeRGB555(30, 30, 0), -3, -3));
  w.Write("050.nvz", Numbered(3, 8, 8, MakeRGB555(10, 10, 10), -4, -4));
  w.Table().Records.push_back(Rec(31, 0, {0, 1}, 5));
  w.Table().Records.push_back(Rec(10, 0, {0}, 5));
  w.Table().Records.push_back(Rec(40, 0, {0}, 5));
  client::TFeature f = ActorWorld::Feature(1);
  f.Bytes[5] = 5;
  client::TCharClass* c = w.list->AddChar(1, "a", 0, f, 10, 10, 0);
  c->SetActionOverlay("_123.nvz");
  c->DoAction(31);
  // Six units are past the first frame, so action 31 now shows frame 1, and the overlay takes
  // picture 1 to match.
  w.list->Update(w.tick + 6);
  c->DrawChar(screen, w.tick + 6);
  ASSERT_NE(c->OverlayImage, nullptr);
  EXPECT_EQ(c->OverlayImage->Pixel(0, 0), MakeRGB555(30, 30, 0) + 1);  // the frame's own picture
  w.list->Update(w.tick + 12);
  EXPECT_TRUE(c->ActionOverlay.empty());
  // The update drops the overlay's name, but the image pointer is only renewed by a draw, so the
  // character is drawn again before it is checked.
  c->DrawChar(screen, w.tick + 12);
  EXPECT_EQ(c->OverlayImage, nullptr);
}

TEST_F(CharOverlay, SeatedShopsCarryTheSignWithTheirTitle) {
  w.dir.Write("ect/view.nvz", Library(std::vector<Pic>(12, Solid(60, 20, MakeRGB555(12, 8, 4), -30, -60))));
  client::TEtcNvzClass view(".\\ect\\view.nvz", w.dir.Root());
  w.services->View = &view;
  client::TCharClass* c = w.list->AddChar(1, "Seller,Swords", 0, ActorWorld::Feature(1, 6), 10, 10, 0);
  w.list->Update(w.tick);
  screen.Surface.Clear(0);
  c->DrawChar(screen, w.tick);
  const int x = screen.ScreenX(c->PixelX), y = screen.ScreenY(c->PixelY);
  // The sign starts at -30,-60 from the anchor, so this pixel lies one in from its top left
  // corner.
  EXPECT_EQ(screen.Surface.Pixel(x - 29, y - 59), MakeRGB555(12, 8, 4));
  int white = 0;
  for (int yy = y - 54; yy < y - 40; ++yy)
    for (int xx = x - 30; xx < x + 30; ++xx) white += screen.Surface.Pixel(xx, yy) == 0x7FFF;
  EXPECT_GT(white, 5);  // the title in white on the sign
}

}  // namespace
