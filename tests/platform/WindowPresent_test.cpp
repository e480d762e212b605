#include "platform/WindowPresent.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/WindowPixels.h"

namespace {

using plat::Point;
using plat::PresentState;
using plat::RedAt;

TEST(WindowPixels, SpreadsEachComponentAndPlacesRed) {
  const struct {
    std::uint16_t in;
    std::uint32_t high, low;
  } cases[] = {
      {0x0000, 0xFF000000, 0xFF000000},          {0x7FFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {0x7C00, 0xFFFF0000, 0xFF0000FF},          {0x03E0, 0xFF00FF00, 0xFF00FF00},
      {0x001F, 0xFF0000FF, 0xFFFF0000},          {0x4210, 0xFF848484, 0xFF848484},  // 16 -> 132
      {0x0421, 0xFF080808, 0xFF080808},                                             // 1 -> 8
      {0x8000 | 0x7C00, 0xFFFF0000, 0xFF0000FF},                                    // the top bit is ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::Rgb555To32(c.in, RedAt::High), c.high) << std::hex << c.in;
    EXPECT_EQ(plat::Rgb555To32(c.in, RedAt::Low), c.low) << std::hex << c.in;
  }
  // Rows follow each side's pitch; what lies beyond the width is left alone.
  const std::vector<std::uint16_t> src = {0x7C00, 0x001F, 0x1111, 0x03E0, 0x7FFF, 0x2222};
  std::vector<std::uint32_t> dst(8, 7);
  plat::ConvertRgb555(src.data(), 3, dst.data(), 4, 2, 2, RedAt::High);
  EXPECT_EQ(dst, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF, 7, 7, 0xFF00FF00, 0xFFFFFFFF, 7, 7}));
}

// Rows long enough for whole blocks and a tail, every value of a 15-bit pixel once.
TEST(WindowPixels, LongRowsMatchThePixelRule) {
  constexpr int w = 37, h = 32768 / 37 + 1;
  std::vector<std::uint16_t> src(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint16_t>(i & 0x7FFF);
  for (const RedAt red : {RedAt::High, RedAt::Low}) {
    std::vector<std::uint32_t> dst(src.size(), 0);
    plat::ConvertRgb555(src.data(), w, dst.data(), w, w, h, red);
    int wrong = 0;
    for (std::size_t i = 0; i < src.size(); ++i) wrong += dst[i] != plat::Rgb555To32(src[i], red);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PresentState, OnlyAChangedPictureOrWindowIsDue) {
  PresentState s;
  std::vector<std::uint16_t> pic(4 * 3, 5);
  const Point window{100, 80};
  // The first picture, and anything before the first present, is due.
  ASSERT_TRUE(s.TakePicture(pic.data(), 4, 3, 4));
  EXPECT_TRUE(s.Due(false, window));
  s.Presented(window);
  EXPECT_FALSE(s.TakePicture(pic.data(), 4, 3, 4));
  EXPECT_FALSE(s.Due(false, window));

  struct Step {
    const char* what;
    std::function<bool()> change;  // true: the picture changed
    bool due;
  } steps[] = {
      {"last pixel",
       [&] {
         pic[11] = 6;
         return s.TakePicture(pic.data(), 4, 3, 4);
       },
       true},
      {"same again", [&] { return s.TakePicture(pic.data(), 4, 3, 4); }, false},
      {"smaller", [&] { return s.TakePicture(pic.data(), 4, 2, 4); }, true},
      {"pitch only", [&] { return s.TakePicture(pic.data(), 3, 2, 4); }, true},
      {"invalidated",
       [&] {
         s.Invalidate();
         return s.TakePicture(pic.data(), 3, 2, 4);
       },
       true},
      {"quiet", [&] { return s.TakePicture(pic.data(), 3, 2, 4); }, false},
      {"forgotten",
       [&] {
         s.ForgetPicture();
         return s.TakePicture(pic.data(), 3, 2, 4);
       },
       true},
  };
  for (auto& step : steps) {
    const bool changed = step.change();
    EXPECT_EQ(s.Due(changed, window), step.due) << step.what;
    s.Presented(window);
  }
  // Rows are compared through the pitch: a change beyond the width is no change.
  pic[3] = 99;
  EXPECT_FALSE(s.TakePicture(pic.data(), 3, 2, 4));
  EXPECT_EQ(s.Picture(), (std::vector<std::uint16_t>{5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(s.PictureSize(), (Point{3, 2}));
  // A resized window is due without any other change.
  EXPECT_TRUE(s.Due(false, {101, 80}));
}

}  // namespace
