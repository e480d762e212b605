// The shared test helpers: folders, waits and the golden picture check.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/image/A2Img.h"
#include "platform/Png.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace eontest {
namespace {

// Pixels with an odd x + y get the shade and the others 0; green is half of red and blue is fixed
// at 200. With shade 90, (0,0) is 0, 0, 200 and (1,0) is 90, 45, 200.
RgbPicture Checker(int w, int h, std::uint8_t shade) {
  RgbPicture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = (x + y) % 2 ? shade : 0;
      p.rgb.insert(p.rgb.end(), {v, static_cast<std::uint8_t>(v / 2), 200});
    }
  return p;
}

TEST(TempDir, EachIsFreshInsideTheOutputFolderAndGoesAwayAfterwards) {
  // Declared outside the block so that the path can still be checked once both folders'
  // destructors have run.
  std::filesystem::path first;
  {
    TempDir a, b;
    first = a.Path();
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(std::filesystem::is_empty(a.Path()));
    EXPECT_EQ(a.Path().parent_path(), OutputDir());
    // The explicit length keeps the zero byte, which a plain C string would end at. The name also
    // makes Write create the "sub" folder.
    a.Write("sub/x.bin", std::string("a\0b", 3));
    EXPECT_EQ(a.Read("sub/x.bin"), std::string("a\0b", 3));
    EXPECT_EQ(a.File("y"), (a.Path() / "y").string());
  }
  // Holds only while the case has no failure so far, since a failed case keeps its folders.
  EXPECT_FALSE(std::filesystem::exists(first));
}

TEST(Wait, ReturnsAsSoonAsTheConditionHoldsAndFalseAfterTheTimeout) {
  std::atomic<bool> flag{false};
  // The flag is set on another thread, so it is atomic, and the thread is joined before the flag
  // goes out of scope.
  std::thread setter([&] { flag = true; });
  EXPECT_TRUE(WaitUntil([&] { return flag.load(); }, std::chrono::seconds(10)));
  setter.join();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitUntil([] { return false; }, std::chrono::milliseconds(20)));
  // start is taken before the call, so the elapsed time covers at least the whole timeout.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(LoopStepper, MovesTheClockInStepsAndRunsTheLoopsTimers) {
  // The timer is due at 5000 + 100 = 5100. With the default 10 ms step, the upper bound of 5120
  // leaves room for two more steps.
  plat::ManualClock clock(5000);
  plat::EventLoop loop(&clock);
  LoopStepper stepper(clock, loop);
  int fired = 0;
  const auto timer = loop.AddTimer(100, [&] { ++fired; });
  loop.SetTimerEnabled(timer, true);
  EXPECT_TRUE(stepper.RunUntil([&] { return fired == 1; }, 1000));
  EXPECT_GE(clock.NowMs(), 5100u);
  EXPECT_LE(clock.NowMs(), 5120u);
  const auto before = clock.NowMs();
  EXPECT_FALSE(stepper.RunUntil([] { return false; }, 50));
  // Exact because 50 is a multiple of the 10 ms step: five steps, no overshoot.
  EXPECT_EQ(clock.NowMs(), before + 50);
}

// Gives each case its own source root and output folder and passes the options explicitly, so
// neither the real golden files nor EON_UPDATE_GOLDEN in the environment affects the result.
class GoldenCheck : public ::testing::Test {
 protected:
  // The braces fill GoldenOptions by position: sourceRoot, outputDir, update. Reordering its
  // fields would swap the folders here.
  GoldenOptions Options(bool update = false) { return {root_.Path() / "src", out_.Path(), update}; }
  std::filesystem::path Golden() { return root_.Path() / "src" / "pics" / "scene.png"; }
  TempDir root_, out_;
};

TEST_F(GoldenCheck, MissingGoldenFailsAndTheUpdateSwitchWritesIt) {
  const RgbPicture pic = Checker(5, 3, 90);
  const auto missing = MatchesGolden(pic, "pics/scene.png", Options());
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("EON_UPDATE_GOLDEN=1"), std::string::npos)
      << missing.message();
  EXPECT_TRUE(std::filesystem::exists(out_.Path() / "scene.actual.png"));
  // A failed comparison must not create the golden; otherwise the next run would pass without
  // anyone asking for it.
  EXPECT_FALSE(std::filesystem::exists(Golden()));

  EXPECT_TRUE(MatchesGolden(pic, "pics/scene.png", Options(true)));
  ASSERT_TRUE(std::filesystem::exists(Golden()));
  const auto back = plat::Png::ReadRgba(Golden().string());
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_TRUE(MatchesGolden(pic, "pics/scene.png", Options()));
}

TEST_F(GoldenCheck, AnyDifferenceFailsNamingThePixelAndWhereThePicturesAre) {
  const RgbPicture pic = Checker(6, 4, 90);
  ASSERT_TRUE(MatchesGolden(pic, "pics/scene.png", Options(true)));
  RgbPicture changed = pic;
  // Byte (2 * 6 + 3) * 3 + 1 = 46 is the green channel of pixel (3,2). It goes from 45 to 44, the
  // smallest possible change, so the check has no tolerance.
  changed.rgb[(2 * 6 + 3) * 3 + 1] ^= 1;  // one channel of one pixel, by one step
  const auto result = MatchesGolden(changed, "pics/scene.png", Options());
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("1 of 24 pixels differ, first at (3,2)"), std::string::npos) << message;
  const auto actualPath = out_.Path() / "scene.actual.png";
  const auto diffPath = out_.Path() / "scene.diff.png";
  EXPECT_NE(message.find(actualPath.string()), std::string::npos) << message;
  EXPECT_NE(message.find(diffPath.string()), std::string::npos) << message;
  const auto diff = plat::Png::ReadRgba(diffPath.string());
  // ReadRgba gives four bytes per pixel, so the same pixel is found with a factor of 4 here and 3
  // in RgbPicture.
  const std::uint8_t* bad = &diff.pixels[(2 * 6 + 3) * 4];
  EXPECT_EQ((std::vector<std::uint8_t>(bad, bad + 3)), (std::vector<std::uint8_t>{255, 0, 255}));
  // Pixel (1,0) was not changed, so its blue of 200 appears dimmed to 66.
  const std::uint8_t* same = &diff.pixels[(0 * 6 + 1) * 4];
  EXPECT_EQ(same[2], 200 / 3);
  EXPECT_EQ(plat::Png::ReadRgba(actualPath.string()).pixels[(2 * 6 + 3) * 4 + 1],
            changed.rgb[(2 * 6 + 3) * 3 + 1]);
  // The golden itself is only rewritten on request.
  EXPECT_FALSE(MatchesGolden(changed, "pics/scene.png", Options()));
  // The update accepts the changed picture, after which the plain comparison passes against the
  // rewritten file.
  EXPECT_TRUE(MatchesGolden(changed, "pics/scene.png", Options(true)));
  EXPECT_TRUE(MatchesGolden(changed, "pics/scene.png", Options()));
}

TEST_F(GoldenCheck, OtherSizesAndBadGoldensFail) {
  ASSERT_TRUE(MatchesGolden(Checker(6, 4, 90), "pics/scene.png", Options(true)));
  const auto wider = MatchesGolden(Checker(7, 4, 90), "pics/scene.png", Options());
  EXPECT_FALSE(wider);
  EXPECT_NE(std::string(wider.message()).find("size 7x4, golden 6x4"), std::string::npos) << wider.message();
  // A valid golden exists at this point, so the failure comes from the empty picture itself.
  EXPECT_FALSE(MatchesGolden(RgbPicture{}, "pics/scene.png", Options()));
  // Written under "src" because Options() uses that folder as the source root.
  root_.Write("src/pics/broken.png", "not a png");
  const auto broken = MatchesGolden(Checker(6, 4, 90), "pics/broken.png", Options());
  EXPECT_FALSE(broken);
  EXPECT_NE(std::string(broken.message()).find("unreadable golden"), std::string::npos) << broken.message();
}

TEST(GoldenPicture, Rgb555PicturesWidenLikeThePngWriter) {
  client::TA2Image img(4, 1);
  img.SetPixel(0, 0, client::MakeRGB555(31, 0, 0));
  img.SetPixel(1, 0, client::MakeRGB555(0, 16, 1));
  img.SetPixel(2, 0, 0x8000 | client::MakeRGB555(0, 0, 31));  // the top bit is not colour
  const RgbPicture p = PictureOf(img);
  ASSERT_EQ(p.width, 4);
  // 16 widens to 132 and 1 to 8. The last pixel is never set and is expected to be black.
  EXPECT_EQ(p.rgb, (std::vector<std::uint8_t>{255, 0, 0, 0, 132, 8, 0, 0, 255, 0, 0, 0}));
  // Encodes the same words through the PNG code and compares the three colour channels, so a
  // golden written from an RgbPicture and a PNG made straight from RGB555 words agree.
  const auto png = plat::Png::DecodeRgba(plat::Png::EncodeRgb555(img.Bits(), 4, 1, 4));
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(png.pixels[i * 4 + c], p.rgb[i * 3 + c]) << i << "/" << c;
}

}  // namespace
}  // namespace eontest
