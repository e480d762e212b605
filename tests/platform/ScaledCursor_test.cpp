/*
 * Draws the cursor shapes at several cell sizes and checks their dimensions, where their hot spots
 * lie and whether chosen pixels are opaque or clear.
 */
#include "platform/ScaledCursor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Alpha is the fourth byte in memory. Copying the bytes out finds it whatever the machine's byte
// order, which shifting the word would not.
std::uint8_t Alpha(const plat::CursorImage& img, int x, int y) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &img.rgba[static_cast<std::size_t>(y) * img.width + x], 4);
  return bytes[3];
}

TEST(ScaledCursorTest, ShapesGrowWithTheCellAndKeepTheirHotSpot) {
  struct Case {
    plat::Cursor shape;
    int cell;
    int width, height;
  };
  // Sizes scale from the 32-pixel cell and round up: the arrow at 48 would be 16.5 by 28.5 and
  // becomes 17 by 29. A cell of 0 still gives one pixel.
  const Case cases[] = {
      {plat::Cursor::Arrow, 32, 11, 19}, {plat::Cursor::Arrow, 64, 22, 38}, {plat::Cursor::Arrow, 48, 17, 29},
      {plat::Cursor::IBeam, 32, 7, 16},  {plat::Cursor::IBeam, 42, 10, 21}, {plat::Cursor::Arrow, 0, 1, 1},
      {plat::Cursor::Hand, 32, 16, 19},  {plat::Cursor::Hand, 64, 32, 38},  {plat::Cursor::Hand, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const plat::CursorImage img = plat::DrawCursor(c.shape, c.cell);
    EXPECT_EQ(img.width, c.width) << c.cell;
    EXPECT_EQ(img.height, c.height) << c.cell;
    EXPECT_GE(img.hotX, 0);
    EXPECT_LT(img.hotX, img.width);
    EXPECT_LT(img.hotY, img.height);
  }
  // The arrow's tip is its hot spot and is drawn; far from it the cell is clear.
  const plat::CursorImage arrow = plat::DrawCursor(plat::Cursor::Arrow, 64);
  EXPECT_EQ(arrow.hotX, 0);
  EXPECT_EQ(Alpha(arrow, 0, 0), 255);
  EXPECT_EQ(Alpha(arrow, arrow.width - 1, 0), 0);
  const plat::CursorImage ibeam = plat::DrawCursor(plat::Cursor::IBeam, 32);
  EXPECT_EQ(Alpha(ibeam, ibeam.hotX, ibeam.hotY), 255);
  // The hand points with its fingertip, not with the arrow's corner.
  for (const int cell : {32, 64}) {
    const plat::CursorImage hand = plat::DrawCursor(plat::Cursor::Hand, cell);
    // The fingertip is 5 pixels in at cell 32 and 10 at cell 64.
    EXPECT_EQ(hand.hotX, 5 * cell / 32) << cell;
    EXPECT_EQ(hand.hotY, 0) << cell;
    EXPECT_EQ(Alpha(hand, hand.hotX, 0), 255) << cell;
    EXPECT_EQ(Alpha(hand, 0, 0), 0) << cell;
  }
}

}  // namespace
