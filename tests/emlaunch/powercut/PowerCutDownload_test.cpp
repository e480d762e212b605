// Power cuts while an update downloads into the stage folder: whatever part files the cut
// leaves, spoiled or short, the next run must bring the folder to exactly the new files,
// fetching again what its digest does not prove.
#include <gtest/gtest.h>

#include "tests/emlaunch/UpdaterFixture.h"
#include "tests/emlaunch/powercut/OnDisk.h"
#include "tools/patchserver/PatchServer.h"

namespace {

using namespace emlaunch;
using emtest::PowerCutDisk;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Trials start from a copy of base_, which holds version 1 installed and a partly filled stage for
// version 2, while a local server offers version 2. The download is cut on the copy, what survived
// is written to another folder, and an ordinary run there must finish the update.
class PowerCutDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = dir_ / "base";
    fs::create_directories(base_);
    v1_ = emtest::Complete({{"data/a.nvz", "a1"}, {"b.dat", "b1"}});
    const auto env1 = emtest::Sign(emtest::ValidFields(v1_, 1));
    InstallStaged(emtest::U(base_), emtest::StageUpdate(base_, env1, v1_), "traditional", {});
    Cleanup(emtest::U(base_));
    v2_ = v1_;
    v2_["data/a.nvz"] = std::string(150000, 'a');  // several writes
    v2_["b.dat"] = "b2";
    v2_["new/c.dat"] = "c-new";
    for (const auto& [path, content] : v2_) emtest::WriteText(dir_ / "source" / path, content);
    const auto f = emtest::ValidFields(v2_, 2);
    const auto env2 = emtest::Sign(f);
    tools::LayoutServerFolder((dir_ / "server").string(), "traditional", env2, (dir_ / "source").string(),
                              f.entries);
    // An earlier run got part of the big file: this one resumes it.
    const std::string& big = v2_["data/a.nvz"];
    // The stage folder is named by the first 16 characters of the envelope's digest, and the part
    // file by the digest of the whole content, not of the 40000 bytes it holds so far.
    emtest::WriteText(
        base_ / ".patch-stage" / Sha256Hex(env2).substr(0, 16) / (emtest::DigestOf(big) + ".part"),
        big.substr(0, 40000));
    tools::TPatchServerOptions options;
    options.root = (dir_ / "server").string();
    server_ = std::make_unique<tools::TPatchServer>(options);
    ASSERT_TRUE(server_->Start());
  }

  void Prepare(const TPath& folder) {
    PrepareUpdate(folder, "127.0.0.1", server_->Port(), "traditional", {});
  }

  // Prepares through a disk that fails after n changes; the batch reports the cut as its error.
  std::unique_ptr<PowerCutDisk> PrepareCut(const fs::path& folder, int n) {
    // The disk reads the folder when it is built, so the copy must be complete by now.
    auto disk = std::make_unique<PowerCutDisk>(folder.string());
    disk->CutAfter(n);
    SetFaultHooks({nullptr, nullptr, disk.get()});
    std::string error;
    try {
      Prepare(emtest::U(folder));
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Cleared before returning, so that nothing later runs through the disk that was cut.
    SetFaultHooks({});
    // Without a cut, n was beyond the last change and the download must have succeeded; after a
    // cut the message is left unchecked.
    if (!disk->IsCut()) {
      EXPECT_EQ(error, "") << "after " << n;
    }
    return disk;
  }

  emtest::TempDir dir_;
  fs::path base_;
  Files v1_, v2_;
  std::unique_ptr<tools::TPatchServer> server_;
};

TEST_F(PowerCutDownloadTest, CutAfterEveryChangeOfTheDownload) {
  int cuts = 0;
  for (int n = 1;; ++n) {
    const fs::path t = dir_ / "t";
    fs::remove_all(t);
    fs::copy(base_, t, fs::copy_options::recursive);
    const auto disk = PrepareCut(t, n);
    // The run finished with fewer than n changes, so there is no later point left to cut at.
    if (!disk->IsCut()) break;
    ++cuts;
    std::vector<std::pair<std::uint64_t, bool>> trees;
    // Two renames in flight give masks 0 to 3 and so, with the torn tree added below, five trees
    // from one cut.
    for (const std::uint64_t keep : emtest::RenameChoices(disk->RenamesInFlight()))
      trees.emplace_back(keep, false);
    trees.emplace_back(0, true);
    for (const auto& [keep, torn] : trees) {
      const std::string where = "cut after change " + std::to_string(n) + ", renames kept " +
                                std::to_string(keep) + (torn ? ", unsynced data torn" : "");
      const fs::path after = dir_ / "after";
      fs::remove_all(after);
      disk->Materialize(after.string(), keep, torn);
      EXPECT_EQ(emtest::SnapshotWithFolders(after), emtest::WithFolders(v1_)) << where;
      // Built after Materialize, because it too reads the folder at the start; its destructor
      // clears the hooks at the end of each pass.
      const emtest::RestartDisk restart(after);
      ASSERT_EQ(emtest::MessageOf([&] { Prepare(emtest::U(after)); }), "") << where;
      const std::string session =
          Sha256Hex(ReadWholeFile(emtest::U(dir_ / "server" / "traditional.eup"), MaxEnvelopeBytes));
      ASSERT_EQ(emtest::MessageOf([&] {
                  InstallStaged(emtest::U(after), StageDir(emtest::U(after), session), "traditional", {});
                }),
                "")
          << where;
      Cleanup(emtest::U(after));
      EXPECT_EQ(emtest::SnapshotWithFolders(after), emtest::WithFolders(v2_)) << where;
    }
  }
  // Guards against a loop that stops at once and proves nothing, as it would if the download did
  // not go through the disk.
  EXPECT_GT(cuts, 10);
  std::printf("%d cuts during the download\n", cuts);
}

}  // namespace
