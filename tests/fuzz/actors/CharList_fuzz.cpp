// Feature records, display strings, speech and operations from arbitrary bytes, fed to a
// character list over a small sprite folder, with the scene steps drawn after every few.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/CharList.h"
#include "client/actors/uEffectData.h"
#include "platform/ByteIo.h"

namespace {

namespace fs = std::filesystem;
using namespace client;

// Builds an NVZ1 library in memory: a 1036-byte header, then for each image five 32-bit fields and
// its 16-bit pixels. Library(12, 12, 20) gives 1036 + 12 * (20 + 480) = 7036 bytes.
std::vector<std::uint8_t> Library(int n, int w, int h) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter o(out);
  o.Bytes("NVZ1", 4), o.I32(n), o.I32(0), o.Zeros(1024);
  for (int i = 0; i < n; ++i) {
    o.I32(w), o.I32(h), o.I32(-w / 2), o.I32(-h), o.I32(0);
    // Rows are padded to a multiple of four pixels, so a width of 10 would store 12. Each seventh
    // pixel is 31; the others hold a value that differs from image to image.
    for (int k = 0; k < (w + 3) / 4 * 4 * h; ++k) o.U16(static_cast<std::uint16_t>(k % 7 ? 0x1234 + i : 31));
  }
  return out;
}

// The sprite files and tables that all inputs share. The sprite clock reads tick through this, so
// the object must stay at the address where it was built.
struct TFolder {
  TFolder() {
    // The process id keeps fuzzers running side by side out of each other's files.
    root = fs::temp_directory_path() / ("fuzz_actors_" + std::to_string(::getpid()));
    fs::create_directories(root / "sprite");
    const auto put = [&](const fs::path& p, const std::vector<std::uint8_t>& b) {
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    put(root / "item.nvz", Library(4, 8, 8));
    put(root / "newmagic.nvz", Library(1, 4, 4));
    for (const char* n :
         {"000.nvz", "010.nvz", "a00.nvz", "b10.nvz", "j00.nvz", "z0.nvz", "z1m.nvz", "x0.nvz", "y0.nvz"})
      put(root / "sprite" / n, Library(12, 12, 20));
    sprites = std::make_unique<TNvzClass>(
        ".\\sprite\\", [this] { return tick; }, root.string(), [] { return std::uint64_t{1} << 32; });
    effects = std::make_unique<TEffectDataList>(root.string());
    // The loop below fills Tables[0], which is this table only if the list was empty before.
    animations.Tables.push_back({"0.nvd", {}});
    for (int a : {10, 11, 13, 20, 21, 23, 40, 51, 55, 1, 3, 4, 30}) {
      for (int d = 0; d < 8; ++d) {
        TAnimationRecord r;
        // Action 10 in direction 3 gets 1 + 13 % 5 = 4 frames, numbered 3, 254, 505 and 756, with
        // offsets from -2 to 1. Actions divisible by four get a frame time of 0.
        r.Action = a, r.Direction = d, r.FrameCount = 1 + (a + d) % 5, r.FrameTime = a % 4;
        for (int f = 0; f < r.FrameCount; ++f)
          r.Frames[static_cast<std::size_t>(f)] = f * 251 + d, r.FramePx[static_cast<std::size_t>(f)] = f - 2;
        animations.Tables[0].Records.push_back(r);
      }
    }
  }
  fs::path root;
  std::int32_t tick = 0;
  std::unique_ptr<TNvzClass> sprites;
  std::unique_ptr<TEffectDataList> effects;
  TAnimater animations{"/nonexistent"};
};

// Built on the first input and kept for the life of the process, so the files are not written
// again for each input.
TFolder& Folder() {
  static TFolder folder;
  return folder;
}

}  // namespace

// Reads the input as a stream of operations: one byte picks the operation, and its operands come
// from the bytes after it. The list and screen are new for each input, while the folder carries
// over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFolder& f = Folder();
  // The tick outlives an input, so it is set back here; otherwise a replayed input would start at
  // another time.
  f.tick = 1000;
  std::uint32_t seed = 1;
  TActorServices services{*f.sprites, f.animations, *f.effects, [&f] { return f.tick; },
                          [&seed](int n) {
                            // A generator seeded anew for each input, so a failing input repeats.
                            // The unsigned product wraps, and the shift drops the weak low bits
                            // and keeps the int from going negative. The first call with n = 10
                            // gives 4310654 % 10 = 4. The test for n <= 0 avoids a remainder by
                            // zero.
                            return n <= 0 ? 0
                                          : static_cast<int>((seed = seed * 1103515245u + 12345u) >> 8) % n;
                          }};
  TBackScreen screen([&f] { return f.tick; }, MakeRandomInt(1));
  services.Screen = &screen;
  TCharList list(services);
  plat::ByteReader in(std::span<const std::uint8_t>(data, size));
  std::uint8_t op = 0;
  const auto byte = [&] {
    // The result of U8 is not checked, so a read that stores nothing yields this 0.
    std::uint8_t b = 0;
    in.U8(b);
    return b;
  };
  const auto text = [&] {
    std::string s;
    // A length byte, then up to that many characters; it stops at the end of the input, whatever
    // length was announced.
    for (std::uint8_t n = byte(); n > 0 && in.Remaining() > 0; --n) s += static_cast<char>(byte());
    return s;
  };
  // Only ids 1 to 8, so that operations often meet a character added earlier.
  const auto id = [&] { return static_cast<std::int32_t>(byte() % 8 + 1); };
  while (in.U8(op)) {
    // Remainders 0 to 12 have their own case; 13, as from the bytes 13 and 27, is the drawing
    // step.
    switch (op % 14) {
      case 0: {
        std::vector<std::uint8_t> feature(FeatureSize);
        for (auto& b : feature) b = byte();
        const std::int32_t who = id();
        const std::string name = text();
        TCharClass* c =
            list.AddChar(who, name, byte(), TFeature::From(feature), static_cast<std::int16_t>(byte() % 40),
                         static_cast<std::int16_t>(byte() % 40), byte());
        c->Targetable = true;
        break;
      }
      case 1:
        // When the id is not in the list, the move's operands stay unread and the next byte is
        // taken as an operation.
        if (TCharClass* c = list.FindChar(id()))
          c->Move(byte(), static_cast<std::int16_t>(byte() % 40), static_cast<std::int16_t>(byte() % 40));
        break;
      case 2:
        if (TCharClass* c = list.FindChar(id())) c->DoAction(byte());
        break;
      case 3: {
        std::vector<std::uint8_t> feature(FeatureSize);
        for (auto& b : feature) b = byte();
        // Here the feature is read before the lookup, so its bytes are used up even if nobody has
        // the id.
        if (TCharClass* c = list.FindChar(id())) c->SetFeature(TFeature::From(feature));
        break;
      }
      case 4:
        if (TCharClass* c = list.FindChar(id())) c->Say(text());
        break;
      case 5:
        list.RemoveChar(id());
        break;
      case 6:
        list.AddItem(id(), text(), byte() % 8, byte() % 6, byte() * 2, byte() % 40, byte() % 40);
        break;
      case 7: {
        TObjectShape shape;
        // Count is drawn apart from the offsets and can be anything from 0 to 255.
        shape.Count = byte();
        for (auto& x : shape.X) x = static_cast<std::int8_t>(byte());
        for (auto& y : shape.Y) y = static_cast<std::int8_t>(byte());
        // Ids 10000 to 10255 stay clear of the 1 to 8 used for characters and items.
        list.AddObject(10000 + byte(), text(), shape, byte() % 3, byte() % 16, byte() % 16, 0, byte() % 40,
                       byte() % 40);
        break;
      }
      case 8: {
        TMagicStart m;
        // Caster and target may be the same or not in the list, and the angle runs up to 510, past
        // a full circle.
        m.CasterId = id(), m.TargetId = id(), m.Angle = byte() * 2, m.Speed = byte();
        m.CasterCellX = byte() % 40, m.CasterCellY = byte() % 40, m.TargetCellX = byte() % 40,
        m.TargetCellY = byte() % 40;
        m.SpellMode = byte() % 2;
        list.AddMagic(m, f.tick)->SetHitEffect(byte() % 3, byte());
        break;
      }
      case 9: {
        std::uint8_t block[16] = {};
        // An odd byte takes the next one as the value, an even byte gives 0: the bytes 3, 65 store
        // 65, while 2 stores 0 and reads no more.
        for (auto& b : block) b = byte() % 2 ? byte() : 0;
        list.SetProbe(block);
        break;
      }
      case 10:
        // The player may be an id that has no character.
        list.State.PlayerId = id();
        break;
      case 11: {
        list.HitTest(byte() * 8, byte() * 6);
        std::vector<TTargetEntry> targets;
        list.ListTargets(targets, 448, 363);
        list.NearestTarget(byte());
        list.IsCellFree(byte() % 40, byte() % 40);
        break;
      }
      case 12:
        list.Clear();
        break;
      default: {
        // Time moves only here, by 0 to 31, so all operations between two drawing steps share one
        // tick.
        f.tick += byte() % 32;
        list.Update(f.tick);
        screen.SetView(20 * 32, 20 * 24);
        list.DrawFlatItems(screen, f.tick);
        list.DrawFlyingSpells(screen, f.tick);
        list.PrepareRows();
        // Cells are drawn from 0 to 39, so rows 40 to 44 lie past the cells given above.
        // PrepareRows has to come before the rows are drawn.
        for (int row = 0; row < 45; ++row) {
          list.DrawRowDynamicObjects(screen, row, f.tick);
          list.DrawRowCharacters(screen, row, f.tick);
          list.DrawRowStandingItems(screen, row, f.tick);
        }
        list.UpdateEffects(f.tick);
        list.DrawOverlays(screen, f.tick);
        break;
      }
    }
  }
  return 0;
}
