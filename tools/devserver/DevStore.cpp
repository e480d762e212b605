/*
 * Keeps accounts and characters in two SQLite tables and prepares a fresh statement for each call.
 * The constructor creates or upgrades the tables before any query runs, so the queries can rely on
 * every column in kColumns. CheckLogin reads the stored record through PasswordRecord and turns to
 * DummyRecord when there is none. The character calls put the account name in their conditions, so
 * one account cannot read or change another's rows. Inserts and deletes learn their outcome from
 * the number of rows changed.
 */
#include "tools/devserver/DevStore.h"

#include "platform/Crypto.h"
#include "platform/PasswordHash.h"

namespace tools::devserver {
namespace {

// SQLite keeps the foreign_keys setting per connection, so it is set at each opening; without it,
// deleting an account would leave its characters behind. Account names ignore ASCII case, while
// character names are compared exactly.
constexpr const char* kSchema =
    "PRAGMA foreign_keys = ON;"
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  name TEXT PRIMARY KEY COLLATE NOCASE,"
    "  password TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS characters ("
    "  name TEXT PRIMARY KEY,"
    "  account TEXT NOT NULL REFERENCES accounts(name) ON DELETE CASCADE,"
    "  female INTEGER NOT NULL,"
    "  birthplace TEXT NOT NULL,"
    "  x INTEGER NOT NULL,"
    "  y INTEGER NOT NULL,"
    "  created INTEGER NOT NULL,"
    "  server TEXT NOT NULL DEFAULT '');";
// Databases from before the server column get it.
constexpr const char* kAddServer = "ALTER TABLE characters ADD COLUMN server TEXT NOT NULL DEFAULT ''";
// RowCharacter reads these by position, so the order here and its indexes must change together.
constexpr const char* kColumns = "name, female, birthplace, x, y, server";

TDevCharacter RowCharacter(plat::SqliteStatement& s) {
  TDevCharacter c;
  c.name = s.ColumnText(0);
  c.female = s.ColumnInt(1) != 0;
  c.birthplace = s.ColumnText(2);
  c.x = static_cast<std::uint16_t>(s.ColumnInt(3));
  c.y = static_cast<std::uint16_t>(s.ColumnInt(4));
  c.server = s.ColumnText(5);
  return c;
}

}  // namespace

TDevStore::TDevStore(const std::string& path, std::uint32_t hashIterations)
    : db_(path), iterations_(hashIterations) {
  db_.ExecFixed(kSchema);
  // CREATE TABLE IF NOT EXISTS leaves an older table as it was, so the column is looked up. Adding
  // it to a table that has it would be an error.
  auto has = db_.Prepare("SELECT COUNT(*) FROM pragma_table_info('characters') WHERE name = 'server'");
  if (has.Step() && has.ColumnInt(0) == 0) db_.ExecFixed(kAddServer);
}

bool TDevStore::CreateAccount(const std::string& name, const std::string& password) {
  if (name.empty()) return false;
  const auto record = plat::MakePasswordRecord(password, iterations_);
  if (!record) return false;
  auto s = db_.Prepare("INSERT OR IGNORE INTO accounts(name, password) VALUES (?1, ?2)");
  s.Bind(1, name).Bind(2, *record).Run();
  // The insert ignores a taken name without an error, and then no row has changed.
  return db_.Changes() == 1;
}

bool TDevStore::CheckLogin(const std::string& name, const std::string& password) {
  const auto record = PasswordRecord(name);
  // The hash is checked before the result looks at whether a record was found; testing the record
  // first would skip the work for unknown names.
  const bool matches = plat::CheckPasswordRecord(password, record ? *record : DummyRecord());
  return record && matches;
}

std::optional<std::string> TDevStore::PasswordRecord(const std::string& name) {
  auto s = db_.Prepare("SELECT password FROM accounts WHERE name = ?1");
  s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return s.ColumnText(0);
}

const std::string& TDevStore::DummyRecord() {
  // The record is kept for the store's lifetime. The fallback text is not empty either, so a
  // failed attempt is not repeated.
  if (dummy_.empty()) {
    // The hash of a random secret nobody knows; a record that cannot be made stays unusable.
    const auto secret = plat::Crypto::RandomBytes(24);
    dummy_ = plat::MakePasswordRecord(plat::Crypto::HexLower(secret), iterations_).value_or("unusable");
  }
  return dummy_;
}

std::vector<TDevCharacter> TDevStore::Characters(const std::string& account) {
  // The account column of characters has no collation of its own, so NOCASE is given here to match
  // account names as the accounts table does.
  auto s = db_.Prepare(std::string("SELECT ") + kColumns +
                       " FROM characters WHERE account = ?1 COLLATE NOCASE ORDER BY created, rowid");
  s.Bind(1, account);
  std::vector<TDevCharacter> out;
  while (s.Step()) out.push_back(RowCharacter(s));
  return out;
}

std::optional<TDevCharacter> TDevStore::Character(const std::string& account, const std::string& name) {
  auto s = db_.Prepare(std::string("SELECT ") + kColumns +
                       " FROM characters WHERE account = ?1 COLLATE NOCASE AND name = ?2");
  s.Bind(1, account).Bind(2, name);
  if (!s.Step()) return std::nullopt;
  return RowCharacter(s);
}

TCreateResult TDevStore::CreateCharacter(const std::string& account, const TDevCharacter& c) {
  auto exists = db_.Prepare("SELECT 1 FROM accounts WHERE name = ?1");
  // Asked first because the insert below changes no row for a missing account or for a taken name,
  // and the two need different answers.
  if (!exists.Bind(1, account).Step()) return TCreateResult::AccountMissing;
  if (static_cast<int>(Characters(account).size()) >= kMaxCharacters) return TCreateResult::TooMany;
  // The account name is taken from the accounts row, so it is stored as spelled there and not as
  // the caller wrote it. The created value is a running number and not a time: with 7 as the
  // highest, the next character gets 8.
  auto s = db_.Prepare(
      "INSERT OR IGNORE INTO characters(name, account, female, birthplace, x, y, created, server) "
      "SELECT ?1, name, ?2, ?3, ?4, ?5, (SELECT COALESCE(MAX(created), 0) + 1 FROM characters), ?7 "
      "FROM accounts WHERE name = ?6");
  s.Bind(1, c.name)
      .Bind(2, c.female ? 1 : 0)
      .Bind(3, c.birthplace)
      .Bind(4, c.x)
      .Bind(5, c.y)
      .Bind(6, account)
      .Bind(7, c.server)
      .Run();
  return db_.Changes() == 1 ? TCreateResult::Created : TCreateResult::NameTaken;
}

bool TDevStore::DeleteCharacter(const std::string& account, const std::string& name) {
  auto s = db_.Prepare("DELETE FROM characters WHERE account = ?1 COLLATE NOCASE AND name = ?2");
  s.Bind(1, account).Bind(2, name).Run();
  return db_.Changes() == 1;
}

void TDevStore::MoveCharacter(const std::string& account, const std::string& name, std::uint16_t x,
                              std::uint16_t y) {
  auto s =
      db_.Prepare("UPDATE characters SET x = ?1, y = ?2 WHERE account = ?3 COLLATE NOCASE AND name = ?4");
  // A name that is not among the account's characters changes no row, and the caller is not told.
  s.Bind(1, x).Bind(2, y).Bind(3, account).Bind(4, name).Run();
}

}  // namespace tools::devserver
