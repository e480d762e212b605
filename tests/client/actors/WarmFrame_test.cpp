// Once every picture is composed and every library loaded, a frame of walkers, spells, items,
// objects and effects allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/client/actors/EffectFixtures.h"
#include "tests/client/actors/SceneWorld.h"

namespace {
// Both objects are constant-initialised, so operator new can already be called while other statics
// are being built.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Replaces the allocator for the whole test program; the default array form calls this one and is
// counted too. malloc(0) may return null, which would look like a failure, so at least one byte is
// asked for.
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The memory comes from malloc, so both forms of delete have to hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace actor_test;
using client::MakeRGB555;

TEST(WarmFrame, AllocatesNothing) {
  SceneWorld s;
  s.Write("050.nvz", Numbered(8, 20, 40, MakeRGB555(20, 16, 10), -10, -36));
  s.Write("b10.nvz", Numbered(8, 12, 12, MakeRGB555(0, 20, 0), -6, -28));
  s.Write("z1.nvz", Numbered(8, 30, 24, MakeRGB555(18, 10, 22), -15, -22));
  s.Write("x1.nvz", Numbered(4, 20, 20, MakeRGB555(9, 9, 9), -10, -16));
  s.Write("y1.nvz", Numbered(32, 10, 10, MakeRGB555(31, 20, 4), -5, -5));
  effect_test::Efd e;
  e.version = 1;
  e.records = {effect_test::Record(5, {0, -8, -40, 3}), effect_test::Record(5, {0, -6, -38, 3})};
  e.pictures[0] = {effect_test::Bitmap(16, 16, std::vector<std::uint16_t>(256, MakeRGB555(4, 8, 16)))};
  s.dir.Write("effect/_1.eft", effect_test::Encode(e));
  s.Open(20, 20);
  for (int d = 0; d < 8; ++d) {
    s.Table().Records.push_back(Rec(10, d, {0}, 50));
    s.Table().Records.push_back(Rec(40, d, {1}, 50));
    s.Table().Records.push_back(Rec(20, d, {2, 3, 4, 5}, 2, {-24, -16, -8, 0}));
  }
  for (int i = 0; i < 20; ++i) {
    client::TFeature f = ActorWorld::Feature(i % 2 ? 3 : 1);
    f.Bytes[37] = 1, f.Bytes[5] = 5, f.Bytes[7] = 1, f.Bytes[8] = 20;
    // The walkers fill columns 14 to 23 of rows 16 and 20: number 13 starts at 17,20.
    client::TCharClass* c = s.list->AddChar(i + 1, "walker", 0, f, static_cast<std::int16_t>(14 + i % 10),
                                            static_cast<std::int16_t>(16 + i / 10 * 4), 2);
    c->AttachEffect(1, client::EffectKindLooping, 0, s.tick);
    c->ShowHealth(50);
  }
  s.list->AddObject(10005, "door", {}, 1, 3, 0, 1, 22, 22);
  s.list->AddItem(100, "coin", 1, 1, 20, 21, 21);
  s.list->AddItem(101, "rock", client::ItemKindStanding, 2, 0, 19, 21);
  s.list->AddStandingEffect(1, client::EffectKindLooping, 700, 500, s.tick);
  for (int i = 0; i < 3; ++i) {
    client::TMagicStart m;
    m.CasterCellX = 16 + i, m.CasterCellY = 18, m.TargetCellX = 90, m.TargetCellY = 18, m.Angle = 90;
    m.PictureNumber = 1;
    // Room for about a million steps keeps the spells flying through all 96 frames, as the last
    // check expects.
    s.list->AddMagic(m, s.tick)->FlightSteps = 1 << 20;
  }
  // Acts on every eighth frame, one cell right and the next time one cell left, so a round takes
  // 16 frames and the walkers do not drift away. The 64 warm-up frames hold four rounds.
  const auto walk = [&](int frame) {
    if (frame % 8 != 0) return;
    const bool right = (frame / 8) % 2 == 0;
    for (const auto& c : s.list->Characters())
      c->Move(right ? 2 : 6, static_cast<std::int16_t>(c->CellX + (right ? 1 : -1)), c->CellY);
  };
  for (int frame = 0; frame < 64; ++frame) {
    walk(frame);
    s.tick += 1;
    s.Frame();
  }
  counting = true;
  // The vector object and its buffer are two allocations; the exchange below also clears the count
  // for the real measurement.
  delete new std::vector<int>(4);  // the count sees an allocation
  counting = false;
  ASSERT_EQ(allocations.exchange(0), 2);
  counting = true;
  // Going on from 64 keeps the walk in step: 64 / 8 is even, so the walkers turn right again.
  for (int frame = 64; frame < 96; ++frame) {
    walk(frame);
    s.tick += 1;
    s.Frame();
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(s.list->Magics().size(), 3u);
}

}  // namespace
