/*
 * Runs the asset tool in-process on small text descriptions and pictures written to a test folder,
 * then checks what it wrote. The results are read back by the client's own loaders, so a library
 * or map passes when the client sees the expected pixels and cells and not merely when the tool
 * exits with 0. The tool's inspect command gives a second view, with exact counts and offsets, and
 * rendered views are read back as pixels. The tests share one fixture, whose captured output is
 * replaced by each further run of the tool.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "client/world/World.h"
#include "client/world/clmap.h"
#include "platform/Png.h"
#include "tests/client/world/WorldFixtures.h"
#include "tools/assets/Registry.h"

namespace {

namespace fs = std::filesystem;

class AssetsWorldTest : public ::testing::Test {
 protected:
  // Both streams are emptied first, so out_ and err_ hold the text of the latest run alone; check
  // them before calling Run again. The result is the tool's exit code, 0 for success and 1 for the
  // failures tested here.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return tools::assets::RunTool(args, out_, err_);
  }
  std::string P(const std::string& name) const { return (fs::path(dir_.Root()) / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next Run. An existing file of that name is replaced, which the error tables rely
  // on.
  void Text(const std::string& name, const std::string& text) const { std::ofstream(P(name)) << text; }
  // A w x h PNG in one colour (alpha 0 where aKeyed says so).
  void Png(const std::string& name, int w, int h,
           std::function<std::array<std::uint8_t, 4>(int, int)> at) const {
    plat::Png::RgbaImage img{w, h, {}};
    // Rows go in from the top and pixels from the left, four bytes each, so pixel (x, y) starts at
    // (y * w + x) * 4, the same index the render test reads with.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto p = at(x, y);
        img.pixels.insert(img.pixels.end(), p.begin(), p.end());
      }
    plat::Png::WriteRgba(P(name), img);
  }
  world_test::Folder dir_;
  std::ostringstream out_, err_;
};

using Rgba = std::array<std::uint8_t, 4>;

TEST_F(AssetsWorldTest, TileLibraryFromPicturesWithItsCompanion) {
  Png("grass.png", 32, 24, [](int, int) { return Rgba{40, 160, 40, 255}; });
  // A 96 pixel wide picture holds three 32 pixel frames side by side; x / 32 gives them blue 80,
  // 120 and 160, so a wrongly cut frame shows by its colour.
  Png("water.png", 96, 24, [](int x, int) {
    return Rgba{0, 0, static_cast<std::uint8_t>(80 + 40 * (x / 32)), 255};
  });
  // Comment lines, blank lines and trailing comments do not count as tiles, and ids may leave
  // gaps, here 1 and 4.
  Text("tiles.txt", "# ground\n1 grass.png\n\n4 water.png a=3   # three frames\n");
  ASSERT_EQ(Run({"til", P("t.til"), P("tiles.txt"), "--hdf", P("t.hdf")}), 0) << err_.str();
  EXPECT_EQ(out_.str(), P("t.til") + ": 2 tiles\n");
  client::TTileDataList tiles(dir_.Root());
  tiles.LoadFromFile("t.til");
  ASSERT_EQ(tiles.Records.size(), 2u);
  // Colours drop from 8 to 5 bits a channel: 40 / 8 = 5 and 160 / 8 = 20. The pixel read is the
  // last one of the tile, so the full 32 x 24 must have come through.
  EXPECT_EQ(tiles.GetImage(1, 0, 0)->Pixel(31, 23), client::MakeRGB555(5, 20, 5));
  EXPECT_EQ(tiles.GetImage(4, 2, 0)->Pixel(0, 0), client::MakeRGB555(0, 0, 20));
  // Frames count from 0, so frame 3 of three does not exist; the list then hands out its own
  // TileImage, which is why addresses are compared.
  EXPECT_EQ(tiles.GetImage(4, 3, 0), &tiles.TileImage);
  ASSERT_EQ(Run({"inspect", P("t.til")}), 0) << err_.str();
  // The exact offsets pin the file layout: a change in the size of anything written ahead of the
  // pixels shows up here.
  EXPECT_EQ(out_.str(), P("t.til") +
                            ": tile library (NVZTIL2)\n2 records\n"
                            "tile 1: 1x1x1 frames of 32x24, pixels at 4221\n"
                            "tile 4: 3x1x1 frames of 32x24, pixels at 5870\n");
  ASSERT_EQ(Run({"inspect", P("t.hdf")}), 0) << err_.str();
  // The companion index must repeat the offset found in the library itself, 4221 for tile 1.
  EXPECT_NE(out_.str().find(
                "tile library index (TILHDF)\n2 records\ntile 1: 1x1x1 frames of 32x24, pixels at 4221\n"),
            std::string::npos)
      << out_.str();
}

TEST_F(AssetsWorldTest, TileErrorsNameTheFileAndTheFault) {
  Png("small.png", 30, 24, [](int, int) { return Rgba{1, 2, 3, 255}; });
  struct Case {
    std::string desc, fragment;
  } cases[] = {
      {"1 small.png\n", "small.png: 1 frames need a picture of 32 x 24, not 30 x 24"},
      {"1 missing.png\n", "missing.png"},
      {"x small.png\n", "tiles.txt:1: the tile id must be a whole number"},
      {"\n9000 small.png\n", "tiles.txt:2: tile ids run from 1 to 5119"},
      {"1 small.png q=2\n", "unknown setting \"q\""},
      {"# nothing\n", "no tiles described"},
  };
  for (const Case& c : cases) {
    Text("tiles.txt", c.desc);
    EXPECT_EQ(Run({"til", P("t.til"), P("tiles.txt")}), 1) << c.desc;
    EXPECT_NE(err_.str().find(c.fragment), std::string::npos) << err_.str();
  }
  // Holds because a failed run leaves no output behind; no case before this one writes t.til
  // successfully.
  EXPECT_FALSE(fs::exists(P("t.til")));
}

TEST_F(AssetsWorldTest, ObjectLibrariesOfBothVersions) {
  // Two frames of 6 x 4: blue shadow key, transparent, then colour.
  Png("flag.png", 12, 4, [](int x, int y) {
    // The blue row is tested before the transparent column, so the bottom left pixel of a frame is
    // shadow and not transparent.
    if (y == 3) return Rgba{0, 0, 255, 255};
    if (x % 6 == 0) return Rgba{0, 0, 0, 0};
    return x < 6 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255};
  });
  Png("rock.png", 8, 8, [](int, int) { return Rgba{128, 128, 128, 255}; });
  Text("objects.txt", "2 flag.png frames=2 delay=5 animated px=-3 py=-4\n7 rock.png\n");
  ASSERT_EQ(Run({"obj", P("o.obj"), P("objects.txt"), "--hdf", P("o.hdf")}), 0) << err_.str();
  client::TObjectDataList objects(dir_.Root());
  objects.LoadFromFile("o.obj");
  ASSERT_EQ(objects.Records.size(), 2u);
  const client::TObjectRecord* flag = objects.GetRecord(2);
  // With a delay of 5 and two frames, 7 / 5 = 1 selects the second frame.
  EXPECT_EQ(flag->FrameAt(7), 1);
  const client::TA2Image* f1 = objects.GetImage(2, 1, 0);
  EXPECT_EQ(f1->Px, -3);
  // Transparent pixels are stored as 0, so opaque black needs a different value to remain visible:
  // the nearly black 1, 1, 1.
  EXPECT_EQ(f1->Pixel(0, 0), 0);
  EXPECT_EQ(f1->Pixel(1, 0), client::MakeRGB555(1, 1, 1));  // opaque black stays visible
  // Pure blue in the picture turns into the client's shadow key and is not kept as a blue colour.
  EXPECT_EQ(f1->Pixel(1, 3), client::ShadowKeyColor);
  EXPECT_EQ(objects.GetImage(2, 0, 0)->Pixel(1, 0), client::MakeRGB555(31, 0, 0));
  ASSERT_EQ(Run({"inspect", P("o.obj")}), 0);
  EXPECT_EQ(out_.str(), P("o.obj") +
                            ": object library (NVZOBJ3/NVZOBJ2)\n2 records\n"
                            "object 2: 2 looping frames of 6x4 at -3,-4, delay 5, pixels at 341\n"
                            "object 7: 1 still frames of 8x8 at 0,0, pixels at 766\n");
  ASSERT_EQ(Run({"inspect", P("o.hdf")}), 0);
  EXPECT_NE(out_.str().find("object library index (OBJH3)\n2 records\n"), std::string::npos);

  // The same description that just made a new library fails here, because object 2 has two
  // animated frames.
  EXPECT_EQ(Run({"obj", P("old.obj"), P("objects.txt"), "--old"}), 1);
  EXPECT_NE(err_.str().find("object 2: the old library format holds one still frame"), std::string::npos)
      << err_.str();
  Text("still.txt", "7 rock.png px=4\n");
  ASSERT_EQ(Run({"obj", P("old.obj"), P("still.txt"), "--old"}), 0) << err_.str();
  // Inspect gets no --old flag, so it must tell the old format from the file itself.
  ASSERT_EQ(Run({"inspect", P("old.obj")}), 0);
  EXPECT_EQ(out_.str(), P("old.obj") +
                            ": object library (NVZOBJ3/NVZOBJ2)\nold format, 1 records\n"
                            "object 7: 1 still frames of 8x8 at 4,0, pixels at 320\n");
  // 12 pixels over 5 frames would leave 2 over, so the picture is refused instead of being cut
  // unevenly.
  Text("bad.txt", "2 flag.png frames=5\n");
  EXPECT_EQ(Run({"obj", P("x.obj"), P("bad.txt")}), 1);
  EXPECT_NE(err_.str().find("flag.png: 12 pixels do not split into 5 frames"), std::string::npos)
      << err_.str();
  Text("bad.txt", "2 flag.png animated\n");
  EXPECT_EQ(Run({"obj", P("x.obj"), P("bad.txt")}), 1);
  EXPECT_NE(err_.str().find("bad.txt:1: an animated object needs delay=1 or more"), std::string::npos)
      << err_.str();
}

TEST_F(AssetsWorldTest, MapFromDrawingLines) {
  // Lines apply in order, later ones over earlier ones, and a line changes just the keys it names.
  // The rect's corners are inclusive: 10..12 by 5..6 is 3 x 2 = 6 cells. Cell (50, 30) names no
  // tile and so keeps tile 1 from the fill.
  Text("m.txt",
       "size 80 40\nfill tile=1\nrect 10 5 12 6 tile=4 frame=2 flags=1\ncell 50 30 object=3 roof=2 flags=4 "
       "overlay=7\n");
  ASSERT_EQ(Run({"map", P("m.map"), P("m.txt")}), 0) << err_.str();
  client::TMap map(dir_.Root());
  map.LoadMap("m.map", 50, 30);
  EXPECT_EQ(map.Width(), 80);
  EXPECT_EQ(map.GetCell(12, 6).Tile, 4);
  EXPECT_EQ(map.GetCell(12, 6).TileFrame, 2);
  EXPECT_FALSE(map.CanMove(10, 5));
  // One column right of the rect, which shows that its inclusive edge ends at x = 12.
  EXPECT_TRUE(map.CanMove(13, 6));
  EXPECT_TRUE(map.IsRoofed(50, 30));
  EXPECT_EQ(map.GetCell(50, 30).Object, 3);
  EXPECT_EQ(map.GetCell(50, 30).Overlay, 7);
  ASSERT_EQ(Run({"inspect", P("m.map")}), 0);
  // The map has 80 x 40 = 3200 cells in two blocks of 40 x 40. Six carry tile 4 from the rect,
  // leaving 3194 with tile 1; the same six are the impassable ones.
  EXPECT_EQ(out_.str(),
            P("m.map") +
                ": map (NVZMAP2)\n80 x 40 cells, 2 blocks\n"
                "impassable 6, roofed 1, objects 1, roofs 1, overlays 1\nground tiles: 1x3194 4x6\n");
  struct Case {
    std::string desc, fragment;
  } cases[] = {
      {"fill tile=1\n", "m.txt:1: the first line must be \"size W H\""},
      {"size 50 40\n", "m.txt:1: the size must be multiples of 40"},
      {"size 40 40\nrect 0 0 40 1 tile=1\n", "m.txt:2: cells outside the 40 x 40 map"},
      {"size 40 40\ncell 1 1 colour=3\n", "m.txt:2: unknown key \"colour\""},
      {"size 40 40\ncell 1 1 flags=300\n", "m.txt:2: flags must be 0 to 255"},
      {"size 40 40\nline 1 1\n", "m.txt:2: expected size, fill, rect or cell"},
  };
  // The description m.txt is rewritten for each case. In the rect case, x = 40 is one past the
  // last column, 39, of a map 40 cells wide.
  for (const Case& c : cases) {
    Text("m.txt", c.desc);
    EXPECT_EQ(Run({"map", P("x.map"), P("m.txt")}), 1) << c.desc;
    EXPECT_NE(err_.str().find(c.fragment), std::string::npos) << err_.str();
  }
}

TEST_F(AssetsWorldTest, RenderMapComposesTheEntryView) {
  Png("g.png", 32, 24, [](int, int) { return Rgba{80, 80, 80, 255}; });
  Png("box.png", 4, 4, [](int, int) { return Rgba{255, 255, 0, 255}; });
  Png("roof.png", 8, 8, [](int, int) { return Rgba{255, 0, 0, 255}; });
  Text("t.txt", "1 g.png\n");
  Text("o.txt", "1 box.png\n");
  Text("r.txt", "1 roof.png py=-8\n");
  // The box stands one cell right of the first viewpoint, the roof belongs to the cell above it,
  // and cell (12, 10) is marked as being under a roof for the second view.
  Text("m.txt", "size 40 40\nfill tile=1\ncell 11 10 object=1\ncell 10 9 roof=1\ncell 12 10 flags=4\n");
  ASSERT_EQ(Run({"til", P("t.til"), P("t.txt")}), 0) << err_.str();
  ASSERT_EQ(Run({"obj", P("o.obj"), P("o.txt")}), 0) << err_.str();
  ASSERT_EQ(Run({"obj", P("r.obj"), P("r.txt")}), 0) << err_.str();
  ASSERT_EQ(Run({"map", P("m.map"), P("m.txt")}), 0) << err_.str();
  // The index is not range checked, so x and y must lie inside the picture.
  const auto pixel = [](const plat::Png::RgbaImage& img, int x, int y) {
    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  ASSERT_EQ(Run({"render-map", P("m.map"), P("t.til"), P("o.obj"), P("r.obj"), "10", "10", P("a.png")}), 0)
      << err_.str();
  EXPECT_EQ(out_.str(), P("a.png") + ": " + P("m.map") + " at 10,10, tick 0\n");
  const auto a = plat::Png::ReadRgba(P("a.png"));
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(a.height, 480);
  // Cell (10, 10) has its corner at (224, 181) and cells are 32 x 24. Grey 80 becomes 80 / 8 = 10
  // in 5 bits, and widening gives 10 * 8 + 10 / 4 = 82.
  EXPECT_EQ(pixel(a, 224, 181), (Rgba{82, 82, 82, 255}));  // grey 10 widened
  EXPECT_EQ(pixel(a, 256, 181), (Rgba{255, 255, 0, 255}));
  // The row above starts at 181 - 24 = 157, and py=-8 lifts the roof to 149.
  EXPECT_EQ(pixel(a, 224, 149), (Rgba{255, 0, 0, 255}));  // the roof of cell (10, 9), 8 up
  // The ground stops short of this corner, which stays opaque black although the map reaches
  // further than the view.
  EXPECT_EQ(pixel(a, 639, 479), (Rgba{0, 0, 0, 255}));
  // Standing on the roofed cell hides the roof; "-" leaves out the objects.
  ASSERT_EQ(
      Run({"render-map", P("m.map"), P("t.til"), "-", P("r.obj"), "12", "10", P("b.png"), "--tick", "5"}), 0)
      << err_.str();
  EXPECT_EQ(out_.str(), P("b.png") + ": " + P("m.map") + " at 12,10 (under a roof), tick 5\n");
  const auto b = plat::Png::ReadRgba(P("b.png"));
  // The viewpoint moved two cells right, so the world shifts 2 * 32 = 64 pixels left. Ground where
  // the roof would be shows that it is hidden; the next check does the same for the box, one cell
  // or 32 pixels to the left.
  EXPECT_EQ(pixel(b, 224 - 64, 149), (Rgba{82, 82, 82, 255}));
  EXPECT_EQ(pixel(b, 224 - 32, 181), (Rgba{82, 82, 82, 255}));
  // Files of the wrong kind must fail with a message naming the file at fault, first a tile
  // library given as the map, then a map given as the tile library.
  EXPECT_EQ(Run({"render-map", P("t.til"), P("t.til"), "-", "-", "1", "1", P("c.png")}), 1);
  EXPECT_NE(err_.str().find("t.til: Map ERROR"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"render-map", P("m.map"), P("m.map"), "-", "-", "1", "1", P("c.png")}), 1);
  EXPECT_NE(err_.str().find("m.map: not a tile library the client can read"), std::string::npos)
      << err_.str();
  // One coordinate is missing, so the argument count is wrong.
  EXPECT_EQ(Run({"render-map", P("m.map"), P("t.til"), "-", "-", "1", P("c.png")}), 1);
}

TEST_F(AssetsWorldTest, DemoWorldIsAWorldTheClientCanWalk) {
  ASSERT_EQ(Run({"demo-world", dir_.Root()}), 0) << err_.str();
  client::TWorld world({dir_.Root(), [] { return 0; }, client::MakeRandomInt(1), {}});
  // The client's own style of name, with a leading ".\", must lead to the South.map that the tool
  // wrote and that inspect opens at the end.
  world.NewMap({".\\South.map", "Southobj.obj", "Southtil.til", "Southrof.Obj", 20, 20});
  const client::TMap& map = world.Map();
  EXPECT_GE(map.Width(), 200);
  EXPECT_GE(map.Height(), 200);
  EXPECT_EQ(world.Tiles().Records.size(), 7u);
  EXPECT_GE(world.Objects().Records.size(), 5u);
  EXPECT_EQ(world.Roofs().Records.size(), 1u);
  EXPECT_TRUE(map.CanMove(20, 20));
  // Within the first view: impassable water that animates, a roofed house with a walkable door,
  // and an animated object.
  int water = 0, roofed = 0, doors = 0, animated = 0, roofs = 0;
  // The window is 23 x 19 cells centred on the start cell (20, 20).
  for (int y = 11; y <= 29; ++y)
    for (int x = 9; x <= 31; ++x) {
      const client::TMapCell c = map.GetCell(x, y);
      // IdIndex turns a tile id into a position in Records; a negative entry means there is no
      // such tile, and the cell is then left out of the water count.
      const auto* tile = world.Tiles().IdIndex[c.Tile] >= 0
                             ? &world.Tiles().Records[world.Tiles().IdIndex[c.Tile]]
                             : nullptr;
      if (tile && tile->FrameTotal() > 1) water += !map.CanMove(x, y);
      roofed += map.IsRoofed(x, y);
      // A door is a roofed cell that can be walked on and whose neighbour below is open ground
      // that can be walked on too, so there is a way in and out.
      doors += map.IsRoofed(x, y) && map.CanMove(x, y) && !map.IsRoofed(x, y + 1) && map.CanMove(x, y + 1);
      const auto* o = world.Objects().GetRecord(c.Object);
      // The null check comes first because a cell may have no object record.
      animated += o && o->AnimationType == 1 && o->FrameCount > 1;
      roofs += c.Roof != 0;
    }
  EXPECT_GT(water, 10);
  EXPECT_GT(roofed, 10);
  EXPECT_GE(doors, 1);
  EXPECT_GE(animated, 1);
  EXPECT_GE(roofs, 1);
  EXPECT_GT(world.RainImages().Count(), 1);
  EXPECT_EQ(world.SnowImages().Count(), world.RainImages().Count());
  // Every cell of the map's border (in the window) blocks the way.
  for (int i = 0; i < 80; ++i) {
    EXPECT_FALSE(map.CanMove(i, 0)) << i;
    EXPECT_FALSE(map.CanMove(0, i)) << i;
  }
  ASSERT_EQ(Run({"inspect", P("South.map")}), 0);
  // 280 / 40 = 7 blocks a side, and 7 * 7 = 49.
  EXPECT_NE(out_.str().find("280 x 280 cells, 49 blocks\n"), std::string::npos) << out_.str();
}

}  // namespace
