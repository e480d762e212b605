#include <gtest/gtest.h>

#include "tests/client/actors/EffectFixtures.h"
#include "tests/client/actors/SceneWorld.h"

namespace {

using namespace actor_test;
using client::MakeRGB555;

constexpr std::uint16_t kObject = MakeRGB555(1, 2, 3), kLiving = MakeRGB555(20, 0, 0),
                        kDead = MakeRGB555(0, 20, 0), kItem = MakeRGB555(0, 0, 20),
                        kFlat = MakeRGB555(9, 9, 0), kBelow = MakeRGB555(25, 25, 0);

class SceneOrder : public ::testing::Test {
 protected:
  SceneOrder() {
    // Every picture 16 x 16 centred on its anchor, so all of them cover the anchor.
    s.Write("x1.nvz", Library({Solid(16, 16, kObject, -8, -8)}));
    s.Write("z1.nvz", Library({Solid(16, 48, kLiving, -8, -8)}));
    s.Write("z2.nvz", Library({Solid(16, 16, kDead, -8, -8)}));
    s.Write("z3.nvz", Library({Solid(16, 60, kBelow, -8, -56)}));
    s.dir.Write("item.nvz", Library({Solid(16, 16, kItem), Solid(16, 16, kFlat)}));
    s.Open(20, 20);
  }
  client::TFeature Monster(int aLib, std::uint8_t aState = 0) {
    client::TFeature f = ActorWorld::Feature(3, aState);
    f.Bytes[37] = static_cast<std::uint8_t>(aLib);
    return f;
  }
  // The screen point of a cell's character anchor.
  int X(int cx) const { return s.world->BackScreen().ScreenX(cx * 32 + 16); }
  int Y(int cy) const { return s.world->BackScreen().ScreenY(cy * 24 - 12); }
  SceneWorld s;
};

TEST_F(SceneOrder, WithinARowObjectsThenCharactersThenStandingItems) {
  // Items and objects are anchored at their cell's centre, characters 24 pixels higher: the
  // character's tall picture reaches down over both.
  s.list->AddObject(10005, "door", {}, 0, 0, 0, 1, 21, 20);
  s.list->AddChar(1, "m", 0, Monster(1), 21, 20, 0);
  s.list->AddItem(2, "rock", client::ItemKindStanding, 0, 0, 21, 20);
  s.list->AddItem(3, "coin", 1, 1, 0, 22, 20);
  s.list->AddChar(4, "n", 0, Monster(1), 22, 20, 0);
  s.tick += 20;
  s.Frame();
  const int x = X(21), y = Y(20) + 24;
  EXPECT_EQ(s.At(x, y), kItem);
  EXPECT_EQ(s.At(X(22), y), kLiving);  // the flat item went before the rows
  s.list->RemoveItem(2);
  s.Frame();
  EXPECT_EQ(s.At(x, y), kLiving);
  s.list->RemoveChar(1);
  s.Frame();
  EXPECT_EQ(s.At(x, y), kObject);
  s.list->RemoveObject(10005);
  s.list->AddObject(10006, "unseen", {}, 0, 0, 0, 1, 21, 20);
  s.Frame();
  EXPECT_NE(s.At(x, y), kObject);
}

TEST_F(SceneOrder, DeadGoFirstAndLowerRowsGoLast) {
  s.list->AddChar(1, "alive", 0, Monster(1), 21, 20, 0);
  s.list->AddChar(2, "dead", 0, Monster(2, client::StateDead), 21, 20, 0);
  s.list->AddChar(3, "tall", 0, Monster(3), 23, 21, 0);
  s.list->AddChar(4, "upper", 0, Monster(1), 23, 20, 0);
  s.tick += 20;
  s.Frame();
  EXPECT_EQ(s.At(X(21), Y(20)), kLiving);
  EXPECT_EQ(s.list->Characters()[0]->Id, 2);  // moved to the front
  EXPECT_EQ(s.list->Characters()[1]->Id, 1);
  EXPECT_EQ(s.At(X(23), Y(20)), kBelow);  // the row below is drawn over the row above
  s.list->RemoveChar(2);
  s.list->AddChar(5, "dead2", 0, Monster(2, client::StateDead), 21, 20, 0);  // reuses slot 0
  s.list->AddChar(6, "alive2", 0, Monster(2), 21, 20, 0);
  s.Frame();
  EXPECT_EQ(s.At(X(21), Y(20)), kDead);  // list order among the living: the later one on top
}

TEST_F(SceneOrder, SpellsFlyUnderTheRowsAndHoverShowsNamePlates) {
  s.Write("y3.nvz", Numbered(10, 8, 8, MakeRGB555(31, 20, 0), -4, -4));
  client::TMagicStart m;
  m.CasterCellX = 21, m.CasterCellY = 20, m.TargetCellX = 40, m.TargetCellY = 20;
  m.Angle = 90, m.Speed = 1, m.PictureNumber = 3;
  client::TMovingMagicClass* spell = s.list->AddMagic(m, s.tick);
  s.tick += 49;
  s.Frame();
  ASSERT_EQ(spell->State, client::MagicFlying);
  const int sx = s.world->BackScreen().ScreenX(spell->X), sy = s.world->BackScreen().ScreenY(spell->Y);
  EXPECT_NE(s.At(sx, sy), (sx / 32 + sy / 24) % 2 ? 0 : 1);  // lightened over the ground
  const std::uint16_t spellPixel = s.At(sx, sy);
  s.list->AddChar(1, "over", 0, Monster(1), spell->X / 32, (spell->Y + 23) / 24, 0);
  s.list->FindChar(1)->PixelX = spell->X;
  s.world->DrawWorld(s.tick);
  EXPECT_NE(s.At(sx, sy), spellPixel);
  client::TCharClass* c = s.list->FindChar(1);
  s.list->HitTest(c->PixelX, c->PixelY);
  EXPECT_EQ(s.list->State.HoverCharId, 1);
}

}  // namespace

namespace {

// One looping frame: a plain square centred on the point, on layer B (under figures) or A (over them).
void WriteSquare(SceneWorld& s, int aNumber, bool aOver, std::uint16_t aColor, int aSide) {
  effect_test::Efd e;
  e.version = 1;
  const effect_test::L square{0, static_cast<std::int16_t>(-aSide / 2),
                              static_cast<std::int16_t>(-24 - aSide / 2), 1};
  e.records = {aOver ? effect_test::Record(50, square) : effect_test::Record(50, {}, square)};
  e.pictures[aOver ? 0 : 1] = {effect_test::Bitmap(
      aSide, aSide, std::vector<std::uint16_t>(static_cast<std::size_t>(aSide * aSide), aColor))};
  s.dir.Write("effect/_" + std::to_string(aNumber) + ".eft", effect_test::Encode(e));
}

TEST(SceneEffects, StandingEffectsGoOverTheRowsAndAttachedOnesAroundTheFigure) {
  SceneWorld s;
  s.Write("z1.nvz", Library({Solid(16, 16, kLiving, -8, -8)}));
  WriteSquare(s, 1, true, MakeRGB555(0, 31, 31), 10);
  WriteSquare(s, 2, false, MakeRGB555(31, 0, 31), 20);
  s.Open(20, 20);
  client::TFeature f = ActorWorld::Feature(3);
  f.Bytes[37] = 1;
  client::TCharClass* c = s.list->AddChar(1, "m", 0, f, 21, 20, 0);
  s.list->Update(s.tick);
  s.list->AddStandingEffect(1, client::EffectKindLooping, c->PixelX, c->PixelY, s.tick);
  // A new effect takes its first frame over ten units later, in the effects step after the rows,
  // so it shows from the next frame on.
  s.tick += 11;
  s.Frame();
  s.tick += 1;
  s.Frame();
  const int x = s.world->BackScreen().ScreenX(c->PixelX), y = s.world->BackScreen().ScreenY(c->PixelY);
  ASSERT_EQ(s.list->StandingEffects().Effects().size(), 1u);
  EXPECT_EQ(s.list->StandingEffects().Effects()[0]->FrameIndex, 0);
  EXPECT_EQ(s.At(x, y), MakeRGB555(0, 31, 31));  // over the character
  EXPECT_EQ(s.At(x + 7, y), kLiving);
  // A hit effect waits in the record until the scene starts it; layer B lies under the figure.
  c->SetAttachedEffect(2, client::EffectKindLooping);
  EXPECT_TRUE(c->Effects.Effects().empty());
  s.Frame();
  EXPECT_EQ(c->Effects.Effects().size(), 1u);
  EXPECT_EQ(c->Feature.AttachedEffect(), 0);
  s.tick += 11;
  s.Frame();
  s.tick += 1;
  s.Frame();
  EXPECT_EQ(s.At(x - 9, y - 9), MakeRGB555(31, 0, 31));  // beside the figure
  EXPECT_EQ(s.At(x - 6, y - 6), kLiving);                // under it
  EXPECT_EQ(s.At(x, y), MakeRGB555(0, 31, 31));
}

}  // namespace
