// The busy scene on one core: a full map view (ground, overlays, an object on every cell),
// 200 walkers on screen (composed humans and monsters, half of them with an effect), 50
// effects standing at world points, 20 flying spells and 200 raindrops, with warm frame caches.
// The argument is a set of parts: 1 walkers, 2 effects, 4 spells, 8 rain; the differences
// between the runs give the cost split. Beside it a memcpy of the 640 x 480 frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "client/actors/CharList.h"
#include "client/actors/uEffectData.h"
#include "client/world/ObjCls.h"
#include "client/world/Scene.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "platform/ByteIo.h"

using namespace client;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds every picture, tile, map and effect as file bytes in memory, feeds them to the client's
// own loaders, and times whole frames over the result. Tiles, Objects and Map go in through memory
// openers, while the sprites and the effect are written to a temporary folder, since their classes
// are given a root path. TBusy owns the whole world and warms it up in its constructor, so the
// timed loop runs only Frame. One counter, tick, is the clock for the screen, the sprites and the
// actors, so a run depends on the number of frames and not on wall time.
constexpr int kWalkers = 200, kStanding = 50, kSpells = 20;
constexpr unsigned kPartWalkers = 1, kPartEffects = 2, kPartSpells = 4, kPartRain = 8;

// Two tiles of 32 x 24 pixels with ids 1 and 2, the ids the cells written by Map refer to.
Bytes Tiles() {
  Bytes out;
  plat::ByteWriter w(out);
  w.FixedText("NVZTIL2", 8), w.I32(2), w.Zeros(4096);
  for (int id = 1; id <= 2; ++id) {
    w.I32(id), w.U8(0), w.I32(1), w.I32(1), w.I32(1), w.I32(32), w.I32(24), w.Zeros(64), w.I32(0),
        w.Zeros(16), w.I32(0);
    // Tile 1 is filled with three greens in turn, and as 32 is not a multiple of 3 the pattern
    // shifts from row to row: row 1 starts at i = 32, so with green 18. Tile 2 has 0 at each third
    // pixel, 256 of its 768, so it is a picture with holes.
    for (int i = 0; i < 32 * 24; ++i)
      w.U16(id == 1 ? MakeRGB555(4, 16 + i % 3, 4) : (i % 3 ? MakeRGB555(20, 14, 8) : 0));
  }
  return out;
}

// One object of 32 x 48 pixels. The side columns are tested before the shadow rows, so the shadow
// in rows 44 to 47 is as wide as the body, columns 6 to 25.
Bytes Objects() {
  Bytes out;
  plat::ByteWriter w(out);
  w.FixedText("NVZOBJ3", 8), w.I32(1);
  w.I32(0), w.I32(1), w.U8(0), w.I32(0), w.I32(0), w.I32(1), w.I32(-1), w.I32(0), w.I32(32), w.I32(48),
      w.I32(0), w.I32(-24), w.Zeros(256), w.I32(10), w.I32(0), w.Zeros(16), w.I32(0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 32; ++x)
      w.U16(x < 6 || x >= 26 ? 0 : y >= 44 ? ShadowKeyColor : MakeRGB555(x, 12, 6));
  return out;
}

// The nine blocks of 1600 cells make up the 120 x 120 cells named in the header (14400). Every
// cell is written alike, so any stretch of the map holds the same content.
Bytes Map() {
  Bytes out;
  plat::ByteWriter w(out);
  w.FixedText("NVZMAP2", 8), w.Zeros(12), w.I32(120), w.I32(120);
  for (int b = 0; b < 9; ++b) {
    w.Zeros(20);
    for (int i = 0; i < 1600; ++i) w.U16(1), w.U8(0), w.U16(2), w.U8(0), w.U16(1), w.U8(0), w.U16(0), w.U8(0);
  }
  return out;
}

// An NVZ1 library of n pictures w x h anchored at their feet: a solid body with a shadow row.
Bytes Sprites(int n, int w, int h, std::uint16_t c) {
  Bytes out;
  plat::ByteWriter o(out);
  o.Bytes("NVZ1", 4), o.I32(n), o.I32(0), o.Zeros(1024);
  for (int i = 0; i < n; ++i) {
    // The offsets put the anchor near the bottom middle: a 24 x 48 picture starts 12 pixels left
    // of it and 44 above, which leaves four rows from the anchor down.
    o.I32(w), o.I32(h), o.I32(-w / 2), o.I32(-h + 4), o.I32(0);
    // Rows are stored with their width rounded up to a multiple of four, and the padding is 0: a
    // width of 10 would be written as 12 columns. The widths used here are multiples of four
    // already.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < (w + 3) / 4 * 4; ++x)
        o.U16(x >= w || x < 2 || x >= w - 2 ? 0
              : y >= h - 3                  ? ShadowKeyColor
                                            : static_cast<std::uint16_t>(c + i));
  }
  return out;
}

// One looping frame: a 32 x 32 screen-blended glow on layer A.
Bytes Effect() {
  Bytes out;
  plat::ByteWriter w(out);
  w.FixedText("EFD1", 6), w.Zeros(9), w.U8(1), w.U8(1), w.U8(0), w.U8(0), w.U8(0), w.Zeros(32);
  std::uint8_t r[38] = {};
  // Bytes 4-5 and 6-7 are little-endian 16-bit offsets, -16 and -48: the 32-pixel glow is centred
  // across the point and ends 16 rows above it.
  r[1] = 200, r[2] = 0, r[3] = 0, r[4] = 0xF0, r[5] = 0xFF, r[6] = 0xD0, r[7] = 0xFF, r[10] = 3;
  // The picture index that starts each of the other three layers becomes -1, so the frame refers
  // to a picture in layer A alone.
  for (int l : {11, 20, 29}) r[l] = 0xFF, r[l + 1] = 0xFF;
  w.Bytes(r, sizeof r);
  // A bitmap header of 14 + 40 = 54 bytes, then 2048 bytes of pixels. A row takes 64 bytes, a
  // multiple of four, so it needs no padding.
  w.Bytes("BM", 2), w.U32(54 + 32 * 32 * 2), w.U32(0), w.U32(54), w.U32(40), w.I32(32), w.I32(32), w.U16(1),
      w.U16(16), w.U32(0), w.U32(32 * 32 * 2), w.I32(0), w.I32(0), w.U32(0), w.U32(0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      w.U16((x - 16) * (x - 16) + (y - 16) * (y - 16) < 200 ? MakeRGB555(8, 12, 20) : 0);
  return out;
}

// The stream is a temporary, so the file is flushed and closed before the function returns and a
// loader can open it at once.
void WriteFile(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The whole world of one run. Its lambdas capture this, so the object must stay at one address;
// the unique_ptr members and the declared destructor rule out implicit copies and moves.
struct TBusy {
  explicit TBusy(unsigned aParts) : parts(aParts) {
    // The process id and the part mask are both in the name, so runs with other masks or in other
    // processes use other folders.
    root = fs::temp_directory_path() /
           ("bench_actors_" + std::to_string(::getpid()) + "_" + std::to_string(aParts));
    WriteFile(root / "item.nvz", Sprites(1, 8, 8, 100));
    WriteFile(root / "newmagic.nvz", Sprites(1, 8, 8, 100));
    WriteFile(root / "sprite" / "050.nvz", Sprites(8, 24, 48, MakeRGB555(24, 18, 12)));
    for (const char* part : {"a10.nvz", "b10.nvz", "g10.nvz", "j10.nvz"})
      WriteFile(root / "sprite" / part, Sprites(8, 20, 30, MakeRGB555(0, 20, 0)));
    WriteFile(root / "sprite" / "z1.nvz", Sprites(8, 40, 36, MakeRGB555(18, 10, 22)));
    WriteFile(root / "sprite" / "y1.nvz", Sprites(32, 16, 16, MakeRGB555(31, 20, 4)));
    WriteFile(root / "effect" / "_1.eft", Effect());
    for (int i = 0; i < 4; ++i) {
      auto drop = std::make_unique<TA2Image>(4, 12);
      drop->Clear(MakeRGB555(24, 26, 31));
      rain.AddImage(std::move(drop));
    }
    tiles.LoadFromSources("b.til", MemoryOpener(Tiles()), {});
    objects.LoadFromSources("b.obj", MemoryOpener(Objects()), {});
    map.LoadMapFrom("b.map", MemoryOpener(Map()), 60, 60);
    // The view is set in pixels and the map in cells, and both must name the same place: cell 60,
    // 60 is pixel 1920, 1440.
    screen.SetView(60 * 32, 60 * 24);
    map.SetCenter(60, 60);
    sprites = std::make_unique<TNvzClass>(
        ".\\sprite\\", [this] { return tick; }, root.string(), [] { return std::uint64_t{1} << 32; });
    effects = std::make_unique<TEffectDataList>(root.string());
    animations.Tables.push_back({"0.nvd", {}});
    // Three records for each of the eight directions: actions 10 and 40 hold a single frame,
    // action 20 is the four-frame step that Frame starts.
    for (int d = 0; d < 8; ++d) {
      TAnimationRecord turn;
      turn.Action = 10, turn.Direction = d, turn.FrameCount = 1, turn.FrameTime = 1000;
      animations.Tables[0].Records.push_back(turn);
      TAnimationRecord idle = turn;
      idle.Action = 40;
      animations.Tables[0].Records.push_back(idle);
      TAnimationRecord move = turn;
      // Four frames of 2 ticks last 8 ticks, the interval at which Frame gives the next move.
      // Change one and the other must follow, or steps are cut short or leave pauses.
      move.Action = 20, move.FrameCount = 4, move.FrameTime = 2;
      // Even directions take pictures 0 to 3 and odd ones 4 to 7, which is why the walker
      // libraries hold eight. The offset runs 24, 16, 8, 0 and is negated for direction 2, the
      // step to the right, so a walker closes in on its new cell from the side it came from.
      for (int f = 0; f < 4; ++f)
        move.Frames[static_cast<std::size_t>(f)] = (d % 2) * 4 + f,
        move.FramePx[static_cast<std::size_t>(f)] = (d == 2 ? -1 : 1) * (24 - 8 * f);
      animations.Tables[0].Records.push_back(move);
    }
    services = std::make_unique<TActorServices>(TActorServices{*sprites, animations, *effects,
                                                               [this] { return tick; }, MakeRandomInt(3),
                                                               nullptr, nullptr, nullptr, nullptr});
    list = std::make_unique<TCharList>(*services);
    if (parts & kPartWalkers) {
      for (int i = 0; i < kWalkers; ++i) {
        TFeature f;
        const bool monster = i % 2 == 1;
        f.Bytes[0] = monster ? 3 : 1;
        f.Bytes[37] = 1;
        f.Bytes[5] = 5;
        for (int j : {1, 6, 9})
          f.Bytes[5 + 2 * j] = 1, f.Bytes[6 + 2 * j] = static_cast<std::uint8_t>(j == 1 ? 20 : 0);
        // Ids run from 1 to 200 over 13 columns (53 to 65) and 16 rows (53 to 68); the last row
        // holds the five left over.
        TCharClass* c = list->AddChar(i + 1, "walker", 0, f, static_cast<std::int16_t>(53 + i % 13),
                                      static_cast<std::int16_t>(53 + i / 13), 2);
        // Indexes 0 and 1 of each four get the effect, one human and one monster, so both kinds
        // carry it equally often.
        if ((parts & kPartEffects) && i % 4 < 2) c->AttachEffect(1, EffectKindLooping, 0, tick);
      }
    }
    if (parts & kPartEffects) {
      // Ten columns 1.4 cells apart and five rows 3 cells apart, turned into pixels by the 32 x 24
      // cell size.
      for (int i = 0; i < kStanding; ++i)
        list->AddStandingEffect(1, EffectKindLooping, (53 + i % 10 * 1.4) * 32, (52 + i / 10 * 3) * 24, tick);
    }
    if (parts & kPartSpells) AddSpells();
    // The warm-up loop below ends only when 200 particles exist, so the 200 given here must not
    // drop below the number it waits for.
    if (parts & kPartRain) screen.SetWeather(true, 1, 0, 1 << 30, 50, 200);
    // Warm up: every walker's frames composed, every library loaded, the drops all out.
    for (int i = 0; i < 64 || (parts & kPartRain && screen.Particles.size() < 200); ++i) Frame();
  }
  // The list goes first, while the services it was built on still exist.
  ~TBusy() {
    list.reset();
    fs::remove_all(root);
  }
  // Two rows of ten spells inside the view. The target column 200 lies beyond the 120 columns of
  // the map, so no spell starts at its goal, and the huge step count is set on the object AddMagic
  // returns.
  void AddSpells() {
    for (int i = 0; i < kSpells; ++i) {
      TMagicStart m;
      m.CasterCellX = 54 + i % 10, m.CasterCellY = 54 + i / 10 * 4, m.TargetCellX = 200, m.TargetCellY = 54;
      m.Angle = 90, m.Speed = 0, m.PictureNumber = 1;
      list->AddMagic(m, tick)->FlightSteps = 1 << 30;
    }
  }
  // The tick moves first, so the update and the drawing see the same time. Actors are updated
  // before the scene is composed from them, and the weather is drawn over the finished view.
  void Frame() {
    ++tick;
    // Walkers go back and forth over two cells so that they stay on screen.
    if ((parts & kPartWalkers) && tick % 8 == 0) {
      for (const auto& c : list->Characters()) {
        // The parity of tick / 8 flips at each move: at tick 1008 it is 126 and they step right,
        // at 1016 it is 127 and they step back. No walker gets further than one cell from its
        // start, however long the run.
        const bool right = (tick / 8) % 2 == 0;
        c->Move(right ? 2 : 6, static_cast<std::int16_t>(c->CellX + (right ? 1 : -1)), c->CellY);
      }
    }
    list->Update(tick);
    ComposeScene({screen, map, tiles, objects, roofs, *list, nullptr}, tick);
    screen.DrawWeather(&map);
  }

  unsigned parts;
  fs::path root;
  std::int32_t tick = 1000;
  TA2ImageLib rain;
  // Takes the address of rain, so rain has to stay declared above it.
  TBackScreen screen{[this] { return tick; }, MakeRandomInt(1), &rain};
  TTileDataList tiles;
  TObjectDataList objects;
  TObjectDataList roofs;
  TMap map;
  std::unique_ptr<TNvzClass> sprites;
  std::unique_ptr<TEffectDataList> effects;
  TAnimater animations{"/nonexistent"};
  std::unique_ptr<TActorServices> services;
  // Declared last, so that it would be destroyed before the members it depends on even without the
  // explicit reset.
  std::unique_ptr<TCharList> list;
};

// The fixture is built before the timed loop, so loading and warm-up are not measured. The
// counters are taken after the last frame and show whether the scene still held what the mask
// asked for.
void BM_BusyScene(benchmark::State& state) {
  TBusy busy(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    busy.Frame();
    benchmark::DoNotOptimize(busy.screen.Surface.Bits());
  }
  std::size_t onScreen = 0;
  for (const auto& c : busy.list->Characters()) {
    // The lower bound is one cell row deeper than the view, because a walker's picture reaches up
    // from its feet and can still show when they are just below the edge.
    const int x = busy.screen.ScreenX(c->PixelX), y = busy.screen.ScreenY(c->PixelY);
    onScreen += x >= 0 && y >= 0 && x < TBackScreen::ViewWidth && y < TBackScreen::ViewHeight + 24;
  }
  state.counters["walkers_on_screen"] = static_cast<double>(onScreen);
  state.counters["spells"] = static_cast<double>(busy.list->Magics().size());
  state.counters["drops"] = static_cast<double>(busy.screen.Particles.size());
  state.SetItemsProcessed(state.iterations());
}
// 0: ground and objects; +1 walkers; +2 effects; +4 spells; 15: everything with rain.
BENCHMARK(BM_BusyScene)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint16_t> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
