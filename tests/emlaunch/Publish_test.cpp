// The publishing side: what it writes is what the updater accepts.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include "tests/emlaunch/UpdaterFixture.h"
#include "tools/patchserver/PublishLib.h"

namespace {

namespace fs = std::filesystem;
using emtest::ReadText;
using emtest::WriteText;

// Writes eight files, of which a scan is expected to list six: CPatch.ini and the .patch-state
// folder belong to the player's machine and stay out.
void MakeClient(const fs::path& c) {
  WriteText(c / "Client.exe", "game");
  WriteText(c / "emlaunch.exe", "launcher");
  WriteText(c / "line.nvz", "lines");
  WriteText(c / "ECT/UpBottom.nvz", "picture");
  WriteText(c / "ClientIni.ini", "[Client]\r\n");
  // Same bytes as ECT/UpBottom.nvz, so the six listed files have only five distinct contents.
  WriteText(c / "copy.nvz", "picture");
  WriteText(c / "CPatch.ini", "[PATCH]\r\n");          // the player's own channel setting
  WriteText(c / ".patch-state/traditional.eup", "x");  // the updater's own state
}

TEST(Publish, ScanSignAndLayOutAServerFolder) {
  emtest::TempDir dir;
  const fs::path client = dir / "client", server = dir / "server";
  MakeClient(client);
  // The second argument names the files to mark as mutable; ClientIni.ini comes back with flags 1
  // below.
  const auto entries = tools::ScanClientFolder(client.string(), {"ClientIni.ini"});
  std::vector<std::string> paths;
  for (const auto& e : entries) paths.push_back(e.path);
  // The order is by byte value, so capitals come before small letters and copy.nvz follows
  // ECT/UpBottom.nvz. The indexes 1 and 2 used below depend on it.
  EXPECT_EQ(paths, (std::vector<std::string>{"Client.exe", "ClientIni.ini", "ECT/UpBottom.nvz", "copy.nvz",
                                             "emlaunch.exe", "line.nvz"}));
  EXPECT_EQ(entries[1].flags, 1);
  EXPECT_EQ(entries[2].digest, emtest::DigestOf("picture"));
  EXPECT_EQ(entries[2].size, 7);

  tools::TManifestFields f = emtest::ValidFields({});
  f.entries = entries;
  f.notices[0] = "hello";
  const auto envelope = tools::SignedEnvelope(f, emtest::DevKey());
  tools::LayoutServerFolder(server.string(), "traditional", envelope, client.string(), entries);
  const std::string stored = ReadText(server / "traditional.eup");
  // Reads the stored bytes back through the updater's own loader, so a mismatch between the
  // writing and the reading side shows here.
  const auto manifest = emlaunch::LoadManifest(emtest::Bytes(stored), "traditional", true);
  EXPECT_EQ(manifest->Entries.size(), entries.size());
  EXPECT_EQ(manifest->Notices[0], "hello");
  // Stored files are named by the digest of their content, so hashing each one must give its own
  // name.
  for (const auto& e : entries) EXPECT_EQ(emtest::DigestOf(ReadText(server / "files" / e.digest)), e.digest);
  EXPECT_EQ(std::distance(fs::directory_iterator(server / "files"), fs::directory_iterator()),
            5);  // one copy per content
  // The channel becomes part of the manifest's file name, so "../x" would point outside the server
  // folder; it has to be refused.
  EXPECT_THROW(tools::LayoutServerFolder(server.string(), "../x", envelope, client.string(), entries),
               emlaunch::EPatchError);

  // The link is refused even though its target is an ordinary file in the same folder. It is added
  // last because every later scan of this folder would throw.
  fs::create_symlink(client / "line.nvz", client / "alias.nvz");
  EXPECT_THROW(tools::ScanClientFolder(client.string(), {}), std::runtime_error);
}

TEST(Publish, CommandLineToolPublishesWhatTheUpdaterAccepts) {
  emtest::TempDir dir;
  const fs::path client = dir / "client", server = dir / "server";
  MakeClient(client);
  // Without EON_BIN_DIR the tool is looked for in the current folder.
  const char* bin = std::getenv("EON_BIN_DIR");
  const std::string tool = std::string(bin ? bin : ".") + "/eon-publish";
  // Everything but the version, which each run appends. The single quotes keep values with spaces,
  // such as the notice, in one argument for the shell.
  const std::string common =
      tool + " --folder '" + client.string() + "' --out '" + server.string() +
      "' --channel simplified --mutable ClientIni.ini --notice 'line one' --args '-windowed'";
  // std::system returns a wait status, not the exit code, so WEXITSTATUS takes the code out of it.
  EXPECT_EQ(WEXITSTATUS(std::system((common + " --version 3 >/dev/null").c_str())), 0);
  const auto manifest =
      emlaunch::LoadManifest(emtest::Bytes(ReadText(server / "simplified.eup")), "simplified", true);
  EXPECT_EQ(manifest->Version, 3);
  EXPECT_EQ(manifest->LaunchArguments, "-windowed");
  EXPECT_TRUE(manifest->FindEntry("ClientIni.ini")->Mutable);
  // A folder the updater would refuse is not published.
  WriteText(client / "data/Map.nvz", "a");
  // Differs from data/Map.nvz only in letter case: two files where the file system tells case
  // apart, but one and the same where it does not.
  WriteText(client / "data/map.NVZ", "b");
  EXPECT_NE(WEXITSTATUS(std::system((common + " --version 4 2>/dev/null").c_str())), 0);
  // The refused run must leave the earlier manifest in place, so the channel still announces
  // version 3.
  EXPECT_EQ(
      emlaunch::LoadManifest(emtest::Bytes(ReadText(server / "simplified.eup")), "simplified", true)->Version,
      3);
}

// A file edited after the scan would be stored under a digest it does not have, and every
// client would fail on it; the layout refuses instead and announces nothing.
TEST(Publish, FileChangedAfterTheScanIsNotStored) {
  emtest::TempDir dir;
  const fs::path client = dir / "client", server = dir / "server";
  MakeClient(client);
  const auto entries = tools::ScanClientFolder(client.string(), {"ClientIni.ini"});
  // Must come after the scan: the entry still holds the digest and size of "lines" (5 bytes),
  // while the file now has 6.
  WriteText(client / "line.nvz", "edited");
  tools::TManifestFields f = emtest::ValidFields({});
  f.entries = entries;
  const auto envelope = tools::SignedEnvelope(f, emtest::DevKey());
  EXPECT_THROW(tools::LayoutServerFolder(server.string(), "traditional", envelope, client.string(), entries),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(server / "traditional.eup"));
  // Files copied before the refusal may remain, but each must match its name. The iterator throws
  // if the folder is missing, so the layout must have created it by then.
  for (const auto& e : fs::directory_iterator(server / "files"))
    EXPECT_EQ(emtest::DigestOf(ReadText(e.path())), e.path().filename().string());
}

// The signing key or another reserved file lying in the client folder is never copied into
// the served folder, whatever manifest it was meant for.
TEST(Publish, ReservedFilesNeverReachTheServerFolder) {
  emtest::TempDir dir;
  const fs::path client = dir / "client", server = dir / "server";
  MakeClient(client);
  WriteText(client / "keys/signing-private.xml", "<RSAKeyValue>secret</RSAKeyValue>");
  // Scanning and signing are expected to go through with the key file present; the refusal checked
  // here is the layout's.
  const auto entries = tools::ScanClientFolder(client.string(), {"ClientIni.ini"});
  tools::TManifestFields f = emtest::ValidFields({});
  f.entries = entries;
  const auto envelope = tools::SignedEnvelope(f, emtest::DevKey());
  EXPECT_THROW(tools::LayoutServerFolder(server.string(), "traditional", envelope, client.string(), entries),
               emlaunch::EPatchError);
  // A served copy would be named by its digest, so this is the name under which the key would
  // appear.
  EXPECT_FALSE(fs::exists(server / "files" / emtest::DigestOf("<RSAKeyValue>secret</RSAKeyValue>")));
  EXPECT_FALSE(fs::exists(server / "traditional.eup"));
}

}  // namespace
