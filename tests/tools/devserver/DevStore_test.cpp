/*
 * Tests the devserver's SQLite store of accounts and characters. Most tests use a database in
 * memory; those about what reaches the disk use a real file, reopened, read with plain SQL or
 * examined for its permissions. The store's second argument is the hashing cost, kept low here for
 * speed, and it shows up in the text of each password record.
 */
#include "tools/devserver/DevStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/PasswordHash.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace tools::devserver {
namespace {

TEST(DevStore, AccountsKeepOnlyHashes) {
  eontest::TempDir dir;
  const auto path = dir.Path() / "devstore-accounts.db";
  {
    TDevStore store(path.string(), 1000);
    // The quote, semicolon and dashes would break or cut short an SQL statement built by joining
    // text, so the password must travel as a bound value.
    EXPECT_TRUE(store.CreateAccount("alice", "pa'ss; --"));
    EXPECT_FALSE(store.CreateAccount("ALICE", "other")) << "names ignore case";
    EXPECT_FALSE(store.CreateAccount("", "x"));
    EXPECT_TRUE(store.CheckLogin("alice", "pa'ss; --"));
    EXPECT_TRUE(store.CheckLogin("Alice", "pa'ss; --"));
    EXPECT_FALSE(store.CheckLogin("alice", "pa'ss"));
    EXPECT_FALSE(store.CheckLogin("bob", ""));
    EXPECT_FALSE(store.CheckLogin("' OR 1=1 --", "x"));
  }
  {
    TDevStore reopened(path.string(), 1000);
    EXPECT_TRUE(reopened.CheckLogin("alice", "pa'ss; --"));
  }
  // Reading the table directly bypasses the store and shows what is really kept: a PBKDF2 record
  // without the password in it.
  plat::SqliteDatabase raw(path.string());
  auto s = raw.Prepare("SELECT password FROM accounts");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.ColumnText(0).find("pa'ss"), std::string::npos);
  EXPECT_EQ(s.ColumnText(0).rfind("pbkdf2-sha256$", 0), 0u);
  std::filesystem::remove(path);
}

TEST(DevStore, CharactersPerAccount) {
  TDevStore store(":memory:", 1000);
  ASSERT_TRUE(store.CreateAccount("alice", "a"));
  ASSERT_TRUE(store.CreateAccount("bob", "b"));
  EXPECT_EQ(store.CreateCharacter("nobody", {"X", false, "T", 1, 1}), TCreateResult::AccountMissing);
  // The limit is five, so c0 to c4 fill the account and c9 is one too many.
  for (int i = 0; i < TDevStore::kMaxCharacters; ++i) {
    EXPECT_EQ(store.CreateCharacter("alice", {"c" + std::to_string(i), i % 2 == 1, "T", 5, 6}),
              TCreateResult::Created);
  }
  EXPECT_EQ(store.CreateCharacter("alice", {"c9", false, "T", 1, 1}), TCreateResult::TooMany);
  // Character names are unique across accounts: c0 is alice's, so bob cannot have it.
  EXPECT_EQ(store.CreateCharacter("bob", {"c0", false, "T", 1, 1}), TCreateResult::NameTaken);
  const auto list = store.Characters("ALICE");
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].name, "c0");
  EXPECT_EQ(list[4].name, "c4");
  EXPECT_TRUE(list[1].female);
  EXPECT_FALSE(store.DeleteCharacter("bob", "c1")) << "not bob's";
  EXPECT_TRUE(store.DeleteCharacter("alice", "c1"));
  EXPECT_FALSE(store.Character("alice", "c1"));
  store.MoveCharacter("alice", "c2", 40, 41);
  const auto c2 = store.Character("alice", "c2");
  ASSERT_TRUE(c2);
  EXPECT_EQ(c2->x, 40);
  EXPECT_EQ(c2->y, 41);
  // Deleting c1 freed both its name and a place under the limit.
  EXPECT_EQ(store.CreateCharacter("alice", {"c1", false, "T", 1, 1}), TCreateResult::Created);
  EXPECT_EQ(store.Characters("alice").back().name, "c1") << "a new character comes last";
}

TEST(DevStore, DatabaseFileIsTheOwnersOnly) {
  const auto path = std::filesystem::temp_directory_path() / "devstore-mode.db";
  // A leftover file would keep its old mode and spoil the check.
  std::filesystem::remove(path);
  // Under this umask a file is normally created as 0644, so 0600 must come from the store itself.
  // The umask belongs to the whole process and is put back at once.
  const mode_t previous = ::umask(022);
  { TDevStore store(path.string(), 1000); }
  ::umask(previous);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::filesystem::remove(path);
}

TEST(DevStore, UnknownAccountsAreCheckedAgainstADummyAsCostlyAsARealRecord) {
  TDevStore store(":memory:", 1234);
  ASSERT_TRUE(store.CreateAccount("alice", "a"));
  EXPECT_FALSE(store.PasswordRecord("bob"));
  ASSERT_TRUE(store.PasswordRecord("ALICE"));
  const std::string dummy = store.DummyRecord();
  // The dummy carries the same iteration count, 1234, as a real record, so checking an unknown
  // name costs as much work as checking a known one.
  EXPECT_EQ(dummy.rfind("pbkdf2-sha256$1234$", 0), 0u);
  EXPECT_EQ(store.PasswordRecord("alice")->rfind("pbkdf2-sha256$1234$", 0), 0u);
  EXPECT_EQ(store.DummyRecord(), dummy) << "made once";
  for (const char* guess : {"", "a", "unusable", "dummy"})
    EXPECT_FALSE(plat::CheckPasswordRecord(guess, dummy)) << guess;
  EXPECT_FALSE(store.CheckLogin("bob", ""));
  EXPECT_TRUE(store.CheckLogin("alice", "a"));
}

}  // namespace
}  // namespace tools::devserver
