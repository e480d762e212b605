/*
 * Pins down the rules for the client size of the game window: an ordered table of 4:3 and 16:9
 * sizes, the command and configuration text that name a size, and the stepping and fitting that
 * keep it inside a work area. The limits build on each other: MaxClientSize has to agree with
 * CaptionHeight, and its result is what WindowSizeForMonitor chooses within.
 */
#include "client/ui/GameWindowSizes.h"

#include <gtest/gtest.h>

#include <string>

namespace client {
namespace {

TEST(WindowSizeTable, EndsAndShapes) {
  EXPECT_EQ(WindowSizeAt(0), (TClientSize{640, 480}));
  EXPECT_EQ(WindowSizeAt(30), (TClientSize{1600, 1200}));
  EXPECT_EQ(WindowSizeAt(31), (TClientSize{640, 360}));
  EXPECT_EQ(WindowSizeAt(71), (TClientSize{1920, 1080}));
  // Cross-multiplying keeps the shape check exact in integers, so an entry whose height was
  // rounded by one pixel fails.
  for (int i = 0; i < WindowSizeCount; ++i) {
    const TClientSize s = WindowSizeAt(i);
    if (i < 31)
      EXPECT_EQ(s.Width * 3, s.Height * 4) << i;
    else
      EXPECT_EQ(s.Width * 9, s.Height * 16) << i;
    // The round trip also proves that no size is listed twice, because a lookup can return only
    // one index.
    EXPECT_EQ(IndexOfWindowSize(s), i);
  }
  EXPECT_EQ(IndexOfWindowSize({1000, 700}), -1);
}

TEST(WindowSizeCommand, Parses) {
  struct Case {
    std::u16string text;
    int result;
    TClientSize size;
  };
  // Result 0 means the text is not this command, 1 that its argument is missing, malformed or out
  // of range, 2 that a size was read. The command word must match whole, so /windowsizes gives 0
  // rather than 1.
  const Case cases[] = {
      {u"/windowsize 800x600", 2, {800, 600}},
      {u"  /WINDOWSIZE 1280\u00D7720  ", 2, {1280, 720}},
      {u"/windowsize 1024X768", 2, {1024, 768}},
      {u"/windowsize 639x480", 1, {}},
      {u"/windowsize 640x359", 1, {}},
      {u"/windowsize 32768x600", 1, {}},
      {u"/windowsize 800x600 extra", 1, {}},
      {u"/windowsize", 1, {}},
      {u"/windowsize 800*600", 1, {}},
      {u"/windowsizes 800x600", 0, {}},
      {u"/window", 0, {}},
      {u"hello /windowsize 800x600", 0, {}},
  };
  for (const Case& c : cases) {
    TClientSize size{-1, -1};
    EXPECT_EQ(ParseWindowSizeCommand(c.text, size), c.result) << std::string(c.text.begin(), c.text.end());
    if (c.result == 2) EXPECT_EQ(size, c.size);
  }
}

TEST(WindowSizeConfig, InvalidValuesCountAsAbsent) {
  TClientSize s;
  EXPECT_TRUE(ParseConfiguredWindowSize(u"800x600", s));
  EXPECT_EQ(s, (TClientSize{800, 600}));
  EXPECT_FALSE(ParseConfiguredWindowSize(u"600x300", s));
  EXPECT_FALSE(ParseConfiguredWindowSize(u"big", s));
  EXPECT_FALSE(ParseConfiguredWindowSize(u"", s));
}

TEST(WindowSizeCaption, Heights) {
  // The caption takes 27 rows per 480 of scale height, rounded down but at least 1: 27 * 1080 /
  // 480 = 60.75 gives 60.
  EXPECT_EQ(CaptionHeight({1280, 960}), 54);
  EXPECT_EQ(CaptionHeight({640, 480}), 27);
  EXPECT_EQ(CaptionHeight({1920, 1080}), 60);  // scale height min(1080, 1440)
  EXPECT_EQ(CaptionHeight({1, 1}), 1);
}

TEST(WindowSizeLimits, MaxClientAndFit) {
  const TClientSize max = MaxClientSize({1920, 1040});
  EXPECT_EQ(max.Width, 1918);
  // Together the two checks prove the height is the largest that fits: client, caption and one
  // more row stay within 1040, and a client one row taller does not.
  EXPECT_LE(max.Height + CaptionHeight(max) + 1, 1040);
  EXPECT_GT(max.Height + 1 + CaptionHeight({max.Width, max.Height + 1}) + 1, 1040);

  // Fitting shrinks but does not enlarge, and rounds to the nearest pixel: 1600 * 600 / 900 =
  // 1066.67 gives 1067. A side that would round to 0 becomes 1.
  EXPECT_EQ(FitSize({800, 600}, {1000, 1000}), (TClientSize{800, 600}));
  EXPECT_EQ(FitSize({1600, 1200}, {1000, 1000}), (TClientSize{1000, 750}));
  EXPECT_EQ(FitSize({1600, 900}, {2000, 600}), (TClientSize{1067, 600}));
  EXPECT_EQ(FitSize({5000, 3}, {10, 10}), (TClientSize{10, 1}));
}

TEST(WindowSizeStep, WrapsAndSkipsWhatDoesNotFit) {
  const TClientSize big{4000, 4000};
  // Up from the largest 4:3 entry wraps into the 16:9 run.
  EXPECT_EQ(StepWindowSize({1600, 1200}, +1, big), (TClientSize{640, 360}));
  EXPECT_EQ(StepWindowSize({1920, 1080}, +1, big), (TClientSize{640, 480}));
  EXPECT_EQ(StepWindowSize({640, 480}, -1, big), (TClientSize{1920, 1080}));
  // Entries larger than the work area allows are passed over.
  EXPECT_EQ(StepWindowSize({640, 480}, -1, {1300, 1000}), (TClientSize{1280, 720}));
  // An unlisted size starts from the top going down and from the bottom going up.
  EXPECT_EQ(StepWindowSize({1000, 700}, -1, big), (TClientSize{1920, 1080}));
  EXPECT_EQ(StepWindowSize({1000, 700}, +1, big), (TClientSize{640, 480}));
  // Nothing fits: the size stays.
  EXPECT_EQ(StepWindowSize({1000, 700}, +1, {100, 100}), (TClientSize{1000, 700}));
}

TEST(WindowSizeStep, LeavingFullScreenPicksByMonitorShape) {
  const TClientSize monitor{1920, 1080};
  const TClientSize chosen = WindowSizeForMonitor(monitor, MaxClientSize({1920, 1040}));
  EXPECT_EQ(chosen, (TClientSize{1728, 972}));
  EXPECT_EQ(WindowSizeForMonitor({1600, 1200}, MaxClientSize({1600, 1160})), (TClientSize{1440, 1080}));
  // Nothing of the shape fits: the smallest entry fitted to the limit.
  EXPECT_EQ(WindowSizeForMonitor({640, 360}, {500, 300}), (TClientSize{500, 281}));
}

}  // namespace
}  // namespace client
