/*
 * Tests the helpers that check paths, find and write files below a client folder, lock that folder
 * and start programs. Failures are compared by their message through MessageOf, where an empty
 * string means that nothing was thrown. The folder tests build real files and symbolic links in a
 * temporary directory, so they also show what is left on disk after a refusal or a failed write.
 */
#include "emlaunch/uPatchFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/emlaunch/UpdaterFixture.h"
#include "tests/support/Wait.h"

namespace {

using namespace emlaunch;
using emtest::MessageOf;
using emtest::TempDir;
namespace fs = std::filesystem;

TEST(PathRules, ValidateRelativePath) {
  const std::string len220(220, 'a');
  // Names are compared ignoring case and in any component. A device name counts up to its first
  // dot, so "dir/aux.tar.gz" is refused, while "COM10" has one digit too many and passes. The
  // prefix ".patch" is enough to reserve a first component, so ".patchwork/a" fails and ".patc"
  // does not. The 220-character name sits exactly on the length limit.
  const struct {
    std::string path;
    const char* message;  // "" passes
  } cases[] = {
      {"data/map.nvz", ""},
      {"a//b", "Unsafe path component"},
      {"a/./b", "Unsafe path component"},
      {"a/../b", "Unsafe path component"},
      {"..", "Unsafe path component"},
      {"a/b.", "Unsafe path component"},
      {"dir /b", "Unsafe path component"},
      {"/a", "Invalid relative path"},
      {"a/", "Invalid relative path"},
      {"", "Invalid relative path"},
      {len220, ""},
      {len220 + "a", "Invalid relative path"},
      {"Data/CPATCH.INI", "Reserved updater file"},
      {"signing-private.XML", "Reserved updater file"},
      {"tools/Publish.exe", "Reserved updater file"},
      {"patch.ini/x", "Reserved updater file"},
      {".Patch-state/x", "Reserved updater directory"},
      {".patch.lock", "Reserved updater directory"},
      {".patchwork/a", "Reserved updater directory"},
      {".patc", ""},
      {"con", "Windows device name"},
      {"Con.txt", "Windows device name"},
      {"dir/aux.tar.gz", "Windows device name"},
      {"CLOCK$", "Windows device name"},
      {"com1", "Windows device name"},
      {"LPT9.log", "Windows device name"},
      {"COM0", "Windows device name"},
      {"nul/x", "Windows device name"},
      {"COM10", ""},
      {"console.txt", ""},
      {"lpt", ""},
      {"comx.txt", ""},
      {"a\tb", "Unsafe filename"},
      {"a\\b", "Unsafe filename"},
      {"c:x", "Unsafe filename"},
      {"a\"b", "Unsafe filename"},
      {"a<b", "Unsafe filename"},
      {"a>b", "Unsafe filename"},
      {"a|b", "Unsafe filename"},
      {"a?b", "Unsafe filename"},
      {"a*b", "Unsafe filename"},
      {"\xC3\xA4/\xE4\xB8\xAD.txt", ""},
      {"\xC0\xAF", "Invalid UTF8"},
      {"\xED\xA0\x80", "Invalid UTF8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf([&] { ValidateRelativePath(c.path); }), c.message) << c.path;
  }
  // Length counts UTF-16 units: 110 two-byte characters are 110 units.
  std::string wide;
  // The result is 440 bytes long, which a limit counted in bytes would refuse.
  for (int i = 0; i < 220; ++i) wide += "\xC3\xA4";
  EXPECT_EQ(MessageOf([&] { ValidateRelativePath(wide); }), "");
}

TEST(PathRules, Utf16Conversions) {
  EXPECT_EQ(Utf8ToUtf16("a\xE4\xB8\xAD"), u"a\u4E2D");
  // This character takes two UTF-16 units, a surrogate pair, and must come out as a single
  // four-byte sequence.
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(Utf16ToUtf8(u""), "");
  // The byte 0xFF never occurs in UTF-8, and a low surrogate on its own is no character. Both
  // raise an error instead of being replaced by a substitute.
  EXPECT_EQ(MessageOf([] { Utf8ToUtf16("\xFF"); }), "Invalid UTF8");
  EXPECT_EQ(MessageOf([] { Utf16ToUtf8(std::u16string(1, u'\xDC00')); }), "UTF8 encode");
}

TEST(PathRules, CanonicalFolderAndParent) {
  EXPECT_EQ(CanonicalFolder(u"/"), u"/");
  EXPECT_EQ(CanonicalFolder(u"/games/eon///"), u"/games/eon");
  EXPECT_EQ(CanonicalFolder(u"/games/./eon/x/.."), u"/games/eon");
  EXPECT_EQ(MessageOf([] { CanonicalFolder(u""); }), "Invalid path");
  // With the leading slash this is 4096 units, one too many; the next line has 4095 and passes.
  EXPECT_EQ(MessageOf([] { CanonicalFolder(u"/" + std::u16string(4095, u'a')); }), "Invalid path");
  EXPECT_EQ(MessageOf([] { CanonicalFolder(u"/" + std::u16string(4094, u'a')); }), "");
  EXPECT_EQ(ParentDir(u"/a/b"), u"/a");
  EXPECT_EQ(ParentDir(u"/a"), u"/");
  // The root is its own parent, so code that climbs upwards must stop when the path no longer
  // changes. A bare name gives an empty parent instead.
  EXPECT_EQ(ParentDir(u"/"), u"/");
  EXPECT_EQ(ParentDir(u"name"), u"");
}

TEST(PathRules, SameNameOrdinalIgnoresCaseOnly) {
  EXPECT_TRUE(SameNameOrdinal(u"ClientIni.ini", u"CLIENTINI.INI"));
  // Case is ignored beyond ASCII as well, but a trailing blank still makes a different name.
  EXPECT_TRUE(SameNameOrdinal(u"\u00C4.txt", u"\u00E4.TXT"));
  EXPECT_FALSE(SameNameOrdinal(u"a.txt", u"a.txt "));
  EXPECT_FALSE(SameNameOrdinal(u"a", u"b"));
}

TEST(PathRules, NewTokenIsUpperHexAndFresh) {
  const std::string a = NewToken(), b = NewToken();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(a, b);
}

class FolderTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Sits one level below the temporary directory, so that tests can place link targets beside the
  // client folder, outside it.
  fs::path client() const { return dir_ / "client"; }
  void SetUp() override { fs::create_directories(client()); }
};

TEST_F(FolderTest, ResolveClientPathRefusesEveryLink) {
  fs::create_directories(client() / "data");
  fs::create_directories(dir_ / "outside");
  emtest::WriteText(client() / "data/real.nvz", "x");
  fs::create_directory_symlink(client() / "data", client() / "inner");  // points inside, still refused
  fs::create_directory_symlink(dir_ / "outside", client() / "out");
  fs::create_symlink(client() / "data/real.nvz", client() / "data/alias.nvz");
  // A link to the client folder itself, to show that the folder passed in is checked as well as
  // the path below it.
  fs::create_directory_symlink(client(), dir_ / "linked-client");
  const emlaunch::TPath folder = emtest::U(client());
  const struct {
    emlaunch::TPath folder;
    const char* path;
    const char* message;
  } cases[] = {
      {folder, "data/real.nvz", ""},
      {folder, "data/new/deeper.nvz", ""},
      {folder, "inner/real.nvz", "Linked paths are not permitted"},
      {folder, "out/x", "Linked paths are not permitted"},
      {folder, "data/alias.nvz", "Linked paths are not permitted"},
      {folder, "inner", "Linked paths are not permitted"},
      {emtest::U(dir_ / "linked-client"), "data/real.nvz", "Linked paths are not permitted"},
  };
  // A link is refused wherever it stands: as a parent, as the last component or as the client
  // folder. Missing parts are no error, so "data/new/deeper.nvz" resolves although nothing of
  // "new" exists.
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf([&] { ResolveClientPath(c.folder, c.path); }), c.message) << c.path;
  }
  EXPECT_EQ(ResolveClientPath(folder + u"//", "data/real.nvz"), folder + u"/data/real.nvz");
}

// Names written in another case find the file on disk; what is missing keeps the given spelling.
TEST_F(FolderTest, GamePathsAreFoundIgnoringCase) {
  emtest::WriteText(client() / "DATA/Map.NVZ", "m");
  emtest::WriteText(client() / "client.exe", "c");
  const TPath root = emtest::U(client()) + u"/";
  EXPECT_EQ(ResolveClientPath(emtest::U(client()), "data/map.nvz"), root + u"DATA/Map.NVZ");
  EXPECT_EQ(ResolveClientPath(emtest::U(client()), "Data/new/x.nvz"), root + u"DATA/new/x.nvz");
  EXPECT_EQ(GameFilePath(emtest::U(client()), u"Client.exe"), root + u"client.exe");
  // GameFilePath accepts backslashes and a leading ".\", which ValidateRelativePath would refuse,
  // but it still rejects "..".
  EXPECT_EQ(GameFilePath(emtest::U(client()), u".\\CPatch.ini"), root + u"CPatch.ini");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", client() / "Linked");
  // The link check has to apply to the entry found on disk: "LINKED" matches "Linked", which is a
  // link.
  EXPECT_EQ(MessageOf([&] { ResolveClientPath(emtest::U(client()), "LINKED/x"); }),
            "Linked paths are not permitted");
  EXPECT_EQ(MessageOf([&] { GameFilePath(emtest::U(client()), u"..\\x"); }), "Invalid relative path");
}

TEST_F(FolderTest, ResolvedPathLengthIsLimited) {
  const emlaunch::TPath folder = emtest::U(client());
  // The limit of 220 covers folder, slash and name together: a folder of 40 units leaves 220 - 40
  // - 1 = 179 for the name. The subtraction is unsigned, so the temporary path must be shorter
  // than 219.
  const std::size_t room = 220 - folder.size() - 1;
  EXPECT_EQ(MessageOf([&] { ResolveClientPath(folder, std::string(room, 'f')); }), "");
  EXPECT_EQ(MessageOf([&] { ResolveClientPath(folder, std::string(room + 1, 'f')); }),
            "Client path too long; use a shorter folder");
}

TEST_F(FolderTest, InternalDirsAndForceDirs) {
  const emlaunch::TPath folder = emtest::U(client());
  // The shared prefix is not enough here; the name has to be one that InternalDir knows.
  EXPECT_EQ(MessageOf([&] { InternalDir(folder, u".patch-other"); }), "Invalid internal directory");
  EXPECT_EQ(InternalDir(folder + u"/", u".patch-stage"), folder + u"/.patch-stage");
  EXPECT_TRUE(fs::is_directory(client() / ".patch-stage"));
  // The link is in place before the first request for this directory, so InternalDir meets an
  // existing entry and must not accept it as its own.
  fs::create_directory_symlink(dir_.Path(), client() / ".patch-backup");
  EXPECT_EQ(MessageOf([&] { InternalDir(folder, u".patch-backup"); }), "Linked paths are not permitted");

  emtest::WriteText(client() / "file", "x");
  // A regular file in the middle of the path is reported, not replaced by a directory.
  EXPECT_EQ(MessageOf([&] { ForceDirs(folder + u"/file/sub"); }), "Expected a directory");
  ForceDirs(folder + u"/a/b/c");
  EXPECT_TRUE(fs::is_directory(client() / "a/b/c"));
  EXPECT_EQ(MessageOf([&] { ForceDirs(folder + u"/.patch-backup/x"); }), "Linked paths are not permitted");
}

TEST_F(FolderTest, FolderLockIsExclusive) {
  const emlaunch::TPath folder = emtest::U(client());
  {
    // The lock lasts as long as this object, so the closing brace releases the folder. A second
    // attempt fails even within the same process.
    TFolderLock first = AcquireFolderLock(folder);
    EXPECT_EQ(MessageOf([&] { AcquireFolderLock(folder); }), "Another updater is using this client folder");
  }
  EXPECT_TRUE(fs::exists(client() / ".patch.lock"));  // left behind, and it does not block
  EXPECT_EQ(MessageOf([&] { AcquireFolderLock(folder); }), "");
}

TEST_F(FolderTest, WritesAreCreateNewOrAtomic) {
  const emlaunch::TPath file = emtest::U(client() / "sub/file.bin");
  // The parent "sub" does not exist yet and is created along with the file. Writing the same name
  // again must fail and leave replacement to AtomicWrite.
  WriteNewFile(file, emtest::Bytes("one"));
  EXPECT_EQ(emtest::ReadText(client() / "sub/file.bin"), "one");
  EXPECT_THROW(WriteNewFile(file, emtest::Bytes("two")), plat::FsError);
  AtomicWrite(file, emtest::Bytes("three"));
  EXPECT_EQ(emtest::ReadText(client() / "sub/file.bin"), "three");
  // The single entry is file.bin itself, so the replacement left no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(client() / "sub"), fs::directory_iterator()), 1);

  // The content "three" has five bytes: a limit of 4 refuses it and a limit of 5 lets it through,
  // so the limit is inclusive.
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(file, 4); }), "File is too large");
  EXPECT_EQ(ReadWholeFile(file, 5).size(), 5u);

  // A write failing half-way leaves the old content and no temporary file.
  SetFaultHooks({nullptr, [] { return true; }});
  EXPECT_THROW(AtomicWrite(file, emtest::Bytes("four")), plat::FsError);
  // The hooks are shared state. Without this reset later writes would go on failing, in other
  // tests too.
  SetFaultHooks({});
  EXPECT_EQ(emtest::ReadText(client() / "sub/file.bin"), "three");
  EXPECT_EQ(std::distance(fs::directory_iterator(client() / "sub"), fs::directory_iterator()), 1);

  fs::create_symlink(client() / "sub/file.bin", client() / "link.bin");
  EXPECT_EQ(MessageOf([&] { AtomicWrite(emtest::U(client() / "link.bin"), emtest::Bytes("x")); }),
            "Linked paths are not permitted");
  EXPECT_EQ(MessageOf([&] { DeleteIfFile(emtest::U(client() / "link.bin")); }),
            "Linked paths are not permitted");
  // Neither the write nor the deletion through the link may have reached the file it points to.
  EXPECT_EQ(emtest::ReadText(client() / "sub/file.bin"), "three");
}

TEST_F(FolderTest, CopyAndMove) {
  std::string big(200000, '\0');
  // Since 7 is odd, the pattern runs through all 256 byte values, zero included, before it
  // repeats, so text handling or a cut at a zero byte would show up.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  emtest::WriteText(client() / "src", big);
  const auto src = emtest::U(client() / "src");
  CopyToFile(src, emtest::U(client() / "d/copy"), true);
  EXPECT_EQ(emtest::ReadText(client() / "d/copy"), big);
  // The copy refuses an existing target, whereas MoveReplace below overwrites one. Both take the
  // source first and the target second.
  EXPECT_THROW(CopyToFile(src, emtest::U(client() / "d/copy"), true), plat::FsError);
  MoveReplace(emtest::U(client() / "d/copy"), src);
  EXPECT_FALSE(fs::exists(client() / "d/copy"));
  EXPECT_EQ(emtest::ReadText(client() / "src"), big);
}

TEST_F(FolderTest, SameLocationResolvesLinkedFolders) {
  fs::create_directories(dir_ / "real/sub");
  emtest::WriteText(dir_ / "real/sub/emlaunch.exe", "x");
  fs::create_directory_symlink(dir_ / "real", dir_ / "via");
  const auto u = [&](const char* rel) { return emtest::U(dir_ / rel); };
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"real/sub/emlaunch.exe", "via/sub/emlaunch.exe", true},
      {"real/sub/EMLAUNCH.EXE", "via/sub/emlaunch.exe", true},  // ordinal, ignoring case
      {"real/sub/gone.exe", "via/sub/gone.exe", true},          // a deleted program's file
      {"real/sub/emlaunch.exe", "via/emlaunch.exe", false},
      {"real/sub", "via/sub", true},
  };
  // Folders are compared after following links, so "real/sub" and "via/sub" are one place, and a
  // file that is gone can still match by name. "via/emlaunch.exe" lies directly in "real", a level
  // higher, and so differs.
  for (const auto& c : cases) EXPECT_EQ(SameLocation(u(c.a), u(c.b)), c.same) << c.a << " " << c.b;
}

TEST_F(FolderTest, ReadIniValue) {
  // The two long values lie on either side of the limit: 4094 characters are returned in full,
  // 4095 raise an error rather than being cut short.
  emtest::WriteText(client() / "CPatch.ini",
                    "[PATCH]\r\nCHANNEL= Simplified \r\nLONG=" + std::string(4095, 'x') +
                        "\r\nOK=" + std::string(4094, 'y') + "\r\n");
  const auto ini = emtest::U(client() / "CPatch.ini");
  // Section and key are found ignoring case and the blanks around the value are dropped, but its
  // own case is kept.
  EXPECT_EQ(ReadIniValue(ini, u"patch", u"channel", u""), u"Simplified");
  EXPECT_EQ(ReadIniValue(ini, u"PATCH", u"MISSING", u"dflt"), u"dflt");
  EXPECT_EQ(ReadIniValue(ini, u"PATCH", u"OK", u"").size(), 4094u);
  EXPECT_EQ(MessageOf([&] { ReadIniValue(ini, u"PATCH", u"LONG", u""); }), "Configuration value too long");
}

TEST(Processes, QuoteArgument) {
  // An empty argument still needs its quotes, or it would vanish from the command line.
  EXPECT_EQ(QuoteArgument(u""), u"\"\"");
  EXPECT_EQ(QuoteArgument(u"/games/eon/Client.exe"), u"\"/games/eon/Client.exe\"");
  // Under the Windows splitting rules a backslash just before the closing quote would escape that
  // quote, so such an argument is refused, as is one with a quote inside.
  EXPECT_EQ(MessageOf([] { QuoteArgument(u"C:\\Games\\"); }), "Invalid command argument");
  EXPECT_EQ(MessageOf([] { QuoteArgument(u"a\"b"); }), "Invalid command argument");
}

TEST(Processes, ParamAtReadsThisProcess) {
  EXPECT_NE(ParamAt(0), u"");
  // An index outside the argument list gives an empty string, not an error.
  EXPECT_EQ(ParamAt(1000), u"");
  EXPECT_EQ(ParamAt(-1), u"");
}

TEST_F(FolderTest, StartProcessSplitsLikeWindowsAndUsesTheFolder) {
  const fs::path touch = fs::exists("/usr/bin/touch") ? "/usr/bin/touch" : "/bin/touch";
  // The line splits into three arguments: a b, c and d"e. Because touch creates relative names in
  // its working directory, the files prove both the splitting and the start folder.
  StartProcess(emtest::U(touch), u"\"a b\" c \"d\\\"e\"", emtest::U(client()));
  // The program runs on its own, so its files may appear after StartProcess has returned. The
  // result of the wait is not used, since the checks below say which file is missing.
  eontest::WaitUntil([&] {
    return fs::exists(client() / "a b") && fs::exists(client() / "c") && fs::exists(client() / "d\"e");
  });
  EXPECT_TRUE(fs::exists(client() / "a b"));
  EXPECT_TRUE(fs::exists(client() / "c"));
  EXPECT_TRUE(fs::exists(client() / "d\"e"));
  // A program that cannot be started has to be reported to the caller at once.
  EXPECT_THROW(StartProcess(emtest::U(client() / "missing"), u"", emtest::U(client())), std::exception);
}

}  // namespace
