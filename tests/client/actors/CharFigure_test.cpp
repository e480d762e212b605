/*
 * Checks how a human figure is put together from body and part libraries, how its composed frames
 * are cached, and how hidden or shimmering characters are drawn, listed and hit. The first fixture
 * writes small libraries with one colour per part, so a single pixel tells which part lies on top.
 * The second builds on it with a screen and a monster library, and counts the pixels that a draw
 * changes. Composing is asked for directly in the first group, while the second goes through the
 * list's update and the character's draw.
 */
#include <gtest/gtest.h>

#include "tests/client/actors/ActorFixtures.h"

namespace {

using namespace actor_test;
using client::TCharClass;

// The values lie far apart, so the body's pictures, whose colour goes up with their number, cannot
// be mistaken for a part.
constexpr std::uint16_t kBody = 100, kPart6 = 600, kPart7 = 700, kPart8 = 800, kPart9 = 900;

class CharFigure : public ::testing::Test {
 protected:
  // Sex 0, body image 5, parts 6-9 image 1 in group aGroup: every picture 8 x 8 at the centre.
  void WriteFigure(int aGroup) {
    // The group is the last digit of the name: body image 5 in group 2 is read from 052.nvz.
    // Twenty pictures are enough for the highest entry used here, 13.
    const std::string g = std::to_string(aGroup);
    w.Write("05" + g + ".nvz", Numbered(20, 8, 8, kBody, -4, -4));
    w.Write("g1" + g + ".nvz", Library(std::vector<Pic>(20, Solid(8, 8, kPart6, -4, -4))));
    w.Write("h1" + g + ".nvz", Library(std::vector<Pic>(20, Solid(8, 8, kPart7, -4, -4))));
    w.Write("i1" + g + ".nvz", Library(std::vector<Pic>(20, Solid(8, 8, kPart8, -4, -4))));
    w.Write("j1" + g + ".nvz", Library(std::vector<Pic>(20, Solid(8, 8, kPart9, -4, -4))));
  }
  // Part j keeps its image number in byte 5 + 2 * j, so parts 6 to 9 use bytes 17, 19, 21 and 23.
  // Bytes left at 0 give parts that are not worn.
  client::TFeature Human() {
    client::TFeature f = ActorWorld::Feature(1);
    f.Bytes[5] = 5;  // body image
    for (int j = 6; j <= 9; ++j) f.Bytes[5 + 2 * j] = 1;
    return f;
  }
  ActorWorld w;
};

TEST_F(CharFigure, LibraryNamesFollowSexPartImageAndGroup) {
  EXPECT_EQ(client::BodyLibraryName(false, 5, 0), "050.nvz");
  EXPECT_EQ(client::BodyLibraryName(true, 12, 3), "1123.nvz");
  // The letter counts up from a for the first sex and from n for the second, so part 2 is c and
  // part 9 of the second sex is w.
  EXPECT_EQ(client::PartLibraryName(false, 2, 12, 1), "c121.nvz");
  EXPECT_EQ(client::PartLibraryName(true, 0, 3, 0), "n30.nvz");
  EXPECT_EQ(client::PartLibraryName(true, 9, 3, 4), "w34.nvz");
}

TEST_F(CharFigure, TheOrderTableDecidesWhetherTheBackPartGoesUnder) {
  // Frame numbers hold the group in steps of 500: 1012 is group 2 entry 12, and 513 is group 1
  // entry 13. Both groups therefore need their libraries.
  WriteFigure(1), WriteFigure(2);
  TCharClass* ch = w.list->AddChar(1, "a", 0, Human(), 10, 10, 0);
  struct Case {
    int frame;
    std::uint16_t top;
  } cases[] = {
      {1012, kPart9},                      // group 2 entry 12 is 0: 6, 7, 8, then 9
      {1013, kPart8},                      // entry 13 is 1: 9 first, then 6, 7, 8
      {1000, kPart8},                      // entry 0 is 1
      {1001, kPart9}, {500 + 13, kPart9},  // group 1 has no table
  };
  for (const Case& c : cases) {
    const client::TA2Image* figure = ch->ComposeFrame(c.frame, w.tick);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Width(), 8) << c.frame;  // trimmed to the parts
    EXPECT_EQ(figure->Px, 76);
    // All parts cover the same 8 x 8 square, so this pixel has the colour of whatever was drawn
    // last.
    EXPECT_EQ(figure->Pixel(3, 3), c.top) << c.frame;
  }
}

TEST_F(CharFigure, DyedPartsUseTheDyeTable) {
  // Parts 6 to 9 are asked for by Human() but have no library here, so they are left out and the
  // body stays visible around the dyed part.
  w.Write("050.nvz", Numbered(2, 8, 8, kBody, -4, -4));
  constexpr std::uint16_t kGreen = client::MakeRGB555(0, 20, 0);  // only greens take a dye
  w.Write("b10.nvz", Library({Solid(4, 4, kGreen, -2, -2)}));
  client::TFeature f = Human();
  f.Bytes[7] = 1, f.Bytes[8] = 14;  // part 1, image 1, dye 14
  TCharClass* ch = w.list->AddChar(1, "a", 0, f, 10, 10, 0);
  const client::TA2Image* figure = ch->ComposeFrame(0, w.tick);
  client::TA2Image want(8, 8);
  client::TA2Image part(4, 4);
  part.Clear(kGreen);
  want.Clear(kBody);
  // The expected picture is built by hand. The part goes to 2,2 because its offset of -2 lies two
  // pixels inside the body's -4; pixel 3,3 is thus within the part and 0,0 outside it.
  want.DrawImageDyed(&part, 2, 2, 31, 0);
  EXPECT_EQ(figure->Pixel(3, 3), want.Pixel(3, 3));
  EXPECT_NE(figure->Pixel(3, 3), kGreen);
  EXPECT_EQ(figure->Pixel(0, 0), kBody);
}

TEST_F(CharFigure, DyeAndNameColourTables) {
  struct Dye {
    int index;
    std::uint16_t color;
    int bright;
  } dyes[] = {{0, 0, 0},      {12, 31744, 0},          {15, 32767, 0},  {16, 0, 3},  {32, 32767, 3},
              {48, 26238, 3}, {49, 63395 & 0x7FFF, 3}, {255, 16366, 3}, {256, 0, 0}, {300, 0, 0},
              {-1, 0, 0}};
  for (const Dye& d : dyes) {
    // The presets are values that no case expects together, so an index outside the table, such as
    // -1 or 256, must still write both outputs as 0.
    std::uint16_t color = 1;
    int bright = -1;
    client::DyeColor(d.index, color, bright);
    EXPECT_EQ(color, d.color) << d.index;
    EXPECT_EQ(bright, d.bright) << d.index;
  }
  struct Name {
    int index;
    // Special name colours run from 100 to 121; the neighbours 99 and 122 fall back to white,
    // 0x7FFF.
    std::uint16_t color;
  } names[] = {{0, 0x7FFF}, {99, 0x7FFF}, {100, 3}, {101, 16366}, {107, 32767}, {121, 0}, {122, 0x7FFF}};
  for (const Name& n : names) EXPECT_EQ(client::NameColor(n.index), n.color) << n.index;
}

TEST_F(CharFigure, CacheReusesFramesAndEvictsAmongTheFirstEleven) {
  WriteFigure(0);
  TCharClass* ch = w.list->AddChar(1, "a", 0, Human(), 10, 10, 0);
  std::vector<const client::TA2Image*> built;
  // Twelve frames fill the twelve free slots in order, and no random number is asked for until a
  // slot has to be given up.
  for (int f = 0; f < 12; ++f) built.push_back(ch->ComposeFrame(f, w.tick));
  EXPECT_TRUE(w.asked.empty());
  for (int s = 0; s < 12; ++s) EXPECT_EQ(ch->FrameCache[static_cast<std::size_t>(s)].Frame, s);
  EXPECT_EQ(ch->ComposeFrame(5, w.tick), built[5]);
  EXPECT_EQ(ch->CacheSlot, 5);
  // The scripted answer 4 is the slot to be evicted, so frame 12 replaces frame 4 while frame 11
  // keeps the last slot.
  w.script = {4};
  ch->ComposeFrame(12, w.tick);
  ASSERT_EQ(w.asked.size(), 1u);
  EXPECT_EQ(w.asked[0], 11);  // slots 0-10
  EXPECT_EQ(ch->FrameCache[4].Frame, 12);
  EXPECT_EQ(ch->FrameCache[11].Frame, 11);
  // A new look frees the cache: slot 0 is given an empty picture that the next frame fills.
  ch->SetFeature(Human());
  ch->ComposeFrame(7, w.tick);
  EXPECT_EQ(ch->FrameCache[0].Frame, 7);
  EXPECT_EQ(ch->FrameCache[1].Frame, -1);
}

class CharVisibility : public CharFigure {
 protected:
  // The lambda reads w.tick through this, which works because w belongs to the base class and is
  // built before the screen. The monster tests reach z5.nvz by putting 5 into feature byte 37.
  CharVisibility() : screen([this] { return w.tick; }, [](int) { return 0; }) {
    w.Write("z5.nvz", Numbered(3, 6, 6, 0x1234, -3, -3));
  }
  // Pixels the character changed on a patterned screen (a ripple shifts what lies under it).
  int Drawn(TCharClass& c) {
    // Neighbouring pixels differ, so a picture that only shifts the background is counted too; on
    // a plain screen a ripple would change nothing.
    const auto pattern = [](int x, int y) { return static_cast<std::uint16_t>((x * 7 + y * 131) & 0x7FFF); };
    for (int y = 0; y < screen.Surface.Height(); ++y)
      for (int x = 0; x < screen.Surface.Width(); ++x) screen.Surface.SetPixel(x, y, pattern(x, y));
    c.DrawChar(screen, w.tick);
    int n = 0;
    for (int y = 0; y < screen.Surface.Height(); ++y)
      for (int x = 0; x < screen.Surface.Width(); ++x) n += screen.Surface.Pixel(x, y) != pattern(x, y);
    return n;
  }
  client::TBackScreen screen;
};

TEST_F(CharVisibility, HiddenStrangersAreNotDrawnListedOrNamed) {
  client::TFeature monster = ActorWorld::Feature(3);
  monster.Bytes[37] = 5;
  TCharClass* seen = w.list->AddChar(1, "seen", 0, monster, 7, 8, 0);
  monster.Bytes[44] = client::VisibleHidden;
  TCharClass* hidden = w.list->AddChar(2, "hidden", 0, monster, 7, 8, 0);
  seen->Targetable = hidden->Targetable = true;
  w.list->Update(w.tick);
  // The monster's picture is 6 x 6, so a full draw changes 36 pixels.
  EXPECT_EQ(Drawn(*seen), 36);
  EXPECT_EQ(Drawn(*hidden), 0);
  std::vector<client::TTargetEntry> targets;
  EXPECT_EQ(w.list->ListTargets(targets, 448, 363), 0);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].Line, "seen 7:8");
  EXPECT_EQ(targets[0].Id, 1);
  EXPECT_EQ(w.list->NearestTarget(100), seen);
  w.list->State.HoverCharId = 2;
  screen.Surface.Clear(0);
  w.list->DrawOverlays(screen, w.tick);
  // The anchor of cell 7,8 is at 240,180, and this point ten pixels above it lies where a name
  // plate would be.
  EXPECT_EQ(screen.Surface.Pixel(7 * 32 + 16, 8 * 24 - 12 - 10), 0);
  // The player's own hidden character shows as a shimmer.
  w.list->State.PlayerId = 2;
  EXPECT_GT(Drawn(*hidden), 0);
  for (std::uint8_t v : {client::VisibleShimmer, client::VisibleRipple}) {
    monster.Bytes[44] = v;
    seen->SetFeature(monster);
    EXPECT_GT(Drawn(*seen), 0) << int(v);
  }
}

TEST_F(CharVisibility, MonstersTakeTheirBoundsFromTheirPicture) {
  client::TFeature monster = ActorWorld::Feature(3);
  monster.Bytes[37] = 5;
  TCharClass* m = w.list->AddChar(1, "m", 0, monster, 7, 8, 0);
  w.list->Update(w.tick);
  // The bounds come from the picture, so the character has to be drawn once before they or a hit
  // test mean anything.
  Drawn(*m);
  EXPECT_EQ(m->Bounds.Left, -3);
  // The right edge counts the padded row: -3 + 8 is 5, not the 3 that the visible width would
  // give.
  EXPECT_EQ(m->Bounds.Right, 5);  // 6 wide, rows padded to 8
  w.list->HitTest(m->PixelX, m->PixelY);
  EXPECT_EQ(w.list->State.HoverCharId, 1);
  w.list->HitTest(m->PixelX - 3, m->PixelY);  // on the left edge: not strictly inside
  EXPECT_EQ(w.list->State.HoverCharId, 0);
}

}  // namespace
