// Both table loaders on the same bytes, then look-ups of every key and field they found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/text/TextNotice.h"
#include "client/text/UserSdb.h"
#include "client/text/strdb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  client::TStringDb db([](const client::TTextNotice&) {});
  db.LoadFromBytes("fuzz.nvd", bytes);
  for (int i = 0; i < db.RecordCount() && i < 64; ++i) {
    const std::string key = db.KeyAt(i);
    for (const auto& field : db.FieldNames()) db.GetField(key, field);
    db.GetFieldInt(key, "missing");
  }

  client::TUserStringDb user;
  user.LoadFromText("fuzz.sdb", std::string_view(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < user.RecordCount() && i < 256; ++i)
    if (user.IndexOfKey(user.KeyAt(i)) < 0) __builtin_trap();  // every key is found again
  return 0;
}
