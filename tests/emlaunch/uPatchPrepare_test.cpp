// The download step of a run against the in-process patch server: what it asks for, what it
// leaves in the stage folder, and what it refuses before any transfer.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/emlaunch/UpdaterFixture.h"
#include "tools/patchserver/PatchServer.h"

namespace {

using namespace emlaunch;
using emtest::MessageOf;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Each test gets its own temporary folder with the player's client folder, the server root and the
// source files, plus a running server. Publish puts an update in the root, Prepare runs the
// download step against it, and tests compare the server's request counters with what was left on
// disk.
class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(client());
    fs::create_directories(root());
    tools::TPatchServerOptions options;
    options.root = root().string();
    server_ = std::make_unique<tools::TPatchServer>(options);
    // A fatal failure in SetUp keeps the test body from running, so no test asks for the port of a
    // server that did not start.
    ASSERT_TRUE(server_->Start());
  }
  fs::path client() const { return dir_ / "client"; }
  fs::path root() const { return dir_ / "server"; }
  TPath folder() const { return emtest::U(client()); }

  // Writes the sources, signs a manifest for them and lays both out for the server. The envelope
  // is returned because its hash names the stage folder.
  std::vector<std::uint8_t> Publish(const Files& files, std::int64_t version,
                                    const std::string& notice = "") {
    const Files all = emtest::Complete(files);
    for (const auto& [path, content] : all) emtest::WriteText(dir_ / "source" / path, content);
    auto f = emtest::ValidFields(files, version);
    // Notices count from zero, so index 2 is the third.
    f.notices[2] = notice;
    const auto envelope = emtest::Sign(f);
    tools::LayoutServerFolder(root().string(), "traditional", envelope, (dir_ / "source").string(),
                              f.entries);
    return envelope;
  }
  std::unique_ptr<TManifest> Prepare(TUpdateCallbacks callbacks = {}) {
    return PrepareUpdate(folder(), "127.0.0.1", server_->Port(), "traditional", callbacks);
  }

  // Declared before server_ and so destroyed after it: the server is gone before the folder it
  // serves from.
  emtest::TempDir dir_;
  std::unique_ptr<tools::TPatchServer> server_;
};

TEST_F(PrepareTest, StagesOnlyWhatIsMissingAndEachContentOnce) {
  // Eight entries with the three required files. a.dat is already in place, the empty file needs
  // no transfer and the twins share one, which leaves 8 - 1 - 1 - 1 = 5 requests.
  const Files files{{"a.dat", "already here"},
                    {"b.dat", "to fetch"},
                    {"twin1", "same"},
                    {"dir/twin2", "same"},
                    {"empty", ""}};
  const auto envelope = Publish(files, 1, "third notice");
  emtest::WriteText(client() / "a.dat", "already here");

  std::vector<std::string> lines;
  std::vector<std::pair<int, std::string>> notices;
  std::vector<std::string> zeroProgress;
  TUpdateCallbacks callbacks;
  callbacks.line = [&](const std::string& l) { lines.push_back(l); };
  callbacks.notice = [&](int i, const std::string& t) { notices.emplace_back(i, t); };
  callbacks.progress = [&](const std::string& name, int percent, std::int64_t bytes) {
    // Only the report of 0 percent and 0 bytes counts, the one that announces a file.
    if (percent == 0 && bytes == 0) zeroProgress.push_back(name);
  };
  const auto manifest = Prepare(callbacks);
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->Envelope, envelope);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Connected");
  ASSERT_EQ(notices.size(), 5u);
  EXPECT_EQ(notices[2], (std::pair<int, std::string>{2, "third notice"}));
  EXPECT_EQ(notices[4].first, 4);
  // Files that need no transfer, such as a.dat and the empty one, must be announced too.
  for (const auto& e : manifest->Entries) {
    EXPECT_NE(std::find(zeroProgress.begin(), zeroProgress.end(), e.Path), zeroProgress.end()) << e.Path;
  }

  const fs::path stage = NativePath(StageDir(folder(), Sha256Hex(envelope)));
  EXPECT_EQ(emtest::ReadText(stage / "manifest.eup"), std::string(envelope.begin(), envelope.end()));
  // Parts are named by the digest of their content, not by path, so twin1 and dir/twin2 share one.
  EXPECT_TRUE(fs::exists(stage / (emtest::DigestOf("to fetch") + ".part")));
  EXPECT_TRUE(fs::exists(stage / (emtest::DigestOf("same") + ".part")));
  EXPECT_FALSE(fs::exists(stage / (emtest::DigestOf("already here") + ".part")));
  // b.dat, the shared content and the three required files; nothing for a.dat or the empty file.
  EXPECT_EQ(server_->FileRequests(), 5);
  EXPECT_EQ(emtest::Snapshot(client()), (Files{{"a.dat", "already here"}}));  // nothing installed yet

  // Installing proves the stage is complete: both twins come out of the single part, and the empty
  // file appears without one.
  InstallStaged(folder(), emtest::U(stage), "traditional", {});
  EXPECT_EQ(emtest::Snapshot(client()), emtest::Complete(files));
}

TEST_F(PrepareTest, RefusalsComeBeforeAnyTransfer) {
  Publish({{"a", "2"}}, 2);
  const auto manifest = Prepare();
  // Version 2 has to be installed first; it is what the next two updates are measured against.
  InstallStaged(folder(), StageDir(folder(), Sha256Hex(manifest->Envelope)), "traditional", {});
  // The first run has already fetched files, so the refusals are checked against this count and
  // not against zero.
  const int filesBefore = server_->FileRequests();

  Publish({{"a", "1"}}, 1);
  EXPECT_EQ(MessageOf([&] { Prepare(); }), "Older update version rejected");
  Publish({{"a", "other"}}, 2);
  EXPECT_EQ(MessageOf([&] { Prepare(); }), "Same version has different contents");
  EXPECT_EQ(server_->FileRequests(), filesBefore);

  // An interrupted install that cannot be undone stops the run before the network is used.
  TJournal j = ReadJournal(folder());
  // Turns the journal of the finished install into that of an interrupted one, with a single
  // record for "a".
  j.Committed = false;
  j.Records = {{"a", emtest::DigestOf("2"), emtest::DigestOf("gone"), true}};
  WriteJournal(folder(), j);
  // The file now matches neither digest in the record, and no step here ever stored the content
  // "gone".
  emtest::WriteText(client() / "a", "edited by the player");
  const int manifestsBefore = server_->ManifestRequests();
  fs::remove(client() / ".patch-state/traditional.eup");
  EXPECT_EQ(MessageOf([&] { Prepare(); }), "Original backup unavailable; recovery stopped");
  EXPECT_EQ(server_->ManifestRequests(), manifestsBefore);
}

}  // namespace
