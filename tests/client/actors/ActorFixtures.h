// A small world for the character list tests: sprite libraries written into a temporary
// client folder, animation tables built in code, a hand-driven clock and a scripted random.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/actors/CharList.h"
#include "client/actors/uEffectData.h"
#include "platform/ByteIo.h"
#include "tests/client/world/WorldFixtures.h"

namespace actor_test {

using Bytes = std::vector<std::uint8_t>;

struct Pic {
  int w = 4, h = 4, px = 0, py = 0;
  std::vector<std::uint16_t> pixels;  // w * h, rows of w
};

// A picture of one colour.
inline Pic Solid(int w, int h, std::uint16_t c, int px = 0, int py = 0) {
  return {w, h, px, py, std::vector<std::uint16_t>(static_cast<std::size_t>(w * h), c)};
}

// An NVZ1 library; rows are padded to a multiple of four pixels as the reader expects.
inline Bytes Library(const std::vector<Pic>& aPics) {
  Bytes out;
  plat::ByteWriter w(out);
  w.Bytes("NVZ1", 4), w.I32(static_cast<std::int32_t>(aPics.size())), w.I32(0), w.Zeros(1024);
  for (const Pic& p : aPics) {
    w.I32(p.w), w.I32(p.h), w.I32(p.px), w.I32(p.py), w.I32(0);
    const int stride = (p.w + 3) / 4 * 4;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < stride; ++x) w.U16(x < p.w ? p.pixels[static_cast<std::size_t>(y * p.w + x)] : 0);
  }
  return out;
}

// n pictures of one size whose colour is aBase + index.
inline Bytes Numbered(int n, int w, int h, std::uint16_t aBase, int px = 0, int py = 0) {
  std::vector<Pic> pics;
  for (int i = 0; i < n; ++i) pics.push_back(Solid(w, h, static_cast<std::uint16_t>(aBase + i), px, py));
  return Library(pics);
}

inline client::TAnimationRecord Rec(int aAction, int aDir, std::vector<int> aFrames, int aTime,
                                    std::vector<int> aPx = {}, std::vector<int> aPy = {}) {
  client::TAnimationRecord r;
  r.Action = aAction, r.Direction = aDir, r.FrameTime = aTime;
  r.FrameCount = static_cast<int>(aFrames.size());
  for (std::size_t i = 0; i < aFrames.size(); ++i) {
    r.Frames[i] = aFrames[i];
    if (i < aPx.size()) r.FramePx[i] = aPx[i];
    if (i < aPy.size()) r.FramePy[i] = aPy[i];
  }
  return r;
}

// The world every test builds on; tests add libraries with Write before touching them.
class ActorWorld {
 public:
  ActorWorld() {
    dir.Write("item.nvz", Numbered(80, 8, 8, 1000));
    dir.Write("newmagic.nvz", Numbered(1, 4, 4, 1));
    dir.Write("sprite/keep.txt", {});
    sprites = std::make_unique<client::TNvzClass>(
        ".\\sprite\\", [this] { return tick; }, dir.Root(), [] { return std::uint64_t{1} << 32; });
    effects = std::make_unique<client::TEffectDataList>(dir.Root());
    animations = std::make_unique<client::TAnimater>(dir.Root() + "/none");
    animations->Tables.push_back({"0.nvd", {}});
    services = std::make_unique<client::TActorServices>(client::TActorServices{
        *sprites, *animations, *effects, [this] { return tick; }, [this](int n) { return Random(n); }});
    list = std::make_unique<client::TCharList>(*services);
  }

  client::TAnimationTable& Table() { return animations->Tables[0]; }
  void Write(const std::string& aSpriteName, const Bytes& aBytes) {
    dir.Write("sprite/" + aSpriteName, aBytes);
  }

  // Scripted draws first, then 0; every request is recorded.
  int Random(int n) {
    asked.push_back(n);
    if (script.empty() || n <= 0) return 0;
    const int v = script.front();
    script.pop_front();
    return v % n;
  }

  // A feature record of a kind, state and animation table 0.
  static client::TFeature Feature(std::uint8_t aKind, std::uint8_t aState = 0) {
    client::TFeature f;
    f.Bytes[0] = aKind, f.Bytes[2] = aState;
    return f;
  }

  world_test::Folder dir;
  std::int32_t tick = 1000;
  std::deque<int> script;
  std::vector<int> asked;
  std::unique_ptr<client::TNvzClass> sprites;
  std::unique_ptr<client::TEffectDataList> effects;
  std::unique_ptr<client::TAnimater> animations;
  std::unique_ptr<client::TActorServices> services;
  std::unique_ptr<client::TCharList> list;
};

// Each active object is the one its identifier finds; freed ones hold nothing.
inline void ExpectConsistent(client::TCharList& aList, int aCode) {
  for (const auto& c : aList.Characters()) {
    if (!c->Active) continue;
    const client::TCharClass* found = aList.FindChar(c->Id);
    ASSERT_NE(found, nullptr) << aCode;
    EXPECT_EQ(found->Id, c->Id) << aCode;
    EXPECT_TRUE(found->Active) << aCode;
  }
  for (const auto& i : aList.Items()) {
    if (i->Active)
      EXPECT_NE(aList.FindItem(i->Id), nullptr) << aCode;
    else
      EXPECT_TRUE(i->Name.empty()) << aCode;
  }
  for (const auto& o : aList.DynamicObjects()) {
    if (o->Active)
      EXPECT_NE(aList.FindObject(o->Id), nullptr) << aCode;
    else
      EXPECT_EQ(o->Id, 0) << aCode;
  }
  for (const auto& m : aList.Magics()) EXPECT_LE(m->State, 3) << aCode;
}

// A message of the code with random bytes; the identifier of a long one is below aIds, so that
// the random ones meet the objects on the map.
inline Bytes DamagedMessage(std::mt19937& aRandom, std::uint8_t aCode, std::size_t aSize,
                            std::uint32_t aIds) {
  Bytes m(aSize);
  for (auto& b : m) b = static_cast<std::uint8_t>(aRandom());
  m[0] = aCode;
  if (aSize > 12) m[1] = static_cast<std::uint8_t>(aRandom() % aIds), m[2] = m[3] = m[4] = 0;
  return m;
}

}  // namespace actor_test
