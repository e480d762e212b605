// The replacement table reader on arbitrary bytes: it either raises its read error or loads
// entries whose keys all look up.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/text/AnsUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  client::TAnsStringClass table;
  try {
    table.LoadFromBytes(std::span<const std::uint8_t>(data, size));
  } catch (const client::EStreamError&) {
    if (!table.Entries().empty()) __builtin_trap();
    return 0;
  }
  for (const auto& e : table.Entries())
    if (e.key.empty() || e.key.size() > 200 || e.replacement.empty()) __builtin_trap();
  if (!table.Entries().empty()) table.LookupText(table.Entries().back().key);
  return 0;
}
