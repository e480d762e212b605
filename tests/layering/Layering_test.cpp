// The include rules on a small tree built here, then on the real tree.
#include "tests/layering/Layering.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TempDir.h"

namespace layering {
namespace {

// CheckInclude judges the two path strings alone, so none of the files named here has to exist. To
// add a layer or change a rule, add rows for both the allowed and the refused direction.
TEST(LayerRules, WhoMayIncludeWhom) {
  struct Case {
    const char* file;
    // For quoted rows a path from the source root, as CheckFile passes it after resolving; for the
    // others the text between the angle brackets, or a macro name.
    const char* target;
    bool quoted;
    bool allowed;
  } cases[] = {
      // Down the client's order, and within a folder.
      {"client/ui/A.cpp", "client/image/B.h", true, true},
      {"client/ui/A.cpp", "client/ui/sub/B.h", true, true},
      {"client/shell/A.cpp", "client/windows/B.h", true, true},
      {"client/main.cpp", "client/harness/Player.h", true, true},
      {"client/harness/Player.cpp", "client/shell/Main.h", true, true},
      {"client/text/A.cpp", "platform/CodePage.h", true, true},
      // Up, sideways between peers, out of the layers.
      {"client/sound/A.cpp", "client/shell/B.h", true, false},
      {"client/image/A.h", "client/ui/B.h", true, false},
      {"client/world/A.h", "client/actors/B.h", true, false},
      {"client/login/A.cpp", "client/windows/B.h", true, false},
      {"client/windows/A.cpp", "client/login/B.h", true, false},
      {"client/shell/A.cpp", "client/harness/B.h", true, false},
      {"client/net/A.cpp", "emlaunch/B.h", true, false},
      {"client/net/A.cpp", "tests/support/TempDir.h", true, false},
      {"client/effects/A.cpp", "client/image/B.h", true, false},
      {"platform/A.cpp", "client/text/B.h", true, false},
      // The updater and the portal library stand on platform/ and client/text/ only.
      {"emlaunch/A.cpp", "platform/Fs.h", true, true},
      {"portalauth/A.cpp", "client/text/SafeStrToInt.h", true, true},
      {"emlaunch/crash/A.cpp", "emlaunch/B.h", true, true},
      {"emlaunch/A.cpp", "client/image/B.h", true, false},
      {"portalauth/A.cpp", "emlaunch/B.h", true, false},
      // Tools use every library but not the program's top.
      {"tools/assets/A.cpp", "client/sound/B.h", true, true},
      {"tools/assets/A.cpp", "client/windows/B.h", true, true},
      {"tools/billing/A.cpp", "portalauth/B.h", true, true},
      {"tools/patchserver/A.cpp", "emlaunch/B.h", true, true},
      {"tools/assets/A.cpp", "client/shell/B.h", true, false},
      {"tools/assets/A.cpp", "client/main.cpp", true, false},
      {"tools/assets/A.cpp", "client/harness/B.h", true, false},
      {"tools/assets/A.cpp", "tools/devserver/B.h", true, false},
      // Generated deployment headers.
      {"client/net/A.cpp", "eon/Deploy.h", true, true},
      {"tools/devserver/main.cpp", "eon/DeployTools.h", true, true},
      {"client/net/A.cpp", "eon/DeployTools.h", true, false},
      {"emlaunch/A.cpp", "eon/DeployTools.h", true, false},
      {"platform/A.cpp", "eon/Deploy.h", true, false},
      // System headers: the standard ones anywhere, the rest in platform/*.cpp only.
      {"client/ui/A.h", "vector", false, true},
      {"client/ui/A.h", "cstdint", false, true},
      {"tools/assets/A.cpp", "string.h", false, true},
      {"platform/Window.cpp", "SDL.h", false, true},
      {"platform/Sockets.cpp", "sys/socket.h", false, true},
      {"platform/FontRenderer.cpp", "FT_FREETYPE_H", false, true},
      {"platform/Window.h", "SDL.h", false, false},
      {"platform/Clock.h", "unistd.h", false, false},
      {"client/ui/A.cpp", "SDL2/SDL.h", false, false},
      {"client/net/A.cpp", "signal.h", false, false},
      {"emlaunch/A.cpp", "unicode/ucnv.h", false, false},
      {"portalauth/A.cpp", "openssl/evp.h", false, false},
      {"tools/devserver/A.cpp", "sqlite3.h", false, false},
      {"tools/assets/A.cpp", "png.h", false, false},
      {"client/image/A.cpp", "zlib.h", false, false},
      {"client/image/A.cpp", "fontconfig/fontconfig.h", false, false},
      {"client/image/A.cpp", "ft2build.h", false, false},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the others. The message prints the
  // reason given, or "allowed" when a refusal was expected and none came.
  for (const auto& c : cases) {
    const auto fault = CheckInclude(c.file, c.target, c.quoted);
    EXPECT_EQ(!fault.has_value(), c.allowed)
        << c.file << " -> " << c.target << ": " << fault.value_or("allowed");
  }
}

// Two faults are planted among includes that must stay silent, so the test covers both finding a
// fault and not inventing one. It also covers what CheckInclude cannot see: reading lines,
// resolving names and choosing files.
TEST(LayerRules, APlantedUpwardIncludeIsFoundByFileAndLine) {
  eontest::TempDir tree;
  tree.Write("platform/Clock.h", "#pragma once\n#include <cstdint>\n");
  // Allowed although unistd.h is no standard header, because the includer is a .cpp file under
  // platform/.
  tree.Write("platform/Clock.cpp", "#include \"platform/Clock.h\"\n#include <unistd.h>\n");
  tree.Write("client/shell/Main.h", "#pragma once\n");
  // Helper.h has no folder, so it passes only if it is resolved beside the includer to
  // client/sound/Helper.h; taken from the root it would be outside the allowed set.
  tree.Write("client/sound/Player.h", "#pragma once\n#include \"Helper.h\"\n");
  tree.Write("client/sound/Helper.h", "#pragma once\n");
  tree.Write("client/sound/Player.cpp",
             "// plays\n#include \"client/sound/Player.h\"\n\n  #  include \"client/shell/Main.h\"\n#include "
             "<vector>\n");
  tree.Write("client/ui/View.cpp", "#include <SDL.h>\n");
  // Holds an include that would be a fault in a source file, but .txt is not among the extensions
  // read.
  tree.Write("client/ui/notes.txt", "#include \"client/shell/Main.h\"\n");
  const auto found = CheckTree(tree.Path());
  // Fatal on a mismatch, because the lines below index both entries.
  ASSERT_EQ(found.size(), 2u);
  // The files are sorted by path, so client/sound/ comes before client/ui/ whatever order they
  // were written in.
  EXPECT_EQ(found[0].file, "client/sound/Player.cpp");
  EXPECT_EQ(found[0].line, 4);
  EXPECT_EQ(found[0].include, "\"client/shell/Main.h\"");
  // rfind with position 0 can match only at the start, so this compares the beginning of the text
  // and leaves the wording of the reason to the next check.
  EXPECT_EQ(ToString(found[0]).rfind("client/sound/Player.cpp:4: #include \"client/shell/Main.h\": ", 0), 0u)
      << ToString(found[0]);
  EXPECT_NE(found[0].reason.find("higher layer"), std::string::npos) << found[0].reason;
  EXPECT_EQ(found[1].file, "client/ui/View.cpp");
  EXPECT_EQ(found[1].line, 1);

  // The same include beside its file resolves to its folder: no fault once it is a sibling.
  tree.Write("client/sound/Player.cpp", "#include \"Helper.h\"\n");
  // The second faulty file is replaced as well, by an include from rank 4 down to rank 1. The
  // whole tree must then be silent, with notes.txt still in it.
  tree.Write("client/ui/View.cpp", "#include \"platform/Clock.h\"\n");
  EXPECT_TRUE(CheckTree(tree.Path()).empty());
}

// The real tree, from the source folder the build was configured with.
TEST(LayerRules, TheSourceTreeKeepsTheOrder) {
  // Passed in through the environment, so the test does not depend on the folder it is started
  // from.
  const char* root = std::getenv("EON_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "EON_SOURCE_DIR names the source tree";
  const auto found = CheckTree(root);
  // Each violation becomes a failure of its own with file and line, so one run lists them all.
  for (const auto& v : found) ADD_FAILURE() << ToString(v);
  EXPECT_TRUE(found.empty()) << found.size() << " includes break the layer order";
}

}  // namespace
}  // namespace layering
