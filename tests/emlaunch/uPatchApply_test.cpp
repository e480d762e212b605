/*
 * Runs installs, recoveries and clean-ups on real temporary folders and checks what is left on
 * disk, above all after a failure or an interruption. The usual path is a signed envelope, part
 * files laid out in the stage folder, then InstallStaged, which backs up what it replaces and
 * names it in a journal until Cleanup drops both. Recover reads that journal together with the
 * envelope kept beside the backups, and undoes or finishes the install. States in between are
 * reached by fault hooks or by a journal written by hand, which needs a backup envelope with a
 * matching digest.
 */
#include "emlaunch/uPatchApply.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/Process.h"
#include "tests/emlaunch/UpdaterFixture.h"
#include "tests/support/Wait.h"

namespace {

using namespace emlaunch;
using emtest::MessageOf;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

TEST(Journal, RoundTripAndReaderRules) {
  TJournal j;
  j.BackupIdentity = NewToken();
  j.Channel = "simplified";
  j.ManifestDigest = emtest::DigestOf("m");
  // One record is for a replaced file and one for a new file, which has no previous digest.
  j.Records = {{"a/b", emtest::DigestOf("n"), emtest::DigestOf("p"), true},
               {"c", emtest::DigestOf("x"), "", false}};
  const auto bytes = EncodeJournal(j);
  const TJournal back = DecodeJournal(bytes);
  EXPECT_EQ(back.BackupIdentity, j.BackupIdentity);
  EXPECT_EQ(back.Channel, "simplified");
  EXPECT_FALSE(back.Committed);
  ASSERT_EQ(back.Records.size(), 2u);
  EXPECT_EQ(back.Records[0].PreviousDigest, emtest::DigestOf("p"));
  EXPECT_TRUE(back.Records[0].Existed);
  EXPECT_FALSE(back.Records[1].Existed);

  // The place of the state byte follows from the fields before it: 8 bytes of magic, then three
  // strings of 32, 10 ("simplified") and 64 characters, with a 4-byte length before each. That is
  // 8 + 36 + 14 + 68 = 126. Another channel or field order would move it.
  const std::size_t committedAt = 8 + (4 + 32) + (4 + 10) + (4 + 64);
  // Guards the patches below: if the layout shifts, this stops the test before they hit the wrong
  // bytes.
  ASSERT_EQ(bytes[committedAt], 0);
  auto patched = [&](std::size_t at, std::uint8_t v) {
    auto b = bytes;
    b[at] = v;
    return b;
  };
  // Each row breaks one thing in an otherwise good journal, so the message tells which check
  // refused it. The last byte holds the flags of the last record, where 2 is not accepted. For the
  // channel, one letter in upper case is enough.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"magic", patched(7, '4'), "Invalid recovery journal"},
      {"state", patched(committedAt, 2), "Invalid recovery state"},
      {"count", patched(committedAt + 3, 0x01), "Invalid recovery count"},
      {"flags", patched(bytes.size() - 1, 2), "Invalid recovery flags"},
      {"channel", patched(8 + 4 + 32 + 4, 'S'), "CHANNEL must be traditional or simplified"},
      {"short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1), "Incomplete packet"},
      {"empty", {}, "Incomplete packet"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf([&] { DecodeJournal(c.bytes); }), c.message) << c.name;
  // One byte too many is refused just as one too few is.
  auto suffix = bytes;
  suffix.push_back(0);
  EXPECT_EQ(MessageOf([&] { DecodeJournal(suffix); }), "Unexpected packet suffix");
}

TEST(Paths, StageBackupAndStateNames) {
  emtest::TempDir dir;
  const auto session = emtest::DigestOf("envelope");
  // The folder's name uses 16 characters of the session digest, but all 64 are required: the call
  // with 63 is refused.
  EXPECT_EQ(StageDir(dir.U(), session), dir.U() + u"/.patch-stage/" + Utf8ToUtf16(session.substr(0, 16)));
  EXPECT_EQ(MessageOf([&] { StageDir(dir.U(), session.substr(1)); }),
            "Invalid update session or client path too long");
  // Together with the slash, pad fills the path to exactly MaxStageFolderChars, and one more
  // character is refused. A bad session gives the same message, so the session is kept valid here
  // to leave the length as the only fault.
  const std::size_t pad = MaxStageFolderChars - dir.U().size() - 1;
  fs::create_directories(dir / std::string(pad, 'p'));
  fs::create_directories(dir / std::string(pad + 1, 'p'));
  EXPECT_EQ(MessageOf([&] { StageDir(dir.U() + u"/" + std::u16string(pad, u'p'), session); }), "");
  EXPECT_EQ(MessageOf([&] { StageDir(dir.U() + u"/" + std::u16string(pad + 1, u'p'), session); }),
            "Invalid update session or client path too long");

  // An identity is 32 hexadecimal digits, in upper or lower case. With 31 digits, or with a G as
  // the last one, it is refused.
  EXPECT_EQ(MessageOf([&] { BackupDir(dir.U(), "0123456789abcdefABCDEF0123456789"); }), "");
  EXPECT_EQ(MessageOf([&] { BackupDir(dir.U(), "0123456789abcdefABCDEF012345678"); }),
            "Invalid backup identity");
  EXPECT_EQ(MessageOf([&] { BackupDir(dir.U(), "0123456789abcdefABCDEF012345678G"); }),
            "Invalid backup identity");
  // A backup is named by the digest of its path, not of its content, so files from different
  // sub-folders lie side by side in one folder. The path is still checked, though none of it
  // appears in the name.
  EXPECT_EQ(BackupFile(u"/b", "data/x"), u"/b/" + Utf8ToUtf16(emtest::DigestOf("data/x")) + u".bak");
  EXPECT_EQ(MessageOf([&] { BackupFile(u"/b", "../x"); }), "Unsafe path component");
  EXPECT_EQ(StatePath(dir.U(), "traditional"), dir.U() + u"/.patch-state/traditional.eup");
  EXPECT_EQ(MessageOf([&] { StatePath(dir.U(), "Traditional"); }),
            "CHANNEL must be traditional or simplified");
}

// The client folder lies one level down in the temporary folder, which leaves room beside it for
// link targets and other programs that the updater must not touch.
class InstallTest : public ::testing::Test {
 protected:
  fs::path client() const { return dir_ / "client"; }
  TPath folder() const { return emtest::U(client()); }
  void SetUp() override { fs::create_directories(client()); }
  // A failed ASSERT leaves a test early; clearing the hooks here keeps them from reaching into the
  // next test.
  void TearDown() override { SetFaultHooks({}); }

  // Stages the files as version `version` and installs them.
  std::vector<std::uint8_t> Install(const Files& files, std::int64_t version) {
    const auto envelope = emtest::Sign(emtest::ValidFields(files, version));
    const TPath stage = emtest::StageUpdate(client(), envelope, emtest::Complete(files));
    InstallStaged(folder(), stage, "traditional", {});
    // Handed back so that a test can stage the very same envelope again.
    return envelope;
  }
  // Like Install, but gives back the error message, empty on success, and the stage folder, so
  // that a caller can spoil that stage and try it again.
  std::string Staged(const Files& files, std::int64_t version, TPath* stage) {
    const auto envelope = emtest::Sign(emtest::ValidFields(files, version));
    *stage = emtest::StageUpdate(client(), envelope, emtest::Complete(files));
    return MessageOf([&] { InstallStaged(folder(), *stage, "traditional", {}); });
  }
  // Temporary names can lie in any sub-folder, so the whole tree is walked, the updater's own
  // folders included.
  bool Leftovers() const {
    for (const auto& e : fs::recursive_directory_iterator(client())) {
      const std::string name = e.path().filename().string();
      if (name.ends_with(".updating") || name.ends_with(".tmp")) return true;
    }
    return false;
  }

  emtest::TempDir dir_;
};

TEST_F(InstallTest, FreshInstallThenUpdateKeepsBackupsUntilCleanup) {
  emtest::WriteText(client() / "ClientIni.ini", "mine");
  // same1 and same2 have equal content and therefore share one part file, since part files are
  // named by the digest of their content. Installing the first must not leave the second without
  // it.
  Files v1{{"data/map.nvz", "map1"},
           {"data/deep/tiles.nvz", "tiles"},
           {"empty.txt", ""},
           {"same1", "dup"},
           {"same2", "dup"}};
  auto f1 = emtest::ValidFields(v1, 1);
  // The entry's content differs from the player's file, and staged holds no part file for it: the
  // install can pass only by leaving the existing file alone.
  f1.entries.push_back(emtest::EntryFor("ClientIni.ini", "defaults", 1));
  const auto env1 = emtest::Sign(f1);
  Files staged = emtest::Complete(v1);
  const TPath stage1 = emtest::StageUpdate(client(), env1, staged);
  fs::remove(emlaunch::NativePath(stage1) + "/" + emtest::DigestOf("") +
             ".part");  // empty files need no download
  std::vector<int> counts;
  InstallStaged(folder(), stage1, "traditional", [&](int n) { counts.push_back(n); });
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  Files expected = emtest::Complete(v1);
  expected["ClientIni.ini"] = "mine";
  EXPECT_EQ(emtest::Snapshot(client()), expected);
  EXPECT_EQ(emtest::ReadText(client() / ".patch-state/traditional.eup"),
            std::string(env1.begin(), env1.end()));
  EXPECT_FALSE(fs::exists(emlaunch::NativePath(stage1) + "/" + emtest::DigestOf("map1") + ".part"));
  // After a finished install the journal is committed but still there, and so are the backups;
  // removing them is left to Cleanup.
  EXPECT_TRUE(ReadJournal(folder()).Committed);

  // The second install starts on top of the first one's committed journal, with no Cleanup
  // between. Its manifest has no entry for ClientIni.ini, and the player's file must stay all the
  // same.
  Files v2 = v1;
  v2["data/map.nvz"] = "map2";
  v2["new/file.dat"] = "fresh";
  const auto env2 = emtest::Sign(emtest::ValidFields(v2, 2));
  const TPath stage2 = emtest::StageUpdate(client(), env2, emtest::Complete(v2));
  InstallStaged(folder(), stage2, "traditional", {});
  expected = emtest::Complete(v2);
  expected["ClientIni.ini"] = "mine";
  EXPECT_EQ(emtest::Snapshot(client()), expected);
  const TJournal j = ReadJournal(folder());
  // The two files, and the folder "new" named before it was made for the second.
  ASSERT_EQ(j.Records.size(), 3u);
  EXPECT_EQ(j.Records[1].Path, "new");
  EXPECT_EQ(j.Records[1].NewDigest, "");
  EXPECT_FALSE(j.Records[1].Existed);
  EXPECT_EQ(j.Records[2].Path, "new/file.dat");
  // The backup found through the journal's identity holds the content from before this install,
  // not the new one.
  EXPECT_EQ(emtest::ReadText(
                emlaunch::NativePath(BackupFile(BackupDir(folder(), j.BackupIdentity), "data/map.nvz"))),
            "map1");

  // Stage, backups and journal go, but the state file must stay, since it records which version is
  // installed.
  Cleanup(folder());
  EXPECT_FALSE(fs::exists(client() / ".patch-stage"));
  EXPECT_FALSE(fs::exists(client() / ".patch-backup"));
  EXPECT_FALSE(fs::exists(client() / ".patch-state/pending.bin"));
  EXPECT_TRUE(fs::exists(client() / ".patch-state/traditional.eup"));
  EXPECT_FALSE(Leftovers());
}

// A folder copied from a case-insensitive system: the manifest's names find its files.
TEST_F(InstallTest, InstallOverFilesSpelledInAnotherCase) {
  Install({{"data/map.nvz", "m1"}, {"Readme.txt", "r1"}}, 1);
  Cleanup(folder());
  fs::rename(client() / "data", client() / "DATA");
  fs::rename(client() / "DATA/map.nvz", client() / "DATA/Map.NVZ");
  fs::rename(client() / "Readme.txt", client() / "README.TXT");
  const auto env = emtest::Sign(emtest::ValidFields({{"data/map.nvz", "m1"}, {"Readme.txt", "r1"}}, 1));
  // A different spelling alone is no reason to install again.
  EXPECT_FALSE(NeedsInstall(folder(), *LoadManifest(env, "traditional", true)));
  // Data/new.nvz must land in the existing DATA and not create a folder with a third spelling, and
  // the replaced file keeps the name Map.NVZ.
  Install({{"data/map.nvz", "m2"}, {"Readme.txt", "r1"}, {"Data/new.nvz", "n"}}, 2);
  Cleanup(folder());
  Files want = emtest::Complete({{"DATA/Map.NVZ", "m2"}, {"README.TXT", "r1"}, {"DATA/new.nvz", "n"}});
  EXPECT_EQ(emtest::Snapshot(client()), want);
}

TEST_F(InstallTest, VersionOrder) {
  Files files{{"a", "1"}};
  // With version 8 installed, 7 is refused, and so is an 8 with other contents, while the same
  // envelope may be installed again. All attempts share one folder, so a refusal must leave
  // nothing behind that stops the next one.
  const auto env8 = Install(files, 8);
  TPath stage;
  EXPECT_EQ(Staged(files, 7, &stage), "Older update version rejected");
  EXPECT_EQ(Staged({{"a", "other"}}, 8, &stage), "Same version has different contents");
  stage = emtest::StageUpdate(client(), env8, emtest::Complete(files));
  EXPECT_EQ(MessageOf([&] { InstallStaged(folder(), stage, "traditional", {}); }), "");
  EXPECT_EQ(Staged({{"a", "2"}}, 9, &stage), "");
  EXPECT_EQ(emtest::ReadText(client() / "a"), "2");
}

TEST_F(InstallTest, BadStageRollsBackEverything) {
  Files v1{{"a", "1"}, {"b", "1"}, {"c", "1"}};
  Install(v1, 1);
  const auto before = emtest::Snapshot(client());
  // The snapshot of files alone does not show an empty folder, so a folder left behind would go
  // unnoticed without this second one.
  const auto folders = emtest::SnapshotWithFolders(client());
  // Entries in list order: the new folders come before the tampered part file.
  Files v2{{"a", "2"}, {"b", "2"}, {"c", "2"}, {"d", "new"}, {"Data/new/deep/e", "new"}, {"Data/x", "2"}};
  fs::create_directories(client() / "data");  // a folder of the player's, found ignoring case
  const auto env = emtest::Sign(emtest::ValidFields(v2, 2));
  const TPath stage = emtest::StageUpdate(client(), env, emtest::Complete(v2));
  // Data/x, a, b and c share this one part file, named by the digest of "2". Data/new/deep/e sorts
  // before Data/x, so it and its two folders are in place when the bad content is met, which gives
  // the roll-back something to remove.
  emtest::WriteText(emlaunch::NativePath(stage) + "/" + emtest::DigestOf("2") + ".part", "tampered");
  EXPECT_EQ(MessageOf([&] { InstallStaged(folder(), stage, "traditional", {}); }),
            "Staged file checksum mismatch");
  EXPECT_EQ(emtest::Snapshot(client()), before);
  // The player's folder was made after the first snapshot was taken, so it is added here; new and
  // new/deep inside it must be gone.
  auto withData = folders;
  withData["data/"] = "<folder>";
  EXPECT_EQ(emtest::SnapshotWithFolders(client()), withData);  // made folders gone, the player's kept
  EXPECT_FALSE(fs::exists(client() / ".patch-state/pending.bin"));
  EXPECT_FALSE(Leftovers());
}

// The roll-back removes a folder it made only while it is empty: a file the player put there
// keeps it. A folder record no entry of the manifest lies in is refused.
TEST_F(InstallTest, RollBackKeepsAMadeFolderThatIsNoLongerEmpty) {
  Install({{"a", "1"}}, 1);
  Cleanup(folder());
  // The hook is a lambda without captures, so the path it needs has to be static.
  static fs::path made;
  made = client() / "new";
  // The hook receives the name of the step under way. It acts at a directory step once "new"
  // exists, so the player's file appears in the middle of the install.
  SetFaultHooks({[](const char* what) {
                   if (std::string_view(what) == "create directory" && fs::exists(made))
                     emtest::WriteText(made / "mine.txt", "player");
                 },
                 nullptr});
  const Files v2{{"a", "1"}, {"new/b", "b"}, {"z", "2"}};  // z comes after the new folder
  const auto env = emtest::Sign(emtest::ValidFields(v2, 2));
  const TPath stage = emtest::StageUpdate(client(), env, emtest::Complete(v2));
  // new/b is installed by the time z fails. The roll-back takes new/b out again, finds mine.txt in
  // the folder and leaves both the folder and that file.
  emtest::WriteText(emlaunch::NativePath(stage) + "/" + emtest::DigestOf("2") + ".part", "tampered");
  EXPECT_EQ(MessageOf([&] { InstallStaged(folder(), stage, "traditional", {}); }),
            "Staged file checksum mismatch");
  SetFaultHooks({});
  Files want = emtest::Complete({{"a", "1"}});
  want["new/mine.txt"] = "player";
  EXPECT_EQ(emtest::Snapshot(client()), want);

  // A journal naming a folder the manifest has nothing in.
  const auto manifest = LoadManifest(env, "traditional", true);
  TJournal j;
  j.BackupIdentity = NewToken();
  j.Channel = "traditional";
  // The digest in the journal covers the manifest's body, not the whole signed envelope that is
  // stored beside the backups.
  j.ManifestDigest = Sha256Hex(manifest->Body);
  j.Records = {{"elsewhere", "", "", false}};
  WriteNewFile(BackupDir(folder(), j.BackupIdentity) + u"/manifest.eup", env);
  WriteJournal(folder(), j);
  // The folder is there and empty, so if recovery acted on the unknown record, the removal would
  // show.
  fs::create_directories(client() / "elsewhere");
  EXPECT_EQ(MessageOf([&] { Recover(folder()); }), "Unknown recovery file");
  EXPECT_TRUE(fs::exists(client() / "elsewhere"));
}

TEST_F(InstallTest, WriteFailureAtEveryWriteRollsBack) {
  Files v1{{"a", "1"}, {"dir/b", "1"}};
  Install(v1, 1);
  Cleanup(folder());
  const auto before = emtest::Snapshot(client());
  Files v2{{"a", "2"}, {"dir/b", "2"}, {"dir/sub/c", "3"}};
  // Fails write 1, then write 2 and so on, with the stage laid out anew on each pass because the
  // failed install may have used it. The loop ends when the install has no write with that number
  // any more, so that it succeeds, or when the failing write was the commit.
  for (int failAt = 1;; ++failAt) {
    const auto env = emtest::Sign(emtest::ValidFields(v2, 2));
    const TPath stage = emtest::StageUpdate(client(), env, emtest::Complete(v2));
    // Static because the hook has no captures; both are set again on each pass, so the count
    // starts from zero for every install.
    static int writes;
    static int target;
    writes = 0;
    target = failAt;
    SetFaultHooks({nullptr, [] { return ++writes == target; }});
    std::string message;
    bool failed = false;
    try {
      InstallStaged(folder(), stage, "traditional", {});
    } catch (const std::exception& e) {
      failed = true;
      message = e.what();
    }
    SetFaultHooks({});
    if (!failed) {
      EXPECT_GT(failAt, 3);  // the backup envelope, the journal and at least one copy were written
      break;
    }
    EXPECT_FALSE(Leftovers()) << "write " << failAt;
    // Either there is no journal or it is committed. An open one here would mean that the
    // roll-back did not finish.
    EXPECT_FALSE(fs::exists(client() / ".patch-state/pending.bin") && !ReadJournal(folder()).Committed);
    if (emtest::Snapshot(client()) != before) {
      // Only the commit itself, the last write, is finished forward: the state already
      // recorded an install whose every file verifies.
      EXPECT_TRUE(ReadJournal(folder()).Committed) << "write " << failAt << ": " << message;
      break;
    }
  }
  // Both ways out of the loop leave the new version in place: the install succeeded, or only its
  // commit failed.
  EXPECT_EQ(emtest::Snapshot(client()), emtest::Complete(v2));
}

TEST_F(InstallTest, RecoverRollsForwardWhenTheInstallHadFinished) {
  Files v1{{"a", "1"}};
  Install(v1, 1);
  Files v2{{"a", "2"}};
  const auto env2 = Install(v2, 2);
  // As if the power went after the state write and before the commit.
  TJournal j = ReadJournal(folder());
  // Only the commit mark is taken back. Files and state are already those of version 2, so
  // recovery has nothing to undo and just commits.
  j.Committed = false;
  WriteJournal(folder(), j);
  Recover(folder());
  EXPECT_TRUE(ReadJournal(folder()).Committed);
  EXPECT_EQ(emtest::ReadText(client() / "a"), "2");
}

TEST_F(InstallTest, RecoverWithoutBackupWhenTheReplacementNeverHappened) {
  Files v1{{"a", "1"}};
  const auto env1 = Install(v1, 1);
  Cleanup(folder());
  // A crash between the journal write naming "a" and its replacement.
  Files v2{{"a", "2"}, {"n", "new"}};
  const auto env2 = emtest::Sign(emtest::ValidFields(v2, 2));
  TJournal j;
  j.BackupIdentity = NewToken();
  j.Channel = "traditional";
  j.ManifestDigest = Sha256Hex(LoadManifest(env2, "traditional", false)->Body);
  // The two records need different handling. n did not exist before and still matches the digest
  // of what was installed, so it is deleted. a already matches its previous digest, so it is right
  // as it stands and the missing backup does not matter.
  j.Records = {{"n", emtest::DigestOf("new"), "", false},
               {"a", emtest::DigestOf("2"), emtest::DigestOf("1"), true}};
  // Recovery takes the envelope from the backup folder named by the journal's identity, so it has
  // to be on disk before the journal is.
  WriteNewFile(BackupDir(folder(), j.BackupIdentity) + u"/manifest.eup", env2);
  emtest::WriteText(client() / "n", "new");
  WriteJournal(folder(), j);
  Recover(folder());
  EXPECT_FALSE(fs::exists(client() / "n"));
  EXPECT_EQ(emtest::ReadText(client() / "a"), "1");
  EXPECT_FALSE(fs::exists(client() / ".patch-state/pending.bin"));
}

TEST_F(InstallTest, RecoverStopsWhenThePlayerChangedAFile) {
  Files v1{{"a", "1"}};
  Install(v1, 1);
  Cleanup(folder());
  Files v2{{"a", "2"}, {"n", "new"}};
  const auto env2 = emtest::Sign(emtest::ValidFields(v2, 2));
  const auto body = LoadManifest(env2, "traditional", false)->Body;
  // In order: a was edited and no backup exists to restore "1" from; n was edited, so deleting it
  // would lose the player's content; a record says that the file existed but has no digest to
  // restore to; a record's new digest is not the one in the manifest, where a is "2".
  const struct {
    TUndo record;
    const char* file;
    const char* content;
    const char* message;
  } cases[] = {
      {{"a", emtest::DigestOf("2"), emtest::DigestOf("1"), true},
       "a",
       "edited",
       "Original backup unavailable; recovery stopped"},
      {{"n", emtest::DigestOf("new"), "", false}, "n", "edited", "New file changed during recovery"},
      {{"a", emtest::DigestOf("2"), "", true}, "a", "1", "Original checksum missing"},
      {{"a", emtest::DigestOf("other"), emtest::DigestOf("1"), true}, "a", "1", "Unknown recovery file"},
  };
  for (const auto& c : cases) {
    TJournal j;
    j.BackupIdentity = NewToken();
    j.Channel = "traditional";
    j.ManifestDigest = Sha256Hex(body);
    j.Records = {c.record};
    WriteNewFile(BackupDir(folder(), j.BackupIdentity) + u"/manifest.eup", env2);
    emtest::WriteText(client() / c.file, c.content);
    WriteJournal(folder(), j);
    EXPECT_EQ(MessageOf([&] { Recover(folder()); }), c.message);
    EXPECT_TRUE(fs::exists(client() / ".patch-state/pending.bin"));  // kept for the next attempt
    EXPECT_EQ(emtest::ReadText(client() / c.file), c.content);
    // Every entry point refuses to go on while the journal stands.
    TPath stage;
    // Version 3 would be a newer update. The message is the recovery's own, so the install tries
    // to recover first and goes no further when that fails.
    EXPECT_EQ(Staged(v2, 3, &stage), c.message);
    // Puts the folder back for the next case: no journal, a as installed, and no n.
    fs::remove(client() / ".patch-state/pending.bin");
    emtest::WriteText(client() / "a", "1");
    fs::remove(client() / "n");
  }
  // A backup whose content is not the recorded one is never restored.
  TJournal j;
  j.BackupIdentity = NewToken();
  j.Channel = "traditional";
  j.ManifestDigest = Sha256Hex(body);
  j.Records = {{"a", emtest::DigestOf("2"), emtest::DigestOf("1"), true}};
  const TPath backup = BackupDir(folder(), j.BackupIdentity);
  WriteNewFile(backup + u"/manifest.eup", env2);
  // a holds its old content at this point, so nothing needs restoring, and still the wrong backup
  // is reported.
  WriteNewFile(BackupFile(backup, "a"), emtest::Bytes("forged"));
  WriteJournal(folder(), j);
  EXPECT_EQ(MessageOf([&] { Recover(folder()); }), "Backup checksum mismatch");
  // A link planted as the backup file is never read or moved.
  fs::remove(emlaunch::NativePath(BackupFile(backup, "a")));
  // The target holds exactly the recorded content, so a check of the digest alone would accept it.
  // It has to be refused for being a link.
  emtest::WriteText(dir_ / "planted", "1");
  fs::create_symlink(dir_ / "planted", emlaunch::NativePath(BackupFile(backup, "a")));
  EXPECT_EQ(MessageOf([&] { Recover(folder()); }), "Linked paths are not permitted");
  EXPECT_EQ(emtest::ReadText(client() / "a"), "1");
  EXPECT_TRUE(fs::is_symlink(emlaunch::NativePath(BackupFile(backup, "a"))));
  // The planted link is still in place. Getting this message and not the one about links shows
  // that the manifest is compared before the backup files are looked at.
  j.ManifestDigest = emtest::DigestOf("another body");
  WriteJournal(folder(), j);
  EXPECT_EQ(MessageOf([&] { Recover(folder()); }), "Recovery manifest mismatch");
}

TEST_F(InstallTest, LinksInTheFolderAreNeverWrittenThrough) {
  fs::create_directories(dir_ / "outside");
  emtest::WriteText(dir_ / "outside/victim", "keep");
  // A write that followed this link would land in victim, outside the client folder.
  fs::create_symlink(dir_ / "outside/victim", client() / "a");
  TPath stage;
  EXPECT_EQ(Staged({{"a", "evil"}}, 1, &stage), "Linked paths are not permitted");
  EXPECT_EQ(emtest::ReadText(dir_ / "outside/victim"), "keep");
  fs::remove(client() / "a");
  // The same one level up: here the file's own name is ordinary and its folder is the link.
  fs::create_directory_symlink(dir_ / "outside", client() / "d");
  EXPECT_EQ(Staged({{"d/victim", "evil"}}, 1, &stage), "Linked paths are not permitted");
  EXPECT_EQ(emtest::ReadText(dir_ / "outside/victim"), "keep");
  // A part file that is a link to content elsewhere.
  fs::remove(client() / "d");
  emtest::WriteText(dir_ / "outside/evil", "evil");
  // stage is the folder filled by the last Staged call, the one for d/victim. The new link leads
  // to the right content, so the digest would hold and only the check for links can refuse it.
  const fs::path part = fs::path(emlaunch::NativePath(stage)) / (emtest::DigestOf("evil") + ".part");
  fs::remove(part);
  fs::create_symlink(dir_ / "outside/evil", part);
  EXPECT_EQ(MessageOf([&] { InstallStaged(folder(), stage, "traditional", {}); }),
            "Linked paths are not permitted");
  EXPECT_FALSE(fs::exists(client() / "d"));
  // A link as the stage folder itself.
  const fs::path real = emlaunch::NativePath(stage);
  // The stage keeps its path and its contents, but is now reached through a link.
  fs::rename(real, dir_ / "moved-stage");
  fs::create_directory_symlink(dir_ / "moved-stage", real);
  EXPECT_EQ(MessageOf([&] { InstallStaged(folder(), stage, "traditional", {}); }),
            "Linked paths are not permitted");
}

TEST_F(InstallTest, DeleteTreeNeverFollowsLinks) {
  fs::create_directories(dir_ / "outside");
  emtest::WriteText(dir_ / "outside/precious", "keep");
  emtest::WriteText(client() / ".patch-stage/0123/x.part", "p");
  emtest::WriteText(client() / ".patch-backup/AB/y.bak", "b");
  fs::create_directory_symlink(dir_ / "outside", client() / ".patch-stage/0123/link");
  fs::create_symlink(dir_ / "outside/precious", client() / ".patch-backup/AB/file-link");
  // False means that something was left. The links stay along with what they point to, while
  // ordinary files around them are deleted.
  EXPECT_FALSE(DeleteTree(emtest::U(client() / ".patch-stage")));
  EXPECT_FALSE(DeleteTree(emtest::U(client() / ".patch-backup")));
  EXPECT_EQ(emtest::ReadText(dir_ / "outside/precious"), "keep");
  EXPECT_TRUE(fs::is_symlink(client() / ".patch-stage/0123/link"));
  EXPECT_FALSE(fs::exists(client() / ".patch-stage/0123/x.part"));  // the rest is removed
  // A tree that is not there counts as deleted.
  EXPECT_TRUE(DeleteTree(emtest::U(client() / "missing")));
  fs::create_directory_symlink(dir_ / "outside", client() / "dirlink");
  // The starting folder may not be a link either: the call must neither succeed nor empty the
  // target.
  EXPECT_FALSE(DeleteTree(emtest::U(client() / "dirlink")));
  EXPECT_EQ(emtest::ReadText(dir_ / "outside/precious"), "keep");
  // Once the link is gone the same call finishes the job, so a false answer can be followed by
  // another try.
  fs::remove(client() / ".patch-stage/0123/link");
  EXPECT_TRUE(DeleteTree(emtest::U(client() / ".patch-stage")));
  EXPECT_FALSE(fs::exists(client() / ".patch-stage"));
}

TEST_F(InstallTest, CleanupKeepsAnInterruptedInstall) {
  Files v1{{"a", "1"}};
  Install(v1, 1);
  // Taking back the commit mark makes the finished install look like an interrupted one.
  TJournal j = ReadJournal(folder());
  j.Committed = false;
  WriteJournal(folder(), j);
  emtest::WriteText(client() / ".patch-state/last-error.log", "x");
  // While the journal is open its backups may still be needed for a roll-back, so Cleanup must
  // leave both alone.
  Cleanup(folder());
  EXPECT_TRUE(fs::exists(client() / ".patch-backup"));
  EXPECT_TRUE(fs::exists(client() / ".patch-state/pending.bin"));
  Recover(folder());  // rolls forward: every file verifies
  // The recovery has committed the journal, so this second call may remove the backups, and the
  // error log goes with them.
  Cleanup(folder());
  EXPECT_FALSE(fs::exists(client() / ".patch-backup"));
  EXPECT_FALSE(fs::exists(client() / ".patch-state/last-error.log"));
}

TEST_F(InstallTest, GameRunningFromThisFolderBlocks) {
  Files v1{{"a", "1"}};
  const auto env = emtest::Sign(emtest::ValidFields(v1, 1));
  const auto manifest = LoadManifest(env, "traditional", true);
  // A copy of sleep under the game's name plays the game: the check looks at running programs by
  // the place of their executable, so a real process is needed.
  const fs::path sleep = fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
  fs::copy_file(sleep, client() / "Client.exe");
  fs::create_directories(dir_ / "elsewhere");
  fs::copy_file(sleep, dir_ / "elsewhere/Client.exe");
  fs::permissions(client() / "Client.exe", fs::perms::owner_all);
  fs::permissions(dir_ / "elsewhere/Client.exe", fs::perms::owner_all);

  auto other = plat::Process::Spawn((dir_ / "elsewhere/Client.exe").string(), {"30"}, dir_.Path().string());
  ASSERT_TRUE(other.has_value());
  // Only once the other copy runs under its name does its not counting mean anything.
  const auto otherPath = fs::canonical(dir_ / "elsewhere/Client.exe").string();
  ASSERT_TRUE(eontest::WaitUntil([&] { return plat::ExecutablePathOf(other->Pid()) == otherPath; }));
  EXPECT_FALSE(IsGameRunning(folder(), *manifest));  // same name, other folder

  // Spawn may return before the child runs its new program, hence the polling in the next check.
  auto game = plat::Process::Spawn((client() / "Client.exe").string(), {"30"}, client().string());
  ASSERT_TRUE(game.has_value());
  EXPECT_TRUE(eontest::WaitUntil([&] { return IsGameRunning(folder(), *manifest); }));
  EXPECT_EQ(MessageOf([&] { RequireGameClosed(folder(), *manifest); }), "Close the game before updating");
  // Killing them saves the 30 seconds of sleep. Waiting for both afterwards makes sure they are
  // gone before the last check, which would otherwise race with their end.
  kill(game->Pid(), SIGKILL);
  kill(other->Pid(), SIGKILL);
  game->Wait(std::chrono::milliseconds(5000));
  other->Wait(std::chrono::milliseconds(5000));
  EXPECT_FALSE(IsGameRunning(folder(), *manifest));
}

// The player reaches the folder through a linked parent folder: the game still runs from it.
TEST_F(InstallTest, GameRunningThroughALinkedParentFolderBlocks) {
  const auto env = emtest::Sign(emtest::ValidFields({{"a", "1"}}, 1));
  const auto manifest = LoadManifest(env, "traditional", true);
  const fs::path real = dir_ / "real";
  fs::create_directories(real / "client");
  fs::create_directory_symlink(real, dir_ / "via");
  const fs::path sleep = fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
  fs::copy_file(sleep, real / "client/Client.exe");
  fs::permissions(real / "client/Client.exe", fs::perms::owner_all);
  // The client folder is named through the link, while the running program is known by its path
  // under real/client. The two match only when links are resolved.
  const TPath throughLink = emtest::U(dir_ / "via/client");
  // False before the start, so that the true below must come from the process started here.
  EXPECT_FALSE(IsGameRunning(throughLink, *manifest));
  auto game = plat::Process::Spawn((real / "client/Client.exe").string(), {"30"}, real.string());
  ASSERT_TRUE(game.has_value());
  EXPECT_TRUE(eontest::WaitUntil([&] { return IsGameRunning(throughLink, *manifest); }));
  kill(game->Pid(), SIGKILL);
  game->Wait(std::chrono::milliseconds(5000));
}

// Moving the previous content into the backup can fail after the exchange (a directory that
// cannot take one more entry, an I/O error on the sync): that content then lies under the
// temporary name, and the roll-back must bring it back from there.
TEST_F(InstallTest, FailureAfterTheExchangeRestoresThePreviousContent) {
  Install({{"a", "1"}, {"b", "1"}}, 1);
  Cleanup(folder());
  const auto before = emtest::Snapshot(client());
  static fs::path backupRoot;
  backupRoot = client() / ".patch-backup";
  // At the exchange step, directories appear under the backup names of both files, which are the
  // digests of their paths. The move of the old content into the backup then fails after the new
  // content has already taken its place.
  SetFaultHooks({[](const char* what) {
                   if (std::string_view(what) != "exchange") return;
                   // A non-empty directory under the backup name: the rename into it fails.
                   for (const auto& d : fs::directory_iterator(backupRoot))
                     for (const char* name : {"a", "b"})
                       fs::create_directories(d.path() / (emtest::DigestOf(name) + ".bak") / "x");
                 },
                 nullptr});
  const Files v2{{"a", "2"}, {"b", "2"}};
  const auto env = emtest::Sign(emtest::ValidFields(v2, 2));
  const TPath stage = emtest::StageUpdate(client(), env, emtest::Complete(v2));
  EXPECT_THROW(InstallStaged(folder(), stage, "traditional", {}), std::exception);
  SetFaultHooks({});
  EXPECT_EQ(emtest::Snapshot(client()), before);
  EXPECT_FALSE(Leftovers());
  EXPECT_FALSE(fs::exists(client() / ".patch-state/pending.bin"));
  // With the blocking directories gone the same stage installs, which shows that the failed
  // attempt did not use up its part files.
  fs::remove_all(backupRoot);
  InstallStaged(folder(), stage, "traditional", {});
  EXPECT_EQ(emtest::Snapshot(client()), emtest::Complete(v2));
}

// A program of this user whose path is not UTF-8 cannot be the game and must not stop the check.
TEST_F(InstallTest, ProgramsWithUndecodablePathsDoNotBlockTheGameCheck) {
  const auto env = emtest::Sign(emtest::ValidFields({{"a", "1"}}, 1));
  const auto manifest = LoadManifest(env, "traditional", true);
  const fs::path sleep = fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
  // The byte 0xE9 opens a three-byte sequence in UTF-8, but a slash follows it, so the path cannot
  // be decoded.
  const fs::path odd = dir_ / "caf\xE9";
  fs::create_directories(odd);
  fs::copy_file(sleep, odd / "Client.exe");
  fs::permissions(odd / "Client.exe", fs::perms::owner_all);
  auto other = plat::Process::Spawn((odd / "Client.exe").string(), {"30"}, dir_.Path().string());
  ASSERT_TRUE(other.has_value());
  // Only once it runs under its odd path is the check below about that path.
  EXPECT_TRUE(eontest::WaitUntil(
      [&] { return plat::ExecutablePathOf(other->Pid()) == (odd / "Client.exe").string(); }));
  // Starts as true, so the false expected below must come from the call, not from a value left
  // unset by an exception.
  bool running = true;
  EXPECT_EQ(MessageOf([&] { running = IsGameRunning(folder(), *manifest); }), "");
  EXPECT_FALSE(running);
  kill(other->Pid(), SIGKILL);
  other->Wait(std::chrono::milliseconds(5000));
}

}  // namespace
