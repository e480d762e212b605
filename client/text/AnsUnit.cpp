/*
 * Reads a table of fixed-size text pairs and answers lookups from it. Loading fills a vector in
 * file order and a map from key to position in that vector; positions stay valid when the vector
 * grows. Lookups go through the map and fall back to the word itself.
 */
#include "client/text/AnsUnit.h"

#include "client/text/GameFile.h"
#include "client/text/strdb.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

constexpr char kEmptyText[] = "New Line";

// Consumes the whole 200-byte block even when the text ends early, so the next block starts in the
// right place. An empty text becomes "New Line", for keys too.
std::string ReadBlock(plat::ByteReader& r) {
  std::uint8_t block[TAnsStringClass::kTextBlock];
  r.Bytes(block, sizeof block);
  std::string text;
  for (const std::uint8_t b : block) {
    const std::uint8_t c = SwapNibbles(b);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text.empty() ? kEmptyText : text;
}

}  // namespace

void TAnsStringClass::LoadFromFile(const std::string& fileName) {
  const auto bytes = ReadGameFile(fileName);
  if (bytes) LoadFromBytes(*bytes);
}

void TAnsStringClass::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  entries_.clear();
  firstByKey_.clear();
  plat::ByteReader r(bytes);
  std::int32_t count = 0;
  if (!r.Skip(8) || !r.I32(count)) throw EStreamError("Stream read error");
  // Dividing avoids an overflow for huge counts: 3 entries need 1200 bytes left. A negative count
  // gives an empty table.
  if (count > 0 && r.Remaining() / kEntrySize < static_cast<std::size_t>(count))
    throw EStreamError("Stream read error");
  for (std::int32_t i = 0; i < count; ++i) {
    Entry e;
    e.replacement = ReadBlock(r);
    e.key = ReadBlock(r);
    firstByKey_.emplace(e.key, entries_.size());  // keeps the first of duplicated keys
    entries_.push_back(std::move(e));
  }
}

std::string TAnsStringClass::LookupText(std::string_view word) const {
  const auto it = firstByKey_.find(std::string(word));
  return it == firstByKey_.end() ? std::string(word) : entries_[it->second].replacement;
}

TAnsStringClass& AnsStrings() {
  static TAnsStringClass table;
  return table;
}

std::string LookupText(std::string_view word) { return AnsStrings().LookupText(word); }

}  // namespace client
