/*
 * Checks that text is split, and stepped through, by what a reader sees as one character.
 * Positions count UTF-16 units.
 */
#include "platform/TextBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BreakCase {
  const char* name;
  std::u16string text;
  // Both ends are included, so empty text has the single bound 0. The family is three surrogate
  // pairs and two joiners, 3 * 2 + 2 = 8 units.
  std::vector<std::size_t> bounds;
};

TEST(TextBreak, ClustersKeepSequencesWhole) {
  const BreakCase cases[] = {
      {"empty", u"", {0}},
      {"ascii", u"ab", {0, 1, 2}},
      {"big5 han", u"中文", {0, 1, 2}},
      {"surrogate pair", u"a\U0001F600b", {0, 1, 3, 4}},
      {"variation selector", u"\u2764\uFE0Fx", {0, 2, 3}},
      {"skin tone", u"\U0001F44D\U0001F3FD", {0, 4}},
      {"zwj family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", {0, 8}},
      {"flag pair then flag", u"\U0001F1F9\U0001F1FC\U0001F1EF\U0001F1F5", {0, 4, 8}},
      {"keycap", u"1\uFE0F\u20E3!", {0, 3, 4}},
      {"combining mark", u"e\u0301", {0, 2}},
      {"lone high surrogate", u"a\xD83D", {0, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::GraphemeBoundaries(c.text), c.bounds) << c.name;
}

TEST(TextBreak, StepsAcrossClusters) {
  const std::u16string t = u"a\U0001F44D\U0001F3FDb";  // a, thumbs up with tone (4 units), b
  EXPECT_EQ(plat::PrevGrapheme(t, 5), 1u);
  EXPECT_EQ(plat::PrevGrapheme(t, 3), 1u);  // inside the cluster: to its start
  EXPECT_EQ(plat::PrevGrapheme(t, 0), 0u);
  // Positions past the end count as the end: from 6 the step back lands on 5, before the b.
  EXPECT_EQ(plat::PrevGrapheme(t, 99), 5u);
  EXPECT_EQ(plat::NextGrapheme(t, 1), 5u);
  EXPECT_EQ(plat::NextGrapheme(t, 2), 5u);
  // The end has no next cluster, so it returns itself.
  EXPECT_EQ(plat::NextGrapheme(t, 6), 6u);
  EXPECT_EQ(plat::NextGrapheme(t, 40), 6u);
}

}  // namespace
