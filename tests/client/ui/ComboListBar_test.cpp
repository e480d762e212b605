#include "client/ui/ComboListBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace client {
namespace {

using Part = TComboListBar::Part;

// A bar of 32 x 200 window pixels at (100, 50) with arrow boxes of 32, 20 items, 5 visible:
// track 136 from y 82, thumb max(32, 136 * 5 / 20) = 34, moving over 102 pixels for 15 rows.
TComboListBar Bar() { return TComboListBar({100, 50, 32, 200}, 32, 20, 5); }

TEST(ComboListBar, PartsAtWindowPixels) {
  const TComboListBar bar = Bar();
  EXPECT_EQ(bar.Track(), 136);
  EXPECT_EQ(bar.ThumbLength(), 34);
  EXPECT_EQ(bar.ThumbTop(0), 82);
  EXPECT_EQ(bar.ThumbTop(5), 116);
  EXPECT_EQ(bar.ThumbTop(15), 184);
  EXPECT_EQ(bar.ThumbTop(99), 184);  // clamped to the last top row
  struct Case {
    int x, y;
    Part part;
  } cases[] = {
      {110, 50, Part::Up},        {131, 81, Part::Up},        {110, 82, Part::PageUp},
      {110, 115, Part::PageUp},   {110, 116, Part::Thumb},    {110, 149, Part::Thumb},
      {110, 150, Part::PageDown}, {110, 217, Part::PageDown}, {110, 218, Part::Down},
      {110, 249, Part::Down},     {110, 250, Part::None},     {99, 100, Part::None},
      {132, 100, Part::None},     {110, 49, Part::None},
  };
  for (const Case& c : cases) EXPECT_EQ(bar.PartAt({c.x, c.y}, 5), c.part) << c.x << "," << c.y;
}

TEST(ComboListBar, DraggedThumbGivesTheTopRowProportionally) {
  const TComboListBar bar = Bar();
  struct Case {
    int y, grab, top;
  } cases[] = {{92, 10, 0}, {0, 10, 0}, {143, 10, 7}, {194, 10, 15}, {500, 10, 15}, {116, 0, 5}};
  for (const Case& c : cases) EXPECT_EQ(bar.TopForThumb(c.y, c.grab), c.top) << c.y;
}

TEST(ComboListBar, DegenerateBarsStayInside) {
  // Many rows: the thumb is never shorter than an arrow box.
  EXPECT_EQ(TComboListBar({0, 0, 16, 200}, 32, 1000, 5).ThumbLength(), 32);
  // Too short for two arrow boxes: they share the height, no track and no thumb.
  const TComboListBar tiny({0, 0, 16, 40}, 32, 20, 5);
  EXPECT_EQ(tiny.Arrow(), 20);
  EXPECT_EQ(tiny.Track(), 0);
  EXPECT_EQ(tiny.ThumbLength(), 0);
  EXPECT_EQ(tiny.PartAt({5, 19}, 3), Part::Up);
  EXPECT_EQ(tiny.PartAt({5, 20}, 3), Part::Down);
  EXPECT_EQ(tiny.TopForThumb(30, 0), 0);
  // Everything visible: nothing to scroll, the thumb fills the track.
  const TComboListBar all({0, 0, 16, 200}, 16, 4, 8);
  EXPECT_EQ(all.MaxTop(), 0);
  EXPECT_EQ(all.ThumbTop(3), 16);
  EXPECT_EQ(all.ThumbLength(), 168);
}

TEST(ComboListBar, PaintsItsPartsAtWindowPixelsAndClipsToTheBuffer) {
  const TComboListBar bar = Bar();
  // A buffer whose top-left is window point (90, 40).
  const int pitch = 64, rows = 300;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(pitch) * rows, 0);
  bar.Paint(argb, pitch, {90, 40}, 5);
  const auto at = [&](int x, int y) { return argb[static_cast<std::size_t>(y - 40) * pitch + (x - 90)]; };
  EXPECT_EQ(at(99, 100), 0u);           // left of the bar: untouched
  EXPECT_EQ(at(100, 50), 0xFFFFFFFFu);  // the up box's light edge
  EXPECT_EQ(at(131, 81), 0xFF424242u);  // its dark edge (2 pixels at this scale)
  EXPECT_EQ(at(130, 80), 0xFF424242u);
  EXPECT_EQ(at(116, 66), 0xFF080808u);   // the up arrow's middle
  EXPECT_EQ(at(110, 100), 0xFFE7E7E7u);  // track above the thumb
  EXPECT_EQ(at(110, 130), 0xFFC6C6C6u);  // the thumb's face
  EXPECT_EQ(at(110, 116), 0xFFFFFFFFu);  // its top edge, where PartAt starts the thumb
  EXPECT_EQ(at(110, 200), 0xFFE7E7E7u);  // track below it
  EXPECT_EQ(at(116, 233), 0xFF080808u);  // the down arrow
  // A buffer over only the bar's bottom-right corner.
  std::vector<std::uint32_t> corner(100, 0);
  bar.Paint(corner, 10, {125, 245}, 5);
  EXPECT_EQ(corner[0], 0xFFC6C6C6u);
  EXPECT_EQ(corner[9], 0u);       // right of the bar
  EXPECT_EQ(corner[5 * 10], 0u);  // below it
}

}  // namespace
}  // namespace client
