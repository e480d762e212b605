/*
 * Feeds argument lists to TCommandLine::Parse and checks the three switches it yields.
 */
#include "client/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TCommandLineTest, RecognisesDashOrSlashInAnyCase) {
  // A switch needs exactly one leading dash or slash and the whole word: "--windowed",
  // "-windowed2" and "-window" all leave windowed false.
  struct Case {
    std::vector<std::string> args;
    bool windowed, nativeChat, big5;
  } cases[] = {
      {{}, false, false, false},
      {{"-windowed"}, true, false, false},
      {{"/WINDOWED"}, true, false, false},
      {{"-WindowEd", "/nativechat", "-Birthplace-BIG5"}, true, true, true},
      {{"windowed", "--windowed", "-windowed2", "-window", "\\windowed"}, false, false, false},
      {{"/NativeChat", "server=1"}, false, true, false},
  };
  for (const auto& c : cases) {
    const auto cl = client::TCommandLine::Parse(c.args);
    // front() on an empty vector is undefined, so the empty list gets a label of its own.
    const std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(cl.windowed, c.windowed) << what;
    EXPECT_EQ(cl.nativeChat, c.nativeChat) << what;
    EXPECT_EQ(cl.birthplaceBig5, c.big5) << what;
  }
}

}  // namespace
