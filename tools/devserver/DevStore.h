// Accounts and characters of the devserver, in one SQLite file. Passwords are kept only as
// salted hashes; every value reaches SQL as a bound parameter.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Sqlite.h"

namespace tools::devserver {

struct TDevCharacter {
  std::string name;
  bool female = false;
  std::string birthplace;
  std::uint16_t x = 0, y = 0;
  std::string server = {};  // the server it lives on; empty for characters made before servers were kept
};

enum class TCreateResult { Created, NameTaken, TooMany, AccountMissing };

class TDevStore {
 public:
  static constexpr int kMaxCharacters = 5;

  // Opens or creates the database file (":memory:" for a private one); throws plat::SqliteError.
  explicit TDevStore(const std::string& path, std::uint32_t hashIterations = 100000);

  // False when the account exists already or the hash cannot be made.
  bool CreateAccount(const std::string& name, const std::string& password);
  // Unknown accounts cost one hash as well, so the time taken does not tell which names exist.
  bool CheckLogin(const std::string& name, const std::string& password);
  // The stored hash record of an account, for checking elsewhere.
  std::optional<std::string> PasswordRecord(const std::string& name);
  // A record no password matches, as costly to check as the accounts' own; made on first use.
  const std::string& DummyRecord();

  std::vector<TDevCharacter> Characters(const std::string& account);
  std::optional<TDevCharacter> Character(const std::string& account, const std::string& name);
  TCreateResult CreateCharacter(const std::string& account, const TDevCharacter& c);
  bool DeleteCharacter(const std::string& account, const std::string& name);
  void MoveCharacter(const std::string& account, const std::string& name, std::uint16_t x, std::uint16_t y);

 private:
  plat::SqliteDatabase db_;
  std::uint32_t iterations_;
  std::string dummy_;
};

}  // namespace tools::devserver
