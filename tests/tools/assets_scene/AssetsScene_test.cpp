/*
 * Renders a small map with render-map, with and without a scene script, and checks the PNG it
 * writes against another render or a golden picture. A suite builds its folder once, making the
 * tiles, objects and map through the tool itself, and its tests share that folder. RenderScene
 * writes a script, runs the command and reads the picture back; Compare then finds the changed
 * area, which ScreenX and ScreenY help to place. The script parser and the feature records it
 * leads to are also tested without drawing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Png.h"
#include "tests/client/world/WorldFixtures.h"
#include "tests/support/Golden.h"
#include "tools/assets/DemoWorldEffects.h"
#include "tools/assets/DemoWorldFigures.h"
#include "tools/assets/Registry.h"
#include "tools/assets/ScenePlay.h"
#include "tools/assets/SceneScript.h"

namespace {

namespace fs = std::filesystem;
using Rgba = std::array<std::uint8_t, 4>;

// The demo's figures, items, spells and effects with a small grey map of our own, written once
// a suite: the art takes a while.
class AssetsSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Build(true); }
  // Sets dir_ first because P, Text and Png all build their paths from it. The figures and effects
  // are written only when art is true.
  static void Build(bool art) {
    dir_ = new world_test::Folder();
    std::ostringstream out, err;
    if (art) {
      tools::assets::WriteDemoFigures(dir_->Root(), out);
      tools::assets::WriteDemoEffects(dir_->Root());
    }
    // Blue runs from 80 to 111 across the tile, so the ground never matches the pure yellow of the
    // box.
    Png("g.png", 32, 24, [](int x, int) { return Rgba{80, 80, static_cast<std::uint8_t>(80 + x), 255}; });
    Png("box.png", 8, 8, [](int, int) { return Rgba{255, 255, 0, 255}; });
    Text("t.txt", "1 g.png\n");
    Text("o.txt", "1 box.png\n");
    // Tile 1 and object 1 are the numbers given in t.txt and o.txt. The one object stands at cell
    // 17,17, away from the centre of the view at 20,20.
    Text("m.txt", "size 40 40\nfill tile=1\ncell 17 17 object=1\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"til", P("t.til"), P("t.txt")},
                                                 {"obj", P("o.obj"), P("o.txt")},
                                                 {"map", P("m.map"), P("m.txt")}})
      ASSERT_EQ(tools::assets::RunTool(args, out, err), 0) << err.str();
  }
  // Both suites use the same static pointer, so it must be freed and cleared before the next suite
  // builds its folder.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::string P(const std::string& name) { return (fs::path(dir_->Root()) / name).string(); }
  static void Text(const std::string& name, const std::string& text) { std::ofstream(P(name)) << text; }
  // Calls the function for each pixel row by row from the top, the order RgbaImage keeps its bytes
  // in.
  static void Png(const std::string& name, int w, int h, std::function<Rgba(int, int)> at) {
    plat::Png::RgbaImage img{w, h, {}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto p = at(x, y);
        img.pixels.insert(img.pixels.end(), p.begin(), p.end());
      }
    plat::Png::WriteRgba(P(name), img);
  }

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return tools::assets::RunTool(args, out_, err_);
  }
  // render-map of the small map at 20,20 with optional extra arguments.
  int Render(const std::string& png, std::vector<std::string> extra = {}) {
    // A "-" takes the place of a library that is left out. The two 20s are the cell at the centre
    // of the view.
    std::vector<std::string> args = {"render-map", P("m.map"), P("t.til"), P("o.obj"),
                                     "-",          "20",       "20",       P(png)};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  // Script and picture take their file names from name, so reusing a name in a suite overwrites
  // both. The command's text stays in out_ for the caller to check. A failed run is only recorded
  // here, and the read that follows then has no new picture.
  plat::Png::RgbaImage RenderScene(const std::string& name, const std::string& script) {
    Text(name + ".txt", script);
    EXPECT_EQ(Render(name + ".png", {"--scene", P(name + ".txt")}), 0) << err_.str();
    return plat::Png::ReadRgba(P(name + ".png"));
  }

  static world_test::Folder* dir_;
  std::ostringstream out_, err_;
};

world_test::Folder* AssetsSceneTest::dir_ = nullptr;

// The plain view, script errors and bad arguments need no figures.
class AssetsSceneBareTest : public AssetsSceneTest {
 protected:
  // Hides the base version, so this suite skips the slow art. Its scripts must not need figures in
  // order to draw.
  static void SetUpTestSuite() { Build(false); }
};

// The box starts inside out, with left and top huge and right and bottom at -1, so the first
// changed pixel sets all four sides. With count 0 the box means nothing.
struct Changes {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Counts the pixels that differ and finds the smallest box around them, with right and bottom
// inclusive. Pictures of different size fail the expectations and return early, since the loop
// indexes both with the same position.
Changes Compare(const plat::Png::RgbaImage& a, const plat::Png::RgbaImage& b) {
  Changes c;
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  if (a.pixels.size() != b.pixels.size()) return c;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
      // All four channels are compared, so a change in alpha alone counts too.
      if (std::equal(&a.pixels[at], &a.pixels[at] + 4, &b.pixels[at])) continue;
      ++c.count;
      c.left = std::min(c.left, x), c.right = std::max(c.right, x);
      c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
    }
  return c;
}

// Golden pictures hold three bytes a pixel, so every fourth byte, the alpha, is dropped.
eontest::RgbPicture Rgb(const plat::Png::RgbaImage& rgba) {
  eontest::RgbPicture rgb{rgba.width, rgba.height, {}};
  for (std::size_t i = 0; i < rgba.pixels.size(); i += 4)
    rgb.rgb.insert(rgb.rgb.end(), rgba.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                   rgba.pixels.begin() + static_cast<std::ptrdiff_t>(i) + 3);
  return rgb;
}

// Where the view centred on cell 20,20 shows the point of a cell.
int ScreenX(int cellX) { return (cellX - 20) * 32 + 16 + 224; }
// A cell is 32 wide and 24 high on screen. Cell 20,20 gives the point 240,169, and cell 17,17
// gives 240 - 96 = 144 and 169 - 72 = 97.
int ScreenY(int cellY) { return (cellY - 20) * 24 - 12 + 181; }

TEST_F(AssetsSceneBareTest, WithoutThingsTheSceneIsThePlainView) {
  ASSERT_EQ(Render("plain.png"), 0) << err_.str();
  // Drawn by the command as it was before scenes.
  EXPECT_TRUE(eontest::MatchesGolden(Rgb(plat::Png::ReadRgba(P("plain.png"))),
                                     "tests/golden/tools/render-map-plain.png"));
  // That golden is the earlier command's own file, so the bytes match too.
  EXPECT_EQ(tools::assets::ReadFileBytes(P("plain.png")),
            tools::assets::ReadFileBytes((eontest::GoldenOptionsFromEnvironment().sourceRoot /
                                          "tests/golden/tools/render-map-plain.png")
                                             .string()));
  // The plain report ends at the tick. With a scene it goes on with the number of things and the
  // script's name, even when that number is 0.
  EXPECT_EQ(out_.str(), P("plain.png") + ": " + P("m.map") + " at 20,20, tick 0\n");
  const auto plain = plat::Png::ReadRgba(P("plain.png"));
  ASSERT_EQ(plain.width, 640);
  // The map's own object (yellow) still shows near its cell.
  int yellow = 0;
  // Searches 40 pixels to each side of the point 144,97, so x from 104 to 183 and y from 57 to
  // 136.
  for (int y = ScreenY(17) - 40; y < ScreenY(17) + 40; ++y)
    for (int x = ScreenX(17) - 40; x < ScreenX(17) + 40; ++x) {
      const std::uint8_t* p = &plain.pixels[(static_cast<std::size_t>(y) * 640 + x) * 4];
      yellow += Rgba{p[0], p[1], p[2], p[3]} == Rgba{255, 255, 0, 255};
    }
  // 64 is the full 8x8 box, so it is drawn once, unscaled, with nothing covering it.
  EXPECT_EQ(yellow, 64);
  // A script with only a comment, an empty line and a tick must change no pixel.
  const auto empty = RenderScene("empty", "# nothing here\n\ntick 0\n");
  EXPECT_EQ(out_.str(),
            P("empty.png") + ": " + P("m.map") + " at 20,20, tick 0, 0 things from " + P("empty.txt") + "\n");
  EXPECT_EQ(Compare(plain, empty).count, 0);
  EXPECT_EQ(plat::Png::ReadRgba(P("plain.png")).pixels, plain.pixels);
}

TEST_F(AssetsSceneTest, EachThingShowsWhereItStands) {
  // Each case is compared with a picture taken at its own tick, 40 here and 60 for the pair, so
  // that whatever the clock alone moves does not count as a change.
  ASSERT_EQ(Render("base.png", {"--tick", "40"}), 0) << err_.str();
  const auto base = plat::Png::ReadRgba(P("base.png"));
  // The spell needs a caster and a target. Having both monsters in the picture before leaves only
  // the spell itself as the difference.
  const auto pair =
      RenderScene("pair", "monster id=7 x=16 y=22 lib=1\nmonster id=8 x=25 y=22 lib=3\ntick 60\n");
  // cellX and cellY say where the change is expected, which need not be where the script puts the
  // thing. The walker starts at x=22 but is looked for around 23, one cell along its move. The
  // spell is looked for around 20, between its monsters at 16 and 25.
  struct Case {
    std::string name, line;
    int cellX, cellY;
    const plat::Png::RgbaImage* before;
  } cases[] = {
      {"human", "human id=1 x=22 y=19 dir=4 name=Ada part2=1 dye2=12", 22, 19, &base},
      {"walker", "human id=1 x=22 y=19 dir=2 sex=1 action=move part3=1", 23, 19, &base},
      {"monster", "monster id=2 x=18 y=21 dir=6 lib=2", 18, 21, &base},
      {"item", "item id=3 x=19 y=18 image=2 kind=6 name=Potion", 19, 18, &base},
      {"object", "object id=10015 x=21 y=22 sprite=2 mode=1 first=0 last=5", 21, 22, &base},
      {"effect", "effect number=5 x=23 y=17 kind=5 at=20", 23, 17, &base},
      {"spell",
       "monster id=7 x=16 y=22 lib=1\nmonster id=8 x=25 y=22 lib=3\nspell caster=7 target=8 picture=1 "
       "at=0\ntick 60",
       20, 22, &pair},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spell casts for some 50 units before it flies.
    const auto after = RenderScene(c.name, c.line + (c.name == "spell" ? "\n" : "\ntick 40\n"));
    const Changes d = Compare(*c.before, after);
    // Stops the case when almost nothing was drawn. It also guarantees that the box checked below
    // is a real one.
    ASSERT_GT(d.count, 20);
    // Everything drawn lies about the thing's own cell (the flying spell anywhere on its way).
    const int reach = c.name == "spell" ? 160 : 90;
    EXPECT_GE(d.left, ScreenX(c.cellX) - reach);
    EXPECT_LE(d.right, ScreenX(c.cellX) + reach);
    // The allowance is larger upwards than downwards, 130 against 60, as figures rise above the
    // point of their cell.
    EXPECT_GE(d.top, ScreenY(c.cellY) - 130);
    EXPECT_LE(d.bottom, ScreenY(c.cellY) + 60);
  }
}

// Puts every kind of thing into one picture, so that changes in how they overlap or in their
// drawing order show as well. The fixed tick and the at= start times make the picture repeatable.
TEST_F(AssetsSceneTest, AWholeSceneMatchesItsGolden) {
  const auto picture = RenderScene("whole",
                                   "# a bit of everything\n"
                                   "human id=1 x=20 y=19 dir=4 name=Ada part2=1 part3=1 dye2=12 dye3=40\n"
                                   "human id=2 x=22 y=21 dir=6 sex=1 part1=1 part3=1 action=move at=10\n"
                                   "monster id=3 x=17 y=21 dir=2 lib=2 name=Wolf\n"
                                   "monster id=4 x=24 y=18 lib=3\n"
                                   "item id=5 x=18 y=18 image=2 kind=6\n"
                                   "item id=6 x=21 y=23 image=11\n"
                                   "object id=10015 x=23 y=23 sprite=1 mode=1 first=0 last=5\n"
                                   "spell caster=3 target=4 picture=2 speed=10\n"
                                   "effect number=5 x=19 y=22 kind=5 at=30\n"
                                   "tick 70\n");
  EXPECT_TRUE(eontest::MatchesGolden(Rgb(picture), "tests/golden/tools/render-map-scene.png"));
}

TEST_F(AssetsSceneTest, TheClockComesFromTheScriptUnlessGiven) {
  const std::string spell =
      "monster id=7 x=16 y=22 lib=1\nmonster id=8 x=25 y=22 lib=3\nspell caster=7 target=8 picture=1\n";
  const auto early = RenderScene("early", spell + "tick 20\n");
  // The two monsters and the spell make three things; the tick line is not counted.
  EXPECT_NE(out_.str().find(", tick 20, 3 things"), std::string::npos) << out_.str();
  const auto late = RenderScene("late", spell + "tick 60\n");
  // The two clocks must give different pictures, or the match at the end of this test would prove
  // nothing.
  EXPECT_GT(Compare(early, late).count, 0);
  Text("over.txt", spell + "tick 60\n");
  // The script says 60 and the argument 20. The picture must equal the early one, so the argument
  // wins.
  ASSERT_EQ(Render("over.png", {"--scene", P("over.txt"), "--tick", "20"}), 0) << err_.str();
  EXPECT_EQ(Compare(early, plat::Png::ReadRgba(P("over.png"))).count, 0);
}

TEST(SceneScript, CharacterLinesBuildTheFeatureRecord) {
  // The parser takes the lines directly, so no file is needed.
  const auto script = tools::assets::ParseSceneScript(
      "s.txt", {"human id=1 x=2 y=3 sex=1 state=2 part3=7 dye3=9 color=513 visible=2 effect=258 effectkind=5 "
                "name=Ada",
                "monster id=2 x=4 y=5 lib=3 table=9"});
  ASSERT_EQ(script.things.size(), 2u);
  // Without a tick line the clock stays unset instead of becoming 0, so a caller can tell the two
  // apart.
  EXPECT_FALSE(script.tick);
  const client::TFeature h = tools::assets::SceneFeature(script.things[0]);
  // Values wider than a byte are stored low byte first. color=513 is 2 * 256 + 1, giving 1 at byte
  // 40 and 2 at 41; effect=258 is 256 + 2, giving 2 at 46 and 1 at 47. Several of the zeros check
  // that fields not given stay empty.
  const struct {
    std::size_t at;
    std::uint8_t value;
  } human[] = {{0, 1},  {1, 1},  {2, 2},  {3, 1},  {5, 1},  {6, 0},  {11, 7}, {12, 9}, {13, 0},
               {37, 0}, {40, 1}, {41, 2}, {44, 2}, {46, 2}, {47, 1}, {48, 5}, {49, 0}, {50, 0}};
  for (const auto& b : human) EXPECT_EQ(h.Bytes[b.at], b.value) << "byte " << b.at;
  EXPECT_EQ(script.things[0].name, "Ada");
  // The monster is checked through the accessors instead of raw bytes. Its part image must read 0,
  // so no human look leaks into it.
  const client::TFeature m = tools::assets::SceneFeature(script.things[1]);
  EXPECT_EQ(m.Kind(), client::KindMonster);
  EXPECT_EQ(m.TableNumber(), 9);
  EXPECT_EQ(m.MonsterLib(), 3);
  EXPECT_EQ(m.PartImage(0), 0);
}

TEST_F(AssetsSceneBareTest, BadScriptLinesNameTheFileAndLine) {
  const struct {
    std::string script, error;
  } cases[] = {
      {"# ok\nghost id=1 x=1 y=1\n", ":2: unknown kind \"ghost\""},
      {"human x=1 y=1\n", ":1: human needs id="},
      {"item id=1 x=1 y=1\n", ":1: item needs image="},
      {"human id=1 x=1 y=1 wings=2\n", ":1: human has no field \"wings\""},
      {"human id=1 x=1 y=one\n", ":1: y must be a whole number from 0 to 32767, not \"one\""},
      {"monster id=1 x=1 y=1 lib=1 dir=8\n", ":1: dir must be a whole number from 0 to 7, not \"8\""},
      {"effect number=1 x=1 y=1 kind=256\n", ":1: kind must be a whole number from 0 to 255"},
      {"item id=1 x=1 x=2 y=1 image=1\n", ":1: x given twice"},
      {"effect number=1 x=1 y=1 loud\n", ":1: \"loud\" is not key=value"},
      {"human id=1 x=1 y=1 action=fly\n", ":1: action must be move, turn, die, sit, stand or 0-255"},
      {"effect number=1 x=1 y=1 name=spark\n", ":1: effect has no field \"name\""},
      {"tick 5\ntick 6\n", ":2: tick given twice"},
      {"tick\n", ":1: tick takes one number"},
      {"tick 999999999\n", ":1: tick must be a whole number from 0 to 360000"},
      {"human id=1 x=1 y=1\nspell caster=1 target=9 picture=1\n",
       ":2: no character 9 for the spell to fly to"},
      {"spell caster=4 target=1 picture=1\n", ":1: no character 4 to cast the spell"},
      {"tick 10\n\neffect number=1 x=1 y=1 at=11\n", ":3: at=11 is after the picture's clock 10"},
      {"item id=1 x=1 y=1 image=1 name=\xFF\n", ":1: name:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Text("bad.txt", c.script);
    EXPECT_EQ(Render("bad.png", {"--scene", P("bad.txt")}), 1);
    EXPECT_NE(err_.str().find(P("bad.txt") + c.error), std::string::npos) << err_.str();
  }
}

TEST_F(AssetsSceneBareTest, BadArgumentsAreRefused) {
  // This script is valid, so the refusals that use it below come from the arguments.
  Text("one.txt", "effect number=5 x=20 y=20 kind=5\n");
  EXPECT_EQ(Render("x.png", {"--scene", P("missing.txt")}), 1);
  EXPECT_NE(err_.str().find(P("missing.txt") + ": no such file"), std::string::npos) << err_.str();
  EXPECT_EQ(Render("x.png", {"--scene"}), 1);
  EXPECT_NE(err_.str().find("usage: render-map"), std::string::npos) << err_.str();
  // A second --scene is an error even when it names the same file; it does not replace the first.
  EXPECT_EQ(Render("x.png", {"--scene", P("one.txt"), "--scene", P("one.txt")}), 1);
  EXPECT_NE(err_.str().find("usage: render-map"), std::string::npos) << err_.str();
  // The scene draws from the map's folder, so the libraries must be there too.
  fs::create_directories(P("other"));
  // The copy has the same content as the tiles in the map's folder, so only its place can cause
  // the refusal. The other libraries are left out with "-" to keep them from playing a part.
  fs::copy_file(P("t.til"), P("other/t.til"), fs::copy_options::overwrite_existing);
  EXPECT_EQ(Run({"render-map", P("m.map"), P("other/t.til"), "-", "-", "20", "20", P("x.png"), "--scene",
                 P("one.txt")}),
            1);
  EXPECT_NE(err_.str().find("with --scene the libraries must lie in the map's folder"), std::string::npos)
      << err_.str();
}

}  // namespace
