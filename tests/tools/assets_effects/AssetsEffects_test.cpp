/*
 * Checks the effect tool end to end: a text description and PNG pictures go in through RunTool, an
 * .eft file comes out, and the client's own loader or the inspect command reads it back. The
 * fixture holds a temporary directory and two output streams; the usual order is Describe to write
 * fx.txt, Run to build, then a look at the streams or a call to Load. The last test needs no
 * description and plays the generated demo effects through the client's effect class, drawing one
 * frame after another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"
#include "platform/Png.h"
#include "tests/support/TempDir.h"
#include "tools/assets/DemoWorldEffects.h"
#include "tools/assets/Registry.h"

namespace {

namespace fs = std::filesystem;
using client::MakeRGB555;
using client::TEffectLayer;

class AssetsEffects : public ::testing::Test {
 protected:
  // The pixels of a.png sit on the edges of the conversion to 15-bit colour. Transparent becomes
  // 0, so opaque black has to become 1,1,1 to stay apart from it; 250 / 8 gives 31, and the pixel
  // with alpha 200 counts as solid, its 128 becoming 16.
  AssetsEffects() {
    // 3 x 2: red, transparent, opaque black / near-white, half-blue, dark grey.
    plat::Png::RgbaImage a{3, 2, {255, 0,   0,   255, 9, 9, 9,   0,   0,  0,  0,  255,
                                  250, 251, 252, 255, 0, 0, 128, 200, 40, 40, 40, 255}};
    plat::Png::WriteRgba(dir_.File("a.png"), a);
    plat::Png::RgbaImage b{1, 1, {0, 255, 0, 255}};
    plat::Png::WriteRgba(dir_.File("b.png"), b);
  }
  // Empties both streams first, so a check after a call sees only what that call wrote.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return tools::assets::RunTool(args, out_, err_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tool opens it.
  void Describe(const std::string& text) { std::ofstream(dir_.File("fx.txt"), std::ios::binary) << text; }
  client::TEffectDataClass Load(const std::string& name) {
    std::ifstream in(dir_.File(name), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    client::TEffectDataClass d;
    d.LoadFromBytes(bytes);
    return d;
  }

  eontest::TempDir dir_;
  std::ostringstream out_, err_;
};

// The picture a.png as the client holds it.
const std::vector<std::uint16_t> kA = {MakeRGB555(31, 0, 0), 0,
                                       MakeRGB555(1, 1, 1),  MakeRGB555(31, 31, 31),
                                       MakeRGB555(0, 0, 16), MakeRGB555(5, 5, 5)};

TEST_F(AssetsEffects, WritesEveryVersionTheClientReads) {
  // Version 0 is tried without layers C and D because such files hold only A and B. The cases also
  // cover the three picture depths.
  struct Case {
    int version;
    int bits;
    bool fourLayers;
  } cases[] = {{0, 16, false}, {1, 24, true}, {2, 8, true}, {2, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "EFD" << c.version << ", " << c.bits << " bits");
    // A full comment line, a trailing comment and a lower-case layer name are mixed in to show
    // that the parser takes them. 300 does not fit a signed byte, so it catches an offset stored
    // too narrowly.
    std::string text = "# a test effect\nversion " + std::to_string(c.version) + "\nbits " +
                       std::to_string(c.bits) + "\ndir 3 -4 5\ndir 7 300 -300\npicture A a.png\n" +
                       "picture b b.png   # layer names in either case\npicture B a.png\n";
    if (c.fourLayers) text += "picture C b.png\npicture D a.png\n";
    // A layer entry reads index, x, y, mode: A=0,-3,-40,3 is picture 0 at (-3, -40) with mode 3. D
    // has no mode and takes three numbers. Frames keep the order of their lines, so time 12 stays
    // ahead of time 0.
    text += "frame 12 A=0,-3,-40,3 B=1,2,-1,1\n";
    text += c.fourLayers ? "frame 0 B=0,0,0,9 C=0,7,8,4 D=0,-9,10\n" : "frame 0 B=0,0,0,9\n";
    Describe(text);
    ASSERT_EQ(Run({"eft", dir_.File("out.eft"), dir_.File("fx.txt")}), 0) << err_.str();
    EXPECT_EQ(out_.str(), dir_.File("out.eft") + ": EFD" + std::to_string(c.version) +
                              ", 2 frames, pictures A 1, B 2, C " + (c.fourLayers ? "1, D 1\n" : "0, D 0\n"));
    const client::TEffectDataClass d = Load("out.eft");
    EXPECT_EQ(d.Version, c.version);
    EXPECT_EQ(d.DirOffsets[3].Dx, -4);
    EXPECT_EQ(d.DirOffsets[3].Dy, 5);
    EXPECT_EQ(d.DirOffsets[7].Dx, 300);
    EXPECT_EQ(d.DirOffsets[0].Dx, 0);
    ASSERT_EQ(d.Frames.size(), 2u);
    EXPECT_EQ(d.Frames[0].Time(), 12);
    const auto a = d.Frames[0].Layer(TEffectLayer::A);
    EXPECT_EQ(a.Index, 0);
    EXPECT_EQ(a.X, -3);
    EXPECT_EQ(a.Y, -40);
    EXPECT_EQ(a.Mode, 3);
    EXPECT_EQ(d.Frames[0].Layer(TEffectLayer::B).Index, 1);
    // A layer the frame line leaves out reads back as index -1, which keeps it apart from picture
    // 0.
    EXPECT_EQ(d.Frames[0].Layer(TEffectLayer::C).Index, -1);
    EXPECT_EQ(d.Frames[1].Layer(TEffectLayer::A).Index, -1);
    EXPECT_EQ(d.Frames[1].Layer(TEffectLayer::B).Mode, 9);
    if (c.fourLayers) {
      EXPECT_EQ(d.Frames[1].Layer(TEffectLayer::C).Mode, 4);
      EXPECT_EQ(d.Frames[1].Layer(TEffectLayer::D).X, -9);
      EXPECT_EQ(d.Frames[1].Layer(TEffectLayer::D).Y, 10);
      ASSERT_EQ(d.LayerD().size(), 1u);
    }
    ASSERT_EQ(d.LayerA().size(), 1u);
    ASSERT_EQ(d.LayerB().size(), 2u);
    // B was given b.png and then a.png, so index 1 must be the 3 x 2 picture.
    const client::TXDib& p = d.LayerB()[1];
    ASSERT_EQ(p.Width(), 3);
    ASSERT_EQ(p.Height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.Pixel(i % 3, i / 3), kA[i]) << i;
    EXPECT_EQ(d.LayerB()[0].Pixel(0, 0), MakeRGB555(0, 31, 0));
  }
}

TEST_F(AssetsEffects, InspectShowsWhatTheClientReads) {
  const std::string head = "dir 2 6 -2\ndir 5 -32768 32767\npicture A b.png\npicture B a.png\n";
  const std::string dirs = "directions: 0=0,0 1=0,0 2=6,-2 3=0,0 4=0,0 5=-32768,32767 6=0,0 7=0,0\n";
  struct Case {
    std::string description;
    std::string expected;
  } cases[] = {
      {"version 0\n" + head + "frame 10 A=0,-8,-30,4\nframe 3 B=0,1,2,1\n",
       "effect file EFD0: 2 frames, pictures A 1, B 1, C 0, D 0\n" + dirs +
           "picture A0: 1x1\npicture B0: 3x2\n"
           "frame 0: time 10  A=0,-8,-30,4  B=-  C=-  D=-\n"
           "frame 1: time 3  A=-  B=0,1,2,1  C=-  D=-\n"},
      {"version 1\n" + head + "picture C b.png\nframe 10 A=0,-8,-30,4 C=0,0,0,4\n",
       "effect file EFD1: 1 frames, pictures A 1, B 1, C 1, D 0\n" + dirs +
           "picture A0: 1x1\npicture B0: 3x2\npicture C0: 1x1\n"
           "frame 0: time 10  A=0,-8,-30,4  B=-  C=0,0,0,4  D=-\n"},
      {"version 2\n" + head + "picture D a.png\nframe 10 A=0,-8,-30,4 D=0,-1,2\n",
       "effect file EFD2: 1 frames, pictures A 1, B 1, C 0, D 1\n" + dirs +
           "picture A0: 1x1\npicture B0: 3x2\npicture D0: 3x2\n"
           "frame 0: time 10  A=0,-8,-30,4  B=-  C=-  D=0,-1,2\n"},
  };
  // Each pass overwrites x.eft, so after the loop it holds the version 2 file with a picture in
  // layer D. The damage check below depends on that.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Describe(c.description);
    ASSERT_EQ(Run({"eft", dir_.File("x.eft"), dir_.File("fx.txt")}), 0) << err_.str();
    ASSERT_EQ(Run({"inspect", dir_.File("x.eft")}), 0) << err_.str();
    EXPECT_EQ(out_.str(), dir_.File("x.eft") + ": effect file (EFD)\n" + c.expected);
  }
  // A damaged one says what the client found wrong.
  std::vector<std::uint8_t> cut = tools::assets::ReadFileBytes(dir_.File("x.eft"));
  // Two bytes off the end leave the picture of layer D incomplete. inspect still returns 0, since
  // damage is something it reports and not a failure of the command.
  cut.resize(cut.size() - 2);
  tools::assets::WriteFileBytes(dir_.File("cut.eft"), cut);
  ASSERT_EQ(Run({"inspect", dir_.File("cut.eft")}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            dir_.File("cut.eft") +
                ": effect file (EFD)\neffect file EFD2, damaged: Effect file: picture 0 of layer D is "
                "not a readable 8, 16 or 24-bit bitmap\n");
  std::vector<std::uint8_t> many = {'E', 'F', 'D', '0', 0, 0, 0, 1, 0, 0};  // 256 records
  // The rest is filled with zeros up to 115 + 256 * 47 = 12147 bytes, so the complaint expected
  // below is about the number of records and not about a short file.
  many.resize(115 + 256 * 47);
  tools::assets::WriteFileBytes(dir_.File("many.eft"), many);
  ASSERT_EQ(Run({"inspect", dir_.File("many.eft")}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            dir_.File("many.eft") +
                ": effect file (EFD)\neffect file EFD0, damaged: 文件結構錯誤 [255個以上的 Data]\n");
}

TEST_F(AssetsEffects, BadInputIsRefusedWithItsReason) {
  std::ofstream(dir_.File("junk.png")) << "not a picture";
  // A reason with a number after fx.txt points at one line, counted from 1. The others concern the
  // description as a whole and name a frame by its position, so "frame 256" is reported as frame
  // 0, being the first.
  struct Case {
    std::string description;
    std::string reason;
  } cases[] = {
      {"version 2\nlayer A a.png\n", "fx.txt:2: expected version N"},
      {"picture E a.png\n", "fx.txt:1: a layer is A, B, C or D"},
      {"picture A missing.png\n", "fx.txt:1: " + dir_.File("missing.png")},
      {"picture A junk.png\n", "fx.txt:1: " + dir_.File("junk.png")},
      {"bits 32\n", "fx.txt:1: pictures are 8, 16 or 24 bits"},
      {"dir 8 0 0\n", "fx.txt:1: directions are 0 to 7"},
      {"frame x\n", "fx.txt:1: the frame time must be a whole number"},
      {"picture D a.png\nframe 1 D=0,0,0,1\n", "fx.txt:2: layer D takes 3 numbers"},
      {"picture A a.png\nframe 1 A=0,0,0\n", "fx.txt:2: layer A takes 4 numbers"},
      {"frame 1 A=-1,0,0,1\n", "fx.txt:1: a picture index is 0 or more"},
      {"picture A a.png\nframe 1 A=1,0,0,1\n",
       "fx.txt: frame 0 layer A: picture 1 does not exist (the layer has 1)"},
      {"version 0\npicture C a.png\n", "fx.txt: layer C: version 0 files hold layers A and B only"},
      {"version 3\n", "fx.txt: the version must be 0, 1 or 2"},
      {"frame 256\n", "fx.txt: frame 0: the time must be 0 to 255"},
      {"picture A a.png\nframe 1 A=0,40000,0,1\n", "fx.txt: frame 0 layer A: offsets must fit 16 bits"},
      {"dir 1 0 -40000\n", "fx.txt: direction offsets must fit 16 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Describe(c.description);
    EXPECT_EQ(Run({"eft", dir_.File("bad.eft"), dir_.File("fx.txt")}), 1);
    EXPECT_NE(err_.str().find(c.reason), std::string::npos) << err_.str();
    // A refusal must not leave even part of an output. The cases share one name, so a leftover
    // would also fail the cases after it.
    EXPECT_FALSE(fs::exists(dir_.File("bad.eft")));
  }
  EXPECT_EQ(Run({"eft", dir_.File("bad.eft")}), 1);
  EXPECT_NE(err_.str().find("usage: eft OUT.eft DESC.txt"), std::string::npos);
  EXPECT_EQ(Run({"eft", dir_.File("bad.eft"), dir_.File("none.txt")}), 1);
  EXPECT_NE(err_.str().find("none.txt"), std::string::npos);
}

TEST_F(AssetsEffects, TheDemoEffectsPlayInTheClient) {
  tools::assets::WriteDemoEffects(dir_.Path().string());
  client::TEffectDataList list(dir_.Path().string());
  struct Case {
    int number;
    int version;
    std::uint8_t kind;
  } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {3001, 2, 0}, {5, 2, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    client::TEffectClass e(list);
    e.Start(0, 40, 0, 1, c.kind, c.number, 40);
    ASSERT_EQ(e.Data->Version, c.version);
    EXPECT_EQ(e.AltBlend, c.number == 3001);
    const int n = static_cast<int>(e.Data->Frames.size());
    ASSERT_GT(n, 0);
    // Every frame in turn until it ends (a looping one: twice round).
    std::vector<int> shown;
    // A one-shot effect gets room for one entry more than it has frames, so a wrap back to frame 0
    // would show: with n = 4, up to 5 entries are taken and 4 are expected. The looping kind 5
    // stops after two rounds, 8 entries.
    const std::size_t most = static_cast<std::size_t>(c.kind == 5 ? 2 * n : n + 1);
    // The clock moves by 1 per pass so that a short frame is not stepped over, and 5000 ends the
    // loop if the effect never does.
    for (std::int32_t now = 1; e.Active && now < 5000 && shown.size() < most; e.Tick(0, ++now)) {
      // A frame still on show is not listed or drawn again. Tick runs all the same, because
      // continue goes through the loop's step.
      if (!shown.empty() && shown.back() == e.FrameIndex) continue;
      shown.push_back(e.FrameIndex);
      const std::uint16_t ground = MakeRGB555(8, 12, 6);
      client::TA2Image surface(80, 100);
      surface.Clear(ground);
      e.Draw({&surface, 0, 0, now}, 0, 0, 0, 15);
      int lit = 0;
      for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) lit += surface.Pixel(x, y) != ground;
      EXPECT_GT(lit, 20) << "frame " << e.FrameIndex;
    }
    std::vector<int> expected;
    for (int i = 0; i < static_cast<int>(most) && i < (c.kind == 5 ? 2 * n : n); ++i)
      expected.push_back(i % n);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(e.Active, c.kind == 5);
  }
}

}  // namespace
