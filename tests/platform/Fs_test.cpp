/*
 * Exercises the plat::Fs functions, FileHandle and FileLock on real files in a temporary folder.
 * Tests mostly set up the scene with plain POSIX calls and streams, act through the tested code,
 * and then look at the disk again. Failures are compared by the errno value that FsError carries.
 * Two themes run through the tests: symbolic links are reported, refused or replaced but not
 * followed, and game paths with backslashes and free letter case are mapped to the spelling on
 * disk.
 */
#include "platform/Fs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "tests/support/TempDir.h"

namespace {

using plat::FileKind;
namespace Fs = plat::Fs;

// Gives each test its own folder and small helpers. Write and Read use standard streams instead of
// plat::Fs, so a mistake in the tested code cannot cancel itself out in the check. Paths passed to
// P are relative to that folder.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<eontest::TempDir>();
    root_ = dir_->Path().string();
  }
  void TearDown() override { dir_.reset(); }

  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) {
    std::ofstream(P(rel), std::ios::binary) << content;
  }
  // A missing file reads as an empty string and a link is followed, so the callers compare with
  // non-empty content or check the kind through Status as well.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Returns 0 when f does not throw, so comparing with an errno value also proves that an FsError
  // was raised. Other exception types pass through and fail the test.
  int ErrnoOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const plat::FsError& e) {
      return e.Code();
    }
    return 0;
  }

  std::unique_ptr<eontest::TempDir> dir_;
  std::string root_;
};

TEST_F(FsTest, StatusNeverFollowsLinks) {
  Write("file", "abc");
  ASSERT_EQ(mkdir(P("dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink(P("file").c_str(), P("link").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent", P("dangling").c_str()), 0);
  // "dangling" is still a Link because its target is not consulted. "file/below" goes through a
  // regular file, which the system reports as ENOTDIR; Status turns that into None just like a
  // plain missing name.
  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {{"file", FileKind::File},     {"dir", FileKind::Directory}, {"link", FileKind::Link},
               {"dangling", FileKind::Link}, {"missing", FileKind::None},  {"file/below", FileKind::None}};
  for (const auto& c : cases) EXPECT_EQ(Fs::Status(P(c.name)).kind, c.kind) << c.name;
  EXPECT_EQ(Fs::Status(P("file")).size, 3u);
}

TEST_F(FsTest, FirstLinkOnWayFindsLinkedDirectoriesAndTargets) {
  ASSERT_EQ(mkdir(P("real").c_str(), 0755), 0);
  Write("real/f", "x");
  ASSERT_EQ(symlink(P("real").c_str(), P("alias").c_str()), 0);
  // The answer is the path up to and including the link, not the whole path asked about. An empty
  // string means no link was met, also when the tail does not exist, and the last component is
  // checked like the others.
  EXPECT_EQ(Fs::FirstLinkOnWay(P("alias/f")), P("alias"));
  EXPECT_EQ(Fs::FirstLinkOnWay(P("real/f")), "");
  EXPECT_EQ(Fs::FirstLinkOnWay(P("real/missing/deeper")), "");
  ASSERT_EQ(symlink(P("real/f").c_str(), P("real/l").c_str()), 0);
  EXPECT_EQ(Fs::FirstLinkOnWay(P("real/l")), P("real/l"));
}

TEST(FsAbsolute, FoldsDotsAndSeparators) {
  // The folding works on the text alone, so these folders need not exist. In the last case the
  // first two ".." remove b and a, and the third has nothing left to remove and stays at the root.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/", "/"},   {"//", "/"},           {"/a/b/", "/a/b"}, {"/a//b///", "/a/b"}, {"/a/./b/../c", "/a/c"},
      {"/..", "/"}, {"/a/b/../../..", "/"}};
  for (const auto& c : cases) EXPECT_EQ(Fs::Absolute(c.in), c.out) << c.in;
  EXPECT_EQ(Fs::Absolute("x/y"), Fs::Absolute(Fs::WorkingDirectory() + "/x/y"));
}

TEST_F(FsTest, OpeningRefusesLinksAndCreateNewRefusesExisting) {
  Write("file", "old");
  ASSERT_EQ(symlink(P("file").c_str(), P("link").c_str()), 0);
  // Opening a link without following it gives ELOOP. With the second argument true the name has to
  // be new, and a link counts as an existing name, so the same path gives EEXIST instead.
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::OpenRead(P("link")); }), ELOOP);
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::Create(P("link"), false); }), ELOOP);
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::Create(P("link"), true); }), EEXIST);
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::Create(P("file"), true); }), EEXIST);
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::OpenRead(P("missing")); }), ENOENT);
  EXPECT_EQ(Read(P("file")), "old");  // nothing was written through the link

  auto h = plat::FileHandle::Create(P("file"), false);  // truncates
  h.WriteAll("new!", 4);
  h.Sync();
  EXPECT_EQ(h.Size(), 4);
  h.Close();
  EXPECT_EQ(Read(P("file")), "new!");
  auto r = plat::FileHandle::OpenRead(P("file"));
  char buf[8];
  // Seeking to offset 1 from the start leaves "ew!", so an 8-byte read returns a short count of 3,
  // and the next one returns 0 for end of file.
  EXPECT_EQ(r.Seek(1, 0), 1);
  EXPECT_EQ(r.Read(buf, sizeof buf), 3u);
  EXPECT_EQ(r.Read(buf, sizeof buf), 0u);
}

TEST_F(FsTest, OpeningAFifoNeverWaits) {
  // A plain blocking open of a FIFO waits for the other end, which nobody opens here, so an
  // implementation that waits would hang the test. For the two writing calls only the fact that
  // they fail is checked, not the code.
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::OpenRead(P("fifo")); }), EINVAL);
  EXPECT_NE(ErrnoOf([&] { plat::FileHandle::OpenWrite(P("fifo")); }), 0);
  EXPECT_NE(ErrnoOf([&] { plat::FileHandle::Create(P("fifo"), false); }), 0);
  ASSERT_EQ(mkdir(P("dir").c_str(), 0755), 0);
  EXPECT_EQ(ErrnoOf([&] { plat::FileHandle::OpenRead(P("dir")); }), EISDIR);
}

TEST_F(FsTest, OpenWriteKeepsContent) {
  Write("part", "1234");
  auto h = plat::FileHandle::OpenWrite(P("part"));
  // The handle has to be moved to the end first; writing at offset 0 would turn "1234" into
  // "5634".
  h.Seek(4, 0);
  h.WriteAll("56", 2);
  h.Close();
  EXPECT_EQ(Read(P("part")), "123456");
}

TEST_F(FsTest, RenamesExchangeAndReplaceWithBackup) {
  Write("a", "A");
  Write("b", "B");
  // The refused rename must leave both files alone, as the exchange below still expects "A" and
  // "B" under their first names.
  EXPECT_EQ(ErrnoOf([&] { Fs::RenameNoReplace(P("a"), P("b")); }), EEXIST);
  Fs::Exchange(P("a"), P("b"));
  EXPECT_EQ(Read(P("a")), "B");
  EXPECT_EQ(Read(P("b")), "A");

  ASSERT_EQ(mkdir(P("bak").c_str(), 0755), 0);
  Write("target", "old");
  Write("target.new", "new");
  bool betweenRan = false;
  // The assertions fix the order: swap target and replacement, run the callback, then move the old
  // content from target.new to the backup name. The target name thus holds complete content before
  // and after the swap, and target.new is gone at the end.
  Fs::ReplaceWithBackup(P("target"), P("target.new"), P("bak/target.bak"), [&] {
    betweenRan = true;
    // After the exchange the previous content waits under the replacement's name.
    EXPECT_EQ(Read(P("target")), "new");
    EXPECT_EQ(Read(P("target.new")), "old");
  });
  EXPECT_TRUE(betweenRan);
  EXPECT_EQ(Read(P("target")), "new");
  EXPECT_EQ(Read(P("bak/target.bak")), "old");
  EXPECT_EQ(Fs::Status(P("target.new")).kind, FileKind::None);

  Fs::Rename(P("a"), P("c"));
  EXPECT_EQ(Read(P("c")), "B");
  // An exchange needs both names to exist; it does not fall back to a plain rename.
  EXPECT_EQ(ErrnoOf([&] { Fs::Exchange(P("c"), P("missing")); }), ENOENT);
}

TEST_F(FsTest, MakeAndRemove) {
  EXPECT_TRUE(Fs::MakeDir(P("d")));
  // An existing folder is an ordinary false, while a missing parent throws. Only the last
  // component is created.
  EXPECT_FALSE(Fs::MakeDir(P("d")));
  EXPECT_EQ(ErrnoOf([&] { Fs::MakeDir(P("x/y")); }), ENOENT);
  Write("d/f", "1");
  // Removal is not recursive: the file has to go first.
  EXPECT_EQ(ErrnoOf([&] { Fs::RemoveDir(P("d")); }), ENOTEMPTY);
  Fs::RemoveFile(P("d/f"));
  Fs::RemoveDir(P("d"));
  EXPECT_EQ(Fs::Status(P("d")).kind, FileKind::None);
  // Removing a link removes the link only.
  Write("kept", "k");
  ASSERT_EQ(symlink(P("kept").c_str(), P("l").c_str()), 0);
  Fs::RemoveFile(P("l"));
  EXPECT_EQ(Read(P("kept")), "k");
}

TEST_F(FsTest, ListReportsEntriesWithoutFollowing) {
  Write("f", "");
  ASSERT_EQ(mkdir(P("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink(P("d").c_str(), P("l").c_str()), 0);
  auto entries = Fs::List(root_);
  // The system gives directory entries in no fixed order; sorting by name makes the indices below
  // stand for d, f and l.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "d");
  EXPECT_EQ(entries[0].kind, FileKind::Directory);
  EXPECT_EQ(entries[1].kind, FileKind::File);
  EXPECT_EQ(entries[2].kind, FileKind::Link);
  EXPECT_EQ(ErrnoOf([&] { Fs::List(P("l")); }), ENOTDIR);  // O_DIRECTORY | O_NOFOLLOW on a link
}

TEST_F(FsTest, LockIsExclusiveAndLeftoverFileDoesNotBlock) {
  auto first = plat::FileLock::TryAcquire(P(".lock"));
  ASSERT_TRUE(first.has_value());
  // The second attempt comes from the same process and is still refused, so the lock belongs to
  // the holder object and not to the process. A held lock gives an empty result, not an exception.
  EXPECT_FALSE(plat::FileLock::TryAcquire(P(".lock")).has_value());
  first->Release();
  // Release leaves the file behind. What blocks others is the lock held on it, not its presence,
  // so a file left by an ended process does no harm.
  EXPECT_EQ(Fs::Status(P(".lock")).kind, FileKind::File);
  EXPECT_TRUE(plat::FileLock::TryAcquire(P(".lock")).has_value());
  ASSERT_EQ(symlink(P("elsewhere").c_str(), P("linked.lock").c_str()), 0);
  EXPECT_EQ(ErrnoOf([&] { plat::FileLock::TryAcquire(P("linked.lock")); }), ELOOP);
  // The refused link must not have created its target as a side effect.
  EXPECT_EQ(Fs::Status(P("elsewhere")).kind, FileKind::None);
}

TEST_F(FsTest, ResolvesGamePathsCaseInsensitively) {
  ASSERT_EQ(mkdir(P("ECT").c_str(), 0755), 0);
  Write("ECT/UpBottom.nvz", "x");
  Write("Line.nvz", "y");
  const struct {
    const char* game;
    const char* found;  // nullptr: not found
  } cases[] = {{"ect\\upbottom.nvz", "ECT/UpBottom.nvz"},
               {"Ect/UPBOTTOM.NVZ", "ECT/UpBottom.nvz"},
               {"line.nvz", "Line.nvz"},
               {".\\line.nvz", "Line.nvz"},
               {"ect\\missing.nvz", nullptr},
               {"..\\etc\\passwd", nullptr},
               {"\\line.nvz", nullptr},
               {"", nullptr}};
  for (const auto& c : cases) {
    const auto got = Fs::ResolveGamePath(root_, c.game);
    if (c.found) {
      ASSERT_TRUE(got.has_value()) << c.game;
      EXPECT_EQ(*got, P(c.found)) << c.game;
    } else {
      EXPECT_FALSE(got.has_value()) << c.game;
    }
  }
}

TEST_F(FsTest, WriteFileReplacingIsWholeOrNothing) {
  const auto bytes = [](std::string_view t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
  std::vector<std::string> steps;
  plat::Fs::WriteFileReplacing(P("f"), bytes("one"), plat::PosixFs(),
                               [&](const char* what) { steps.push_back(what); });
  EXPECT_EQ(Read(P("f")), "one");
  // The content is first written to a separate file and then put in place in one atomic step, so a
  // reader finds either the old or the new content.
  EXPECT_EQ(steps, (std::vector<std::string>{"write new file", "atomic write"}));
  plat::Fs::WriteFileReplacing(P("f"), bytes("two"));
  EXPECT_EQ(Read(P("f")), "two");
  // A link at the target is replaced, never written through.
  Write("victim", "v");
  symlink(P("victim").c_str(), P("g").c_str());
  plat::Fs::WriteFileReplacing(P("g"), bytes("new"));
  EXPECT_EQ(Read(P("victim")), "v");
  EXPECT_EQ(plat::Fs::Status(P("g")).kind, plat::FileKind::File);
  // A failure (no such folder) throws and leaves nothing behind.
  EXPECT_EQ(ErrnoOf([&] { plat::Fs::WriteFileReplacing(P("none/f"), bytes("x")); }), ENOENT);
  const auto names = plat::Fs::List(root_);
  EXPECT_EQ(names.size(), 3u);  // f, g, victim
  // The name is the path, a dot, 32 characters that differ between calls, and ".tmp". Starting
  // with the full path keeps it in the target's folder, as a rename cannot cross file systems, and
  // the varying part keeps two saves from sharing a file.
  const std::string temp = plat::Fs::TemporaryNameFor(P("f"));
  EXPECT_TRUE(temp.starts_with(P("f") + ".") && temp.ends_with(".tmp"));
  EXPECT_EQ(temp.size(), P("f").size() + 1 + 32 + 4);
  EXPECT_NE(temp, plat::Fs::TemporaryNameFor(P("f")));
}

TEST_F(FsTest, LocateGamePathKeepsTheMissingTailAsGiven) {
  mkdir(P("Data").c_str(), 0755);
  Write("Data/Map.nvz", "m");
  // Components are matched against the disk as far as they exist: "DATA/new/x.bin" takes the
  // spelling "Data" and keeps "new/x.bin" as given. ResolveGamePath refuses the same path, since
  // it wants an existing file.
  const struct {
    const char* game;
    std::optional<std::string> want;
  } cases[] = {
      {"data\\MAP.NVZ", P("Data/Map.nvz")},
      {"DATA/new/x.bin", P("Data/new/x.bin")},
      {".\\CPatch.ini", P("CPatch.ini")},
      {"..\\x", std::nullopt},
      {"/abs", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::Fs::LocateGamePath(root_, c.game), c.want) << c.game;
  EXPECT_EQ(plat::Fs::ResolveGamePath(root_, "DATA/new/x.bin"), std::nullopt);
}

TEST_F(FsTest, GamePathOnDiskFindsFilesAndPlacesNewOnes) {
  ASSERT_EQ(mkdir(P("Config").c_str(), 0755), 0);
  Write("PAGE.INI", "x");
  // Unlike the two lookups above, this one returns a plain string and has no failure value.
  // Absolute, climbing and empty names come back unchanged, even with their backslashes, and a
  // missing folder only has its separators converted.
  const struct {
    std::string game;
    std::string disk;
  } cases[] = {{".\\page.ini", P("PAGE.INI")},
               {"Page.Ini", P("PAGE.INI")},
               {".\\config\\Hero.ini", P("Config/Hero.ini")},  // missing file: folder as on disk
               {"New.ini", P("New.ini")},
               {"nowhere\\x.ini", P("nowhere/x.ini")},
               {"/abs/Path.ini", "/abs/Path.ini"},
               {"..\\up.ini", "..\\up.ini"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(Fs::GamePathOnDisk(root_, c.game), c.disk) << c.game;
}

TEST(FsCase, OrdinalMappingCoversMoreThanAscii) {
  EXPECT_EQ(Fs::UpperOrdinal(u"Client.exe"), u"CLIENT.EXE");
  EXPECT_EQ(Fs::LowerOrdinal(u"Data/Map.NVZ"), u"data/map.nvz");
  // One letter each from Latin, Greek and Cyrillic, all beyond ASCII.
  EXPECT_EQ(Fs::LowerOrdinal(u"\u00C4\u0391\u0416"), u"\u00E4\u03B1\u0436");
  EXPECT_EQ(Fs::UpperOrdinal(u"\u00E4"), u"\u00C4");
  // An unpaired surrogate is not valid UTF-16 but can occur in Windows names. It has to pass
  // through unchanged while the letter beside it is still mapped.
  const std::u16string lone = u"a\xD800";
  EXPECT_EQ(Fs::UpperOrdinal(lone), u"A\xD800");
}

}  // namespace
