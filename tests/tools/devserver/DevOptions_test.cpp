/*
 * Checks how the devserver gets its settings: from the command line, from a world.ini in a data
 * folder, and finally through the real program, judged by exit code. Parsing never throws in these
 * tests but returns a result whose error text is empty on success. World settings that are absent
 * or out of range fall back to the defaults. The program test also opens the database afterwards,
 * to see that a refused command left the account alone.
 */
#include "tools/devserver/DevOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/Process.h"
#include "tests/support/TempDir.h"
#include "tools/devserver/DevWorld.h"

namespace tools::devserver {
namespace {

using Args = std::vector<std::string>;

TEST(DevOptions, CommandLines) {
  auto c = ParseDevCommandLine({"--port", "7000", "--db", "x.db", "--name", "Srv", "--data", "d", "--flood",
                                "200", "--redirect", "localhost:7001", "--redirect-limit", "1", "--sign-for",
                                "B", "--silent-gate", "--drop-after", "3"});
  ASSERT_EQ(c.error, "");
  EXPECT_EQ(c.options.port, 7000);
  EXPECT_EQ(c.options.name, "Srv");
  EXPECT_EQ(c.dataDir, "d");
  EXPECT_EQ(c.options.misbehave.floodCount, 200);
  EXPECT_EQ(c.options.redirectHost, "localhost");
  EXPECT_EQ(c.options.redirectPort, 7001);
  EXPECT_EQ(c.options.redirectLimit, 1);
  EXPECT_EQ(c.options.misbehave.signForName, "B");
  EXPECT_TRUE(c.options.misbehave.silentGate);
  EXPECT_EQ(c.options.misbehave.dropAfterPackets, 3);

  // Creating an account is a mode of its own that needs neither --port nor --name, both of which
  // the server mode requires.
  c = ParseDevCommandLine({"--db", "x.db", "--create-account", "alice", "pw"});
  EXPECT_EQ(c.error, "");
  EXPECT_TRUE(c.createAccount);
  EXPECT_EQ(c.password, "pw");

  const Args bad[] = {
      {"--port", "7000", "--name", "S"},  // no database
      {"--db", "x", "--name", "S"},       // no port
      {"--db", "x", "--port", "1"},       // no name
      {"--db", "x", "--port", "70000", "--name", "S"},
      {"--db", "x", "--port", "1", "--name", "S", "--redirect", "hostonly"},
      {"--db", "x", "--port", "1", "--name", "S", "--flood"},
      {"--db", "x", "--create-account", "alice"},
      {"--db", "x", "--port", "1", "--name", "S", "--frobnicate"},
  };
  // Just the presence of an error is checked here, not its wording; the last argument labels a
  // failing case.
  for (const auto& args : bad) EXPECT_NE(ParseDevCommandLine(args).error, "") << args.back();
}

TEST(DevOptions, AlsoServersAndCards) {
  using Also = std::vector<std::pair<std::string, std::uint16_t>>;
  // A complete, valid server command line, so that an error in the cases below can come only from
  // the extra arguments.
  const Args base = {"--db", "x.db", "--port", "7000", "--name", "Main"};
  struct Case {
    Args extra;
    Also also;
    bool cards;
  };
  const Case good[] = {
      {{}, {}, false},
      {{"--cards"}, {}, true},
      {{"--also", "Second:7001"}, {{"Second", 7001}}, false},
      // Repeated servers keep their order; the name is everything before the last ":".
      {{"--also", "B:7002", "--cards", "--also", "a:b:65535"}, {{"B", 7002}, {"a:b", 65535}}, true},
  };
  for (const auto& c : good) {
    Args args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto got = ParseDevCommandLine(args);
    const std::string what = c.extra.empty() ? "(none)" : c.extra.back();
    ASSERT_EQ(got.error, "") << what;
    EXPECT_EQ(got.also, c.also) << what;
    EXPECT_EQ(got.options.announceCards, c.cards) << what;
    EXPECT_EQ(got.options.name, "Main") << what;
    EXPECT_EQ(got.options.port, 7000) << what;
  }
  // The port must be a whole number from 1 to 65535 and the name must not be empty; 70x1 shows
  // that digits followed by other characters are not cut short to 70.
  const Args bad[] = {
      {"--also"},
      {"--also", "Second"},
      {"--also", ":7001"},
      {"--also", "Second:"},
      {"--also", "Second:0"},
      {"--also", "Second:65536"},
      {"--also", "Second:70x1"},
  };
  for (const auto& extra : bad) {
    Args args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    // The seven faults share one exact message, including --also as the last word with no value
    // after it.
    EXPECT_EQ(ParseDevCommandLine(args).error, "--also needs NAME:PORT") << extra.back();
  }
}

TEST(DevWorld, FolderOverridesDefaults) {
  eontest::TempDir temp;
  const auto dir = temp.Path() / "world";
  std::filesystem::create_directories(dir);
  // Y=99999 does not fit a 16 bit coordinate, so the default start row is kept while X=7 is taken.
  // The empty entry between the two commas is dropped, leaving A and B. The tile file is not named
  // and keeps its default.
  std::ofstream(dir / "world.ini") << "[World]\nMap=demo.map\nX=7\nY=99999\nBirthplaces=A,,B\n";
  const auto w = TDevWorld::FromFolder(dir.string());
  EXPECT_EQ(w.mapFile, "demo.map");
  EXPECT_EQ(w.tileFile, TDevWorld::Defaults().tileFile);
  EXPECT_EQ(w.startX, 7);
  EXPECT_EQ(w.startY, TDevWorld::Defaults().startY);
  EXPECT_EQ(w.birthplaces, (std::vector<std::string>{"A", "B"}));
  std::filesystem::remove_all(dir);
  // A folder that does not exist yields the defaults instead of an error.
  EXPECT_EQ(TDevWorld::FromFolder(dir.string()).birthplaces, TDevWorld::Defaults().birthplaces);
}

TEST(DevServerProgram, CreatesAccountsAndRefusesBadCommandLines) {
  // EON_BIN_DIR must be set in the environment and name the folder that holds the built program.
  const std::string exe = std::string(std::getenv("EON_BIN_DIR")) + "/eon-devserver";
  eontest::TempDir dir;
  const auto db = dir.Path() / "devserver-program.db";
  // Returns the exit code, or -1 when the program does not start or has not ended within 60
  // seconds.
  auto run = [&](const Args& args) {
    auto p = plat::Process::Spawn(exe, args, "");
    EXPECT_TRUE(p);
    return p ? p->Wait(std::chrono::seconds(60)).value_or(-1) : -1;
  };
  // The exit codes differ by cause: 0 for done, 1 for an account that already exists, 2 for a
  // command line that does not parse, here for want of --name.
  EXPECT_EQ(run({"--db", db.string(), "--create-account", "alice", "secret"}), 0);
  EXPECT_EQ(run({"--db", db.string(), "--create-account", "alice", "again"}), 1);
  EXPECT_EQ(run({"--db", db.string(), "--port", "1"}), 2);
  // The refused second attempt must not have replaced the first password with "again".
  EXPECT_TRUE(TDevStore(db.string()).CheckLogin("alice", "secret"));
}

}  // namespace
}  // namespace tools::devserver
