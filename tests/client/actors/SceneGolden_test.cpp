// A scripted scene through the real world: a composed man and woman and a monster walking, a
// spell in flight, an effect on the monster, a health bar, a door, trees and rain.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/client/actors/EffectFixtures.h"
#include "tests/support/Golden.h"
#include "tests/client/actors/SceneWorld.h"

namespace {

using namespace actor_test;
using client::MakeRGB555;

// Scales both distances by the radii, which must not be 0, and counts the edge as inside. For the
// head, centred on 10,6 with radii 5 and 6, the point 15,6 gives exactly 1 and is drawn, while
// 15,7 is not.
bool InEllipse(int x, int y, int cx, int cy, int rx, int ry) {
  const double u = double(x - cx) / rx, v = double(y - cy) / ry;
  return u * u + v * v <= 1;
}

// A standing figure 20 x 44 anchored at its feet; frame f swings the legs.
Pic Body(int f, std::uint16_t aSkin, std::uint16_t aLegs) {
  Pic p{20, 44, -10, -40, std::vector<std::uint16_t>(20 * 44, 0)};
  // Frames 0 and 2 stand. Frame 1 closes the legs over columns 8 to 11, frame 3 spreads them to
  // 3-5 and 14-16.
  const int swing = (f % 4 == 1) ? 3 : (f % 4 == 3) ? -3 : 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 20; ++x) {
      std::uint16_t c = 0;
      if (InEllipse(x, y, 10, 6, 5, 6)) c = aSkin;
      if (y >= 12 && y < 30 && x >= 5 && x < 15) c = aSkin;
      if (y >= 30 && ((x >= 6 + swing && x < 9 + swing) || (x >= 11 - swing && x < 14 - swing))) c = aLegs;
      // The shadow takes only pixels still at 0, so it has to come after the legs, which reach
      // into the same rows.
      if (y >= 40 && y < 44 && x >= 4 && x < 16 && c == 0) c = client::ShadowKeyColor;
      p.pixels[static_cast<std::size_t>(y * 20 + x)] = c;
    }
  return p;
}

// A shirt over the body's chest, pure green so that a dye colours it.
Pic Shirt() {
  // Measured from the body's offsets of -10,-40 this begins at column 4, row 12: level with the
  // top of the chest and one column wider on either side.
  Pic p{12, 14, -6, -28, std::vector<std::uint16_t>(12 * 14, MakeRGB555(0, 24, 0))};
  return p;
}

// A cape hanging from one shoulder.
Pic Cape(std::uint16_t c) { return Solid(4, 22, c, -10, -28); }

// A round beast anchored at its feet; frames bob it up and down.
Pic Beast(int f) {
  Pic p{28, 24, -14, -22, std::vector<std::uint16_t>(28 * 24, 0)};
  const int bob = f % 2;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 28; ++x) {
      std::uint16_t c = 0;
      if (InEllipse(x, y, 14, 12 - bob, 12, 9)) c = MakeRGB555(18, 10, 22);
      if (InEllipse(x, y, 20, 9 - bob, 2, 2)) c = MakeRGB555(31, 31, 8);
      if (y >= 20 && c == 0 && x > 3 && x < 25) c = client::ShadowKeyColor;
      p.pixels[static_cast<std::size_t>(y * 28 + x)] = c;
    }
  return p;
}

client::TFeature Human(bool aFemale, std::uint8_t aKind, std::uint8_t aDye) {
  client::TFeature f = ActorWorld::Feature(aKind);
  f.Bytes[3] = aFemale ? 1 : 0;
  f.Bytes[5] = 5;                     // body image
  f.Bytes[7] = 1, f.Bytes[8] = aDye;  // part 1: shirt
  f.Bytes[23] = 1;                    // part 9: cape
  return f;
}

TEST(SceneGolden, ScriptedScene) {
  // The clock is s.tick and SceneWorld seeds its random numbers with constants, so each run draws
  // the same scene; the comparison at the end depends on that.
  SceneWorld s(
      [](int x, int y) { return (x == 14 && y == 18) || (x == 27 && y == 23) || (x == 17 && y == 25); });
  std::vector<Pic> man, woman, beast;
  for (int f = 0; f < 4; ++f) {
    man.push_back(Body(f, MakeRGB555(26, 20, 14), MakeRGB555(6, 6, 14)));
    woman.push_back(Body(f, MakeRGB555(28, 22, 18), MakeRGB555(16, 4, 8)));
    beast.push_back(Beast(f));
  }
  s.Write("050.nvz", Library(man));
  s.Write("150.nvz", Library(woman));
  s.Write("b10.nvz", Library(std::vector<Pic>(4, Shirt())));
  s.Write("o10.nvz", Library(std::vector<Pic>(4, Shirt())));
  s.Write("j10.nvz", Library(std::vector<Pic>(4, Cape(MakeRGB555(20, 4, 4)))));
  s.Write("w10.nvz", Library(std::vector<Pic>(4, Cape(MakeRGB555(4, 8, 20)))));
  s.Write("z1.nvz", Library(beast));
  s.Write("z1m.nvz", Library(std::vector<Pic>(4, Solid(4, 4, MakeRGB555(10, 10, 0), -2, -18))));
  std::vector<Pic> spell;
  // Green runs through 14 to 17, so neighbouring frames differ and a wrong frame changes the
  // picture.
  for (int i = 0; i < 32; ++i) spell.push_back(Solid(10, 10, MakeRGB555(31, 14 + i % 4, 4), -5, -5));
  s.Write("y3.nvz", Library(spell));
  s.Write("x1.nvz", Library({Solid(24, 30, MakeRGB555(14, 9, 4), -12, -26)}));
  s.dir.Write("ect/rain.nvz",
              Library({Solid(1, 6, MakeRGB555(16, 18, 24)), Solid(3, 1, MakeRGB555(16, 18, 24)),
                       Solid(5, 1, MakeRGB555(12, 14, 20))}));
  effect_test::Efd ring;
  ring.version = 1;
  ring.records = {effect_test::Record(10, {0, -12, -52, 3})};  // a screen-blended ring over the head
  // The middle of 24 pixels is 11.5. Distances over 7 and under 11 are coloured: 20,11 lies about
  // 8.5 away and belongs to the ring, 11,11 lies about 0.7 away and stays 0.
  std::vector<std::uint16_t> px(24 * 24, 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (std::abs(std::hypot(x - 11.5, y - 11.5) - 9) < 2)
        px[static_cast<std::size_t>(y * 24 + x)] = MakeRGB555(8, 20, 31);
  ring.pictures[0] = {effect_test::Bitmap(24, 24, px)};
  s.dir.Write("effect/_1.eft", effect_test::Encode(ring));

  s.Open(20, 20);
  // Open creates the animation table, so records can be added only after it.
  for (int d = 0; d < 8; ++d) {
    s.Table().Records.push_back(Rec(10, d, {0}, 20));
    s.Table().Records.push_back(Rec(40, d, {0}, 20));
  }
  // The walk offsets close to 0 in quarters of a 32 x 24 cell, 8 pixels across or 6 down. Only
  // directions 2 and 4 get a walk, the two in which the figures below move.
  s.Table().Records.push_back(Rec(20, 2, {0, 1, 2, 3}, 3, {-24, -16, -8, 0}));
  s.Table().Records.push_back(Rec(20, 4, {0, 1, 2, 3}, 3, {0, 0, 0, 0}, {-18, -12, -6, 0}));

  s.list->State.PlayerId = 1;
  client::TCharClass* me = s.list->AddChar(1, "me", 0, Human(false, 1, 12), 20, 20, 2);
  client::TCharClass* her = s.list->AddChar(2, "her", 0, Human(true, 4, 30), 22, 18, 4);
  client::TFeature beastLook = ActorWorld::Feature(3);
  beastLook.Bytes[37] = 1;
  client::TCharClass* it = s.list->AddChar(3, "beast", 0, beastLook, 23, 19, 2);
  it->AttachEffect(1, client::EffectKindLooping, 0, s.tick);
  it->ShowHealth(60);
  s.list->AddObject(10005, "door", {}, 0, 0, 0, 1, 25, 21);
  client::TMagicStart m;
  m.CasterId = 1, m.TargetId = 3, m.Angle = 90, m.Speed = 6, m.PictureNumber = 3;
  m.CasterCellX = 20, m.CasterCellY = 20, m.TargetCellX = 23, m.TargetCellY = 19;
  s.list->AddMagic(m, s.tick);
  s.world->ScreenEffect(15, 200, 50, 5000, 0);

  for (int step = 0; step < 16; ++step) {
    // The moves at steps 0, 4, 8 and 12 lie 16 units apart, and the health set with them falls
    // from 60 through 56 and 52 to 48.
    if (step % 4 == 0) {
      me->Move(2, static_cast<std::int16_t>(me->CellX + 1), me->CellY);
      her->Move(4, her->CellX, static_cast<std::int16_t>(her->CellY + 1));
      it->Move(2, static_cast<std::int16_t>(it->CellX + 1), it->CellY);
      it->ShowHealth(60 - step);
    }
    s.tick += 4;
    s.Frame();
  }
  // The frames cover 64 units; a spell that ended sooner would be gone from the list and from the
  // picture.
  EXPECT_FALSE(s.list->Magics().empty());
  client::TA2Image view(client::TBackScreen::ViewWidth, client::TBackScreen::ViewHeight);
  s.world->BackScreen().Surface.GetImage(view, 0, 0);
  EXPECT_TRUE(eontest::MatchesGolden(eontest::PictureOf(view), "tests/golden/client/actors/actors_scene.png"));
}

}  // namespace
