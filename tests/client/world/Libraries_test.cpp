/*
 * Builds small tile and object libraries in a folder or in memory, loads them and checks records,
 * pictures and the release of idle pixels. Loading reads the index; GetImage fetches the pixels on
 * demand and ReleaseIdle drops them again, so several tests rewrite the file between these calls.
 * When a picture can't be had, GetImage returns the address of the list's own blank picture,
 * TileImage or ObjectImage, and the tests compare that pointer. The last argument of GetImage and
 * the one of ReleaseIdle are times on the same clock.
 */
#include <gtest/gtest.h>

#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using namespace world_test;
using client::TObjectDataList;
using client::TTileDataList;

TEST(TileLibrary, FramesBeyondTheThreeCountsAreBlank) {
  Folder dir;
  Tile two = FlatTile(7, 100, 2);  // A = 2, B = C = 1
  dir.Write("a.til", TileLibrary({FlatTile(3, 50), two}));
  TTileDataList tiles(dir.Root());
  tiles.LoadFromFile("a.til");
  ASSERT_EQ(tiles.Records.size(), 2u);
  EXPECT_EQ(tiles.IdIndex[7], 1);
  // 4108 bytes come before the first record, each record has 113 bytes ahead of its pixels, and
  // the first tile's pixels take 32 * 24 * 2 = 1536, which makes 5870.
  EXPECT_EQ(tiles.Records[1].PixelOffset, 4108 + 113 + 32 * 24 * 2 + 113);
  struct Case {
    int id, frame;
    std::uint16_t pixel;
  } cases[] = {{7, 0, 100}, {7, 1, 101}, {7, 2, 0}, {7, -1, 0},
               {3, 0, 50},  {3, 1, 0},   {9, 0, 0}, {6000, 0, 0}};
  // Tile 7 has 2 * 1 * 1 frames, so 0 and 1 exist. The last pixel is read to show that the whole
  // picture came in.
  for (const Case& c : cases) {
    const client::TA2Image* image = tiles.GetImage(c.id, c.frame, 5);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->Height(), 24);
    EXPECT_EQ(image->Pixel(31, 23), c.pixel) << c.id << "/" << c.frame;
    EXPECT_EQ(image == &tiles.TileImage, c.pixel == 0) << c.id << "/" << c.frame;
  }
}

TEST(TileLibrary, SameNameDoesNothingAndABadFileEmptiesTheList) {
  Folder dir;
  dir.Write("a.til", TileLibrary({FlatTile(3, 50)}));
  dir.Write("bad.til", TileLibrary({FlatTile(3, 50)}, "NVZTIL9"));
  // The magic takes 8 bytes and the record count 4, so this file ends in the middle of the count.
  dir.Write("short.til", {'N', 'V', 'Z', 'T', 'I', 'L', '2', 0, 5, 0});
  TTileDataList tiles(dir.Root());
  tiles.LoadFromFile("a.til");
  dir.Write("a.til", TileLibrary({FlatTile(4, 60), FlatTile(5, 60)}));
  tiles.LoadFromFile("a.til");
  EXPECT_EQ(tiles.Records.size(), 1u);
  // A file that is not there leaves name and records as they were, unlike one that opens but is
  // damaged.
  tiles.LoadFromFile("missing.til");
  EXPECT_EQ(tiles.FileName, "a.til");
  EXPECT_EQ(tiles.Records.size(), 1u);
  for (const char* bad : {"bad.til", "short.til"}) {
    tiles.LoadFromFile("a.til");
    EXPECT_NO_THROW(tiles.LoadFromFile(bad));
    EXPECT_EQ(tiles.FileName, bad);
    EXPECT_TRUE(tiles.Records.empty()) << bad;
    EXPECT_EQ(tiles.IdIndex[3], -1);
    EXPECT_EQ(tiles.GetImage(3, 0, 0), &tiles.TileImage);
  }
}

TEST(TileLibrary, CompanionIndexIsUsedAsItIs) {
  Folder dir;
  // The library's own header is garbage; the companion points at pixels placed by hand.
  std::vector<std::uint8_t> lib(5000, 0xEE);
  for (int i = 0; i < 32 * 24; ++i) lib[2000 + 2 * i] = 0x34, lib[2001 + 2 * i] = 0x12;
  dir.Write("Mixed.Set.til", lib);
  // The companion's name is the part before the first dot, so Mixed.Set.til goes with mixed.hdf.
  dir.Write("mixed.hdf", TileCompanion({FlatTile(9, 0)}, {2000}));
  TTileDataList tiles(dir.Root());
  tiles.LoadFromFile("Mixed.Set.til");
  ASSERT_EQ(tiles.Records.size(), 1u);
  EXPECT_EQ(tiles.Records[0].PixelOffset, 2000);
  EXPECT_EQ(tiles.GetImage(9, 0, 0)->Pixel(5, 5), 0x1234);
}

TEST(TileLibrary, IdlePixelsAreDroppedAndReadAgainFromTheSameOffset) {
  Folder dir;
  dir.Write("a.til", TileLibrary({FlatTile(1, 10), FlatTile(2, 20)}));
  TTileDataList tiles(dir.Root());
  tiles.LoadFromFile("a.til");
  tiles.GetImage(1, 0, 1000);
  tiles.GetImage(2, 0, 15000);
  ASSERT_TRUE(tiles.PixelsLoaded(1) && tiles.PixelsLoaded(2));
  tiles.ReleaseIdle(30000);  // not yet a full period since the start
  EXPECT_TRUE(tiles.PixelsLoaded(1));
  tiles.ReleaseIdle(30001);  // tile 1 idle for 290 s, tile 2 for 150 s
  EXPECT_FALSE(tiles.PixelsLoaded(1));
  EXPECT_TRUE(tiles.PixelsLoaded(2));
  // The release sets the record's last use to its own time, although nobody asked for the picture.
  EXPECT_EQ(tiles.RecordLastUse[0], 30001);
  // Same offset, new bytes: proves the pixels come from the file again.
  dir.Write("a.til", TileLibrary({FlatTile(1, 11), FlatTile(2, 21)}));
  EXPECT_EQ(tiles.GetImage(1, 0, 40000)->Pixel(0, 0), 11);
  EXPECT_EQ(tiles.GetImage(2, 0, 40000)->Pixel(0, 0), 20);
}

TEST(TileLibrary, ReleasePassVisitsEveryRecordFivePerPeriod) {
  Folder dir;
  std::vector<Tile> list;
  for (int i = 1; i <= 12; ++i) list.push_back(FlatTile(i, static_cast<std::uint16_t>(i)));
  dir.Write("a.til", TileLibrary(list));
  TTileDataList tiles(dir.Root());
  tiles.LoadFromFile("a.til");
  for (int i = 1; i <= 12; ++i) tiles.GetImage(i, 0, 0);
  std::vector<int> cursors;
  for (int pass = 1; pass <= 3; ++pass) {
    tiles.ReleaseIdle(pass * 30001);
    cursors.push_back(tiles.Cursor);
  }
  // The passes visit records 0 to 4, 5 to 9, then the last two; the third stops at the end and
  // puts the cursor back to 0.
  EXPECT_EQ(cursors, (std::vector<int>{5, 10, 0}));
  for (int i = 1; i <= 12; ++i) EXPECT_FALSE(tiles.PixelsLoaded(i)) << i;
}

TEST(TileLibrary, UnreadablePixelsGiveTheBlankTileAndAreTriedAgain) {
  Folder dir;
  const auto good = TileLibrary({FlatTile(1, 10)});
  dir.Write("a.til", good);
  TTileDataList tiles(dir.Root());
  tiles.LoadFromFile("a.til");
  // The index is already in memory; cutting two bytes takes the last pixel away, and the read
  // fails as a whole.
  dir.Write("a.til", std::vector<std::uint8_t>(good.begin(), good.end() - 2));  // truncated
  EXPECT_EQ(tiles.GetImage(1, 0, 0), &tiles.TileImage);
  dir.Remove("a.til");
  EXPECT_EQ(tiles.GetImage(1, 0, 0), &tiles.TileImage);
  dir.Write("a.til", good);
  // A failed read is not remembered, so the restored file works without a new load.
  EXPECT_EQ(tiles.GetImage(1, 0, 0)->Pixel(0, 0), 10);
}

TEST(ObjectLibrary, CurrentRecordsKeepTheirSizeOffsetsAndAnimation) {
  Folder dir;
  const Object water = FlatObject(5, 6, 3, 40, 3, 1, 10, -3, -2);
  dir.Write("o.OBJ", ObjectLibrary({FlatObject(2, 4, 4, 30, 1, 0, 0, 1, 2), water}));
  TObjectDataList objects(dir.Root());
  objects.LoadFromFile("o.OBJ");
  ASSERT_EQ(objects.Records.size(), 2u);
  const client::TA2Image* a = objects.GetImage(5, 2, 0);
  EXPECT_EQ(a->Width(), 8);  // rows widened to 4 with keyed columns
  EXPECT_EQ(a->Height(), 3);
  EXPECT_EQ(a->Px, -3);
  EXPECT_EQ(a->Py, -2);
  EXPECT_EQ(a->Pixel(5, 2), 42);
  EXPECT_EQ(a->Pixel(6, 2), 0);
  const client::TA2Image* b = objects.GetImage(2, 0, 0);
  EXPECT_EQ(b->Px, 1);
  EXPECT_EQ(b->Py, 2);
  EXPECT_EQ(objects.GetImage(5, 3, 0), &objects.ObjectImage);
  const client::TObjectRecord* r = objects.GetRecord(5);
  ASSERT_NE(r, nullptr);
  struct Case {
    std::int64_t tick;
    int frame;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {29, 2}, {30, 0}, {95, 0}};
  // The frame is tick / 10 % 3: 29 gives 2, 30 starts over at 0 and 95 gives 9 % 3 = 0.
  for (const Case& c : cases) EXPECT_EQ(r->FrameAt(c.tick), c.frame) << c.tick;
  // Record 2 has one frame and a delay of 0, which must not be divided by.
  EXPECT_EQ(objects.GetRecord(2)->FrameAt(1000), 0);
  EXPECT_EQ(objects.GetRecord(99), nullptr);
}

TEST(ObjectLibrary, OlderRecordsAreStill) {
  Folder dir;
  dir.Write("old.obj",
            OldObjectLibrary({FlatObject(4, 8, 2, 77, 1, 0, 25, -4, -1), FlatObject(6, 4, 1, 88)}));
  TObjectDataList objects(dir.Root());
  objects.LoadFromFile("old.obj");
  ASSERT_EQ(objects.Records.size(), 2u);
  const client::TObjectRecord* r = objects.GetRecord(4);
  EXPECT_EQ(r->FrameCount, 1);
  EXPECT_EQ(r->AnimationType, 0);
  EXPECT_EQ(r->FrameDelay, 25);
  EXPECT_EQ(r->PixelOffset, 12 + 308);
  // Older records have 308 bytes ahead of their pixels where current ones have 329. The first
  // object's 8 * 2 pixels take 32 bytes, so this is 660.
  EXPECT_EQ(objects.GetRecord(6)->PixelOffset, 12 + 308 + 8 * 2 * 2 + 308);
  EXPECT_EQ(r->FrameAt(1000), 0);
  EXPECT_EQ(objects.GetImage(4, 0, 0)->Pixel(7, 1), 77);
  EXPECT_EQ(objects.GetImage(4, 0, 0)->Px, -4);
  EXPECT_EQ(objects.GetImage(6, 0, 0)->Pixel(3, 0), 88);
}

TEST(ObjectLibrary, CompanionAndBadMagic) {
  Folder dir;
  std::vector<std::uint8_t> lib(600, 0);
  lib[500] = 9;  // pixel (0, 0) of a 4 x 1 object at offset 500
  dir.Write("roof.obj", lib);
  // The offset comes from the companion, so the zeros where the library's own header would be do
  // not matter.
  dir.Write("roof.hdf", ObjectCompanion({FlatObject(3, 4, 1, 0)}, {500}));
  dir.Write("junk.obj", std::vector<std::uint8_t>(400, 'x'));
  TObjectDataList objects(dir.Root());
  objects.LoadFromFile("roof.obj");
  ASSERT_EQ(objects.Records.size(), 1u);
  EXPECT_EQ(objects.GetImage(3, 0, 0)->Pixel(0, 0), 9);
  EXPECT_NO_THROW(objects.LoadFromFile("junk.obj"));
  EXPECT_TRUE(objects.Records.empty());
  EXPECT_EQ(objects.GetRecord(3), nullptr);
}

TEST(ObjectLibrary, LaterDuplicateIdWinsAndHighIdsCannotBeFound) {
  Folder dir;
  dir.Write("o.obj",
            ObjectLibrary({FlatObject(8, 4, 1, 1), FlatObject(8, 4, 1, 2), FlatObject(5120, 4, 1, 3)}));
  TObjectDataList objects(dir.Root());
  objects.LoadFromFile("o.obj");
  EXPECT_EQ(objects.Records.size(), 3u);
  EXPECT_EQ(objects.GetImage(8, 0, 0)->Pixel(0, 0), 2);
  // The record is kept in the list, but its id lies past the id index.
  EXPECT_EQ(objects.GetRecord(5120), nullptr);
}

TEST(ObjectLibrary, ReleaseAfterTheLongerPeriod) {
  Folder dir;
  dir.Write("o.obj", ObjectLibrary({FlatObject(1, 4, 1, 1)}));
  TObjectDataList objects(dir.Root());
  objects.LoadFromFile("o.obj");
  objects.GetImage(1, 0, 0);
  // The pixels were last used at 0, and 40000 is still within the period; one more tick drops
  // them.
  objects.ReleaseIdle(40000);
  EXPECT_TRUE(objects.PixelsLoaded(1));
  objects.ReleaseIdle(40001);
  EXPECT_FALSE(objects.PixelsLoaded(1));
}

}  // namespace

namespace {

TEST(TileLibrary, DamagedSizesLeaveAnEmptyListOrABlankTile) {
  struct Case {
    const char* what;
    std::int32_t a, b, c, w, h, count;
    bool listed;
  } cases[] = {
      {"negative width", 1, 1, 1, -32, 24, 1, false},
      {"negative count A", -1, 1, 1, 32, 24, 1, false},
      {"counts past int64", INT32_MAX, INT32_MAX, INT32_MAX, 32, 24, 1, false},
      {"huge picture", 1, 1, 1, 65536, 65536, 1, false},
      {"more records than the file", 1, 1, 1, 32, 24, INT32_MAX, false},
      {"negative record count", 1, 1, 1, 32, 24, -5, false},
      {"zero frames", 0, 1, 1, 32, 24, 1, true},
  };
  for (const Case& c : cases) {
    Tile t = FlatTile(1, 10);
    t.a = c.a, t.b = c.b, t.c = c.c, t.w = c.w, t.h = c.h;
    auto bytes = TileLibrary({t});
    // Writes the case's count over bytes 8 to 11, low byte first, so it can disagree with the one
    // record that is there.
    bytes[8] = static_cast<std::uint8_t>(c.count), bytes[9] = static_cast<std::uint8_t>(c.count >> 8);
    bytes[10] = static_cast<std::uint8_t>(c.count >> 16),
    bytes[11] = static_cast<std::uint8_t>(c.count >> 24);
    TTileDataList tiles;
    tiles.LoadFromSources("x.til", client::MemoryOpener(bytes), {});
    // Zero frames is the one case that is kept as a record; it has no picture to give.
    EXPECT_EQ(tiles.Records.size(), c.listed ? 1u : 0u) << c.what;
    EXPECT_EQ(tiles.GetImage(1, 0, 0), &tiles.TileImage) << c.what;
  }
}

TEST(ObjectLibrary, CompanionPointingPastTheLibraryGivesTheBlankPicture) {
  TObjectDataList objects;
  const auto lib = ObjectLibrary({FlatObject(3, 4, 4, 9)});
  for (const std::int32_t offset :
       {-10, 12 + 329 - 1, 12 + 329 + 1, static_cast<std::int32_t>(lib.size()), INT32_MAX}) {
    // Each offset gets its own name, so that no load can be skipped as a repeat of the one before.
    objects.LoadFromSources(std::to_string(offset), client::MemoryOpener(lib),
                            client::MemoryOpener(ObjectCompanion({FlatObject(3, 4, 4, 9)}, {offset})));
    ASSERT_EQ(objects.Records.size(), 1u);
    // The 4 x 4 pixels take 32 bytes and the library ends at 373: from 340 they end at 372 and
    // fit, from 342 they would end at 374.
    const bool fits = offset == 12 + 329 - 1;  // one byte early reads inside the file
    EXPECT_EQ(objects.GetImage(3, 0, 0) == &objects.ObjectImage, !fits) << offset;
  }
}

}  // namespace
