/*
 * Checks the wording and the routing of error notices. The game box gets the text completed with a
 * full stop; a nested error, one from another thread and one the box fails to show reach the
 * standard display with their text unchanged.
 */
#include "client/shell/GameExceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(CompleteNoticeTextTest, AddsAFullStopUnlessPunctuated) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"Map ERROR", u"Map ERROR."},
      {u"Not a valid Image Library File.", u"Not a valid Image Library File."},
      {u"\u8acb\u6aa2\u67e5\u3002", u"\u8acb\u6aa2\u67e5\u3002"},
      {u"\u932f\u8aa4\uff01", u"\u932f\u8aa4\uff01"},
      {u"\u932f\u8aa4\uff1f", u"\u932f\u8aa4\uff1f"},
      {u"Why?", u"Why?."},  // only the full-width question mark counts
      {u"", u"."},
  };
  for (const auto& c : cases) EXPECT_EQ(client::CompleteNoticeText(c.in), c.out);
}

TEST(TExceptionNoticesTest, OneNoticeAtATimeOnTheMainThread) {
  client::TExceptionNotices notices;
  std::vector<std::u16string> boxed, standard;
  bool boxWorks = true;
  notices.SetStandardDisplay([&](const std::u16string& t) { standard.push_back(t); });
  notices.SetGameBox([&](const std::u16string& caption, const std::u16string& text) {
    EXPECT_EQ(caption, u"Eonmark");
    boxed.push_back(text);
    // A second error while this notice is shown goes to the standard display.
    if (text == u"first.") notices.Handle(std::runtime_error("nested"), true);
    // The flag is read at each call. Once it is false, "no box" ends up in both lists: completed
    // in the box's, as it was in the standard one.
    return boxWorks;
  });

  notices.Handle(std::runtime_error("first"), true);
  // An EAbort is silent: it adds to neither list.
  notices.Handle(client::EAbort(), true);
  notices.Handle(std::runtime_error("other thread"), false);
  notices.Handle("\xBF\xF9\xBB\x7E", true);  // "錯誤" in code page 950
  boxWorks = false;
  notices.Handle(std::runtime_error("no box"), true);

  EXPECT_EQ(boxed, (std::vector<std::u16string>{u"first.", u"\u932f\u8aa4.", u"no box."}));
  EXPECT_EQ(standard, (std::vector<std::u16string>{u"nested", u"other thread", u"no box"}));
}

}  // namespace
