/*
 * Checks that ParseDemoArgs takes the game folder out of the command line, falls back to the
 * folder given as its second argument, and returns no value when the switch has no usable folder.
 */
#include "client/harness/DemoArgs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DemoArgsTest, TheGameFolderSwitchIsTakenOutAndTheRestPassedOn) {
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::vector<std::string> args;
    std::string folder;
    // The folder comes back absolute and normalized: a relative one is joined to the working
    // folder, and "/srv/dist/../dist/" becomes "/srv/dist/" with its final slash kept.
    std::vector<std::string> rest;
  } const cases[] = {
      {{}, "/opt/prog", {}},
      {{"-windowed"}, "/opt/prog", {"-windowed"}},
      {{"--game-folder", "/srv/dist", "-windowed"}, "/srv/dist", {"-windowed"}},
      {{"-windowed", "--game-folder", "/srv/dist/../dist/"}, "/srv/dist/", {"-windowed"}},
      {{"--game-folder", "dist"}, (std::filesystem::path(cwd) / "dist").string(), {}},
      // The last one counts, as with the client's own switches.
      {{"--game-folder", "/a", "--game-folder", "/b"}, "/b", {}},
  };
  for (const Case& c : cases) {
    const auto parsed = client::ParseDemoArgs(c.args, "/opt/prog");
    // An assertion, because the lines after it dereference the result.
    ASSERT_TRUE(parsed.has_value()) << c.folder;
    EXPECT_EQ(parsed->gameFolder, c.folder);
    EXPECT_EQ(parsed->args, c.rest) << c.folder;
  }
}

TEST(DemoArgsTest, AGameFolderSwitchWithoutAFolderIsRefused) {
  EXPECT_FALSE(client::ParseDemoArgs({"--game-folder"}, "/opt/prog").has_value());
  EXPECT_FALSE(client::ParseDemoArgs({"-windowed", "--game-folder", ""}, "/opt/prog").has_value());
}

}  // namespace
