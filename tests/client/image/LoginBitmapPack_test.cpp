/*
 * Checks the encrypted bitmap pack from its raw bytes up to lookups by name. Contents lays out a
 * plain directory, Seal encrypts it into a pack file, and MessageOf turns the outcome of decoding
 * into a text that a table can compare. The fixture tests instead write bmps.dat into a folder of
 * their own and look entries up through a pack object or through the free functions. Those
 * functions share one pack and read it from the current folder, so the tests using them must
 * change that folder, and the first of them also unloads the pack before and after.
 */
#include "client/image/LoginBitmapPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "eon/Deploy.h"
#include "platform/ByteIo.h"
#include "platform/Crypto.h"

namespace client {
namespace {

const std::vector<std::uint8_t> kKey(32, 0x11);
// The nonce is stored in the file, so decoding needs nothing but the key.
const std::vector<std::uint8_t> kNonce = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A pack file around arbitrary contents, so that malformed directories can be sealed too.
std::vector<std::uint8_t> Seal(const std::vector<std::uint8_t>& plain,
                               std::span<const std::uint8_t> key = kKey) {
  // The magic is not covered by the encryption, which is why a wrong magic and a wrong tag can be
  // told apart. The layout is 8 bytes of magic, 12 of nonce, 16 of tag, then the ciphertext, so
  // the contents start at byte 36.
  const auto sealed = plat::Crypto::Aes256GcmEncrypt(key, kNonce, plain);
  std::vector<std::uint8_t> file = Bytes("EBMP0001");
  file.insert(file.end(), kNonce.begin(), kNonce.end());
  file.insert(file.end(), sealed.tag.begin(), sealed.tag.end());
  file.insert(file.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
  return file;
}

// Contents with the given (name length, data length, name, data) records, count first.
struct RawEntry {
  // Kept apart from the strings so that a record can claim a length its bytes do not have.
  std::int32_t nameLen, dataLen;
  std::string name, data;
};
// The count is written as given and not taken from the list, so the two may disagree.
std::vector<std::uint8_t> Contents(std::int32_t count, const std::vector<RawEntry>& entries) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.I32(count);
  for (const auto& e : entries) {
    w.I32(e.nameLen), w.I32(e.dataLen);
    w.Bytes(e.name.data(), e.name.size()), w.Bytes(e.data.data(), e.data.size());
  }
  return out;
}
// The extra byte is added before sealing, so decryption succeeds and the fault is left for the
// directory check to find.
std::vector<std::uint8_t> WithSpareByte(std::vector<std::uint8_t> v) {
  v.push_back(0);
  return v;
}
// Builds a record whose lengths are true, for cases where the fault lies elsewhere.
RawEntry Entry(std::string name, std::string data) {
  return {static_cast<std::int32_t>(name.size()), static_cast<std::int32_t>(data.size()), name, data};
}

// Catches EStreamError alone; another exception type escapes and fails the test.
std::string MessageOf(const std::vector<std::uint8_t>& file) {
  try {
    DecodePackFile(file, kKey);
  } catch (const EStreamError& e) {
    return e.what();
  }
  return "no error";
}

TEST(LoginBitmapPack, EveryValidationMessage) {
  const auto good = Seal(Contents(1, {Entry("a.bmp", "BMxx")}));
  auto badMagic = good;
  // Byte 7 is the last character of the magic.
  badMagic[7] = '2';
  auto badTag = good;
  // The tag fills bytes 20 to 35, so one bit flipped at 25 breaks authentication while the
  // ciphertext stays intact.
  badTag[25] ^= 1;
  auto badCipher = good;
  badCipher.back() ^= 0x80;
  // One byte above the limit, with a valid 36-byte start, so that size is the first thing wrong
  // with it.
  std::vector<std::uint8_t> tooBig(PackMaxFileSize + 1, 0);
  std::copy_n(good.begin(), 36, tooBig.begin());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* message;
  };
  // Cases follow the order of decoding: size, magic, decryption, count, entries, spare data. A
  // later fault is reachable only if the earlier stages pass, so the directory cases are sealed
  // with the right key. A file of 36 bytes is refused because it holds no ciphertext.
  const Case cases[] = {
      {"good", good, "no error"},
      {"exactly 36 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 36),
       "Invalid bmps.dat size"},
      {"empty", {}, "Invalid bmps.dat size"},
      {"above 32 MiB", tooBig, "Invalid bmps.dat size"},
      {"magic", badMagic, "Invalid bmps.dat header"},
      {"tag", badTag, "Cannot decrypt bmps.dat"},
      {"ciphertext", badCipher, "Cannot decrypt bmps.dat"},
      {"other key", Seal(Contents(1, {Entry("a.bmp", "BM")}), std::vector<std::uint8_t>(32, 0x22)),
       "Cannot decrypt bmps.dat"},
      {"count 0", Seal(Contents(0, {})), "Invalid bitmap count"},
      {"count 1025", Seal(Contents(1025, {Entry("a", "b")})), "Invalid bitmap count"},
      {"count cut short", Seal({1, 0, 0}), "Invalid bitmap count"},
      {"fewer entries than counted", Seal(Contents(2, {Entry("a", "b")})), "Invalid bitmap entry"},
      {"empty name", Seal(Contents(1, {{0, 1, "", "b"}})), "Invalid bitmap entry"},
      {"name of 513 bytes", Seal(Contents(1, {Entry(std::string(513, 'n'), "b")})), "Invalid bitmap entry"},
      {"empty data", Seal(Contents(1, {{1, 0, "a", ""}})), "Invalid bitmap entry"},
      {"negative data length", Seal(Contents(1, {{1, -5, "a", "bbbbbb"}})), "Invalid bitmap entry"},
      {"data beyond the end", Seal(Contents(1, {{1, 9, "a", "bbbb"}})), "Invalid bitmap entry"},
      {"names differing in case", Seal(Contents(2, {Entry("Login.BMP", "1"), Entry("login.bmp", "2")})),
       "Duplicate bitmap entry"},
      {"one spare byte", Seal(WithSpareByte(Contents(1, {Entry("a.bmp", "BM")}))),
       "Unexpected bmps.dat data"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.file), c.message) << c.name;
}

TEST(LoginBitmapPack, NamesCompareWithoutCaseButKeepDoubleByteCharacters) {
  struct Case {
    std::string a, b;
    bool same;
  };
  // The literals are split after \xA4 because a hex escape takes in every hex digit that follows,
  // and the A would become part of it. 0xA4 is a lead byte, so the letter after it belongs to the
  // same character and must match exactly; folding it would make two different characters equal.
  const Case cases[] = {
      {"login.bmp", "LOGIN.BMP", true},
      {"Login.bmp", "login.bmX", false},
      {"\xA4"
       "A.bmp",
       "\xA4"
       "a.bmp",
       false},  // trail bytes are not letters
      {"\xA4"
       "A.bmp",
       "\xA4"
       "A.BMP",
       true},
      {"a", "ab", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SamePackName(c.a, c.b), c.same) << c.a << " / " << c.b;
  // Entries that differ only in a trail byte's case are two entries, not duplicates.
  EXPECT_EQ(MessageOf(Seal(Contents(2, {Entry("\xA4"
                                              "A",
                                              "1"),
                                        Entry("\xA4"
                                              "a",
                                              "2")}))),
            "no error");
}

class PackFileTest : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, emptied first so that a pack left by an earlier
  // run cannot be found. No pack is written here: a test that calls no Write starts without one.
  void SetUp() override {
    dir_ = std::filesystem::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT")
                                                                : std::filesystem::temp_directory_path()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "bmps.dat").string();
  }
  // Replaces the whole file. The stream closes on return, so the next lookup sees the complete
  // contents.
  void Write(const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(PackFileTest, LooksUpEntriesInAnyCaseAndCopiesThemOut) {
  const std::vector<TPackSource> sources = {{"login.bmp", Bytes("BM-login")},
                                            {"card1.bmp", Bytes("BM-card")}};
  Write(EncodePackFile(sources, kKey, kNonce));
  TLoginBitmapPack pack(path_, kKey);
  // Constructing the pack reads nothing; the first lookup loads the file.
  EXPECT_FALSE(pack.Loaded());
  for (const char* name : {"login.bmp", "LOGIN.BMP", "Login.Bmp"}) {
    // The first argument is looked up; the second is the name quoted in the error message, as the
    // card2.bmp case below shows.
    EXPECT_EQ(pack.OpenEntry(name, name), Bytes("BM-login")) << name;
  }
  EXPECT_TRUE(pack.Loaded());
  EXPECT_EQ(pack.OpenEntry("card1.bmp", "x"), Bytes("BM-card"));
  // FindEntry answers a missing name with a null pointer, where OpenEntry throws.
  EXPECT_EQ(pack.FindEntry("card2.bmp"), nullptr);
  try {
    pack.OpenEntry("card2.bmp", "bmps:card2.bmp");
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Bitmap missing from bmps.dat: bmps:card2.bmp");
  }
}

TEST_F(PackFileTest, TraditionalNameFindsSimplifiedEntry) {
  const std::string big5 = "\xB5\x6E\xA4\x4A.bmp";  // the same two characters in code page 950
  const std::string gbk = "\xB5\xC7\xC8\xEB.bmp";   // and in code page 936
  Write(EncodePackFile(std::vector<TPackSource>{{gbk, Bytes("BM-gbk")}}, kKey, kNonce));
  TLoginBitmapPack pack(path_, kKey);
  // The entry exists under its code page 936 bytes alone, so a plain comparison fails and the name
  // is found only after conversion.
  EXPECT_EQ(pack.OpenEntry(big5, big5), Bytes("BM-gbk"));
  // Bytes that are not valid code page 950 get no second try.
  EXPECT_EQ(pack.FindEntry("\xB5\xFF.bmp"), nullptr);
}

TEST_F(PackFileTest, FailedLoadIsRetriedOnTheNextLookup) {
  TLoginBitmapPack pack(path_, kKey);
  // A missing pack throws, unlike a missing entry in a pack that loaded.
  EXPECT_THROW(pack.FindEntry("a.bmp"), EStreamError);  // no file yet
  // This pack decrypts and its one entry is valid; it fails on the spare byte at the end. Loaded
  // must still be false then, or the next lookup would work on a refused pack.
  Write(Seal(WithSpareByte(Contents(1, {Entry("a.bmp", "BM")}))));
  EXPECT_THROW(pack.FindEntry("a.bmp"), EStreamError);
  EXPECT_FALSE(pack.Loaded());
  Write(EncodePackFile(std::vector<TPackSource>{{"a.bmp", Bytes("BM")}}, kKey, kNonce));
  EXPECT_NE(pack.FindEntry("a.bmp"), nullptr);
  EXPECT_TRUE(pack.Loaded());
}

TEST_F(PackFileTest, SharedPackReadsTheCurrentFolderWithTheBuildKey) {
  const std::vector<TPackSource> sources = {{"login.bmp", Bytes("BM-login")}};
  // The free functions take no key, so this file needs the build key instead of kKey.
  Write(EncodePackFile(sources, std::span<const std::uint8_t>(deploy::PackKey), kNonce));
  const auto loose = (dir_ / "loose.bmp").string();
  std::ofstream(loose) << "BM";
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // Drops a pack that an earlier test in the same process may have loaded from another folder.
  LoginBitmapPack().Unload();
  EXPECT_TRUE(IsPackName("BMPS:x"));
  EXPECT_FALSE(IsPackName("bmp:x"));
  EXPECT_TRUE(PackFileExists("bmps:login.bmp"));
  EXPECT_TRUE(PackFileExists("BmPs:LOGIN.bmp"));
  EXPECT_FALSE(PackFileExists("bmps:other.bmp"));
  // Without the prefix the name is looked up on disk and the pack plays no part.
  EXPECT_TRUE(PackFileExists(loose));
  EXPECT_FALSE(PackFileExists((dir_ / "none.bmp").string()));
  EXPECT_EQ(OpenPackEntry("Bmps:Login.BMP"), Bytes("BM-login"));
  // Keeps later tests from seeing the entries of this folder.
  LoginBitmapPack().Unload();
  std::filesystem::current_path(old);
}

TEST_F(PackFileTest, LooseNamesAreGamePathsAsTheLoaderOpensThem) {
  std::filesystem::create_directories(dir_ / "Art");
  std::ofstream(dir_ / "Art" / "Loose.bmp") << "BM";
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // The file on disk is Art/Loose.bmp, so this passes only if backslashes count as separators and
  // case is ignored, on file systems that respect case too.
  EXPECT_TRUE(PackFileExists("art\\loose.BMP"));
  EXPECT_TRUE(PackFileExists("Art/Loose.bmp"));
  EXPECT_FALSE(PackFileExists("art\\none.bmp"));
  EXPECT_FALSE(PackFileExists("Art"));  // a folder is not a bitmap file
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace client
