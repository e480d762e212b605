// The text replacement table: fixed interface words are looked up at the moment of use and
// shown as the table's replacement when it has one ("nemlaunch.acs").
#pragma once
#include "client/text/EStreamError.h"
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client {

class TAnsStringClass {
 public:
  struct Entry {
    std::string key;
    std::string replacement;
  };
  static constexpr std::size_t kHeaderSize = 12;
  static constexpr std::size_t kEntrySize = 400;
  static constexpr std::size_t kTextBlock = 200;

  // A missing file leaves the table as it was. Throws EStreamError ("Stream read error")
  // when the file is shorter than its count; the table is then empty.
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::span<const std::uint8_t> bytes);

  // The first entry's replacement for exactly this key, else the word itself.
  std::string LookupText(std::string_view word) const;
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> firstByKey_;
};

// The process-wide table, loaded once at start-up.
TAnsStringClass& AnsStrings();
// Looks the word up in the process-wide table.
std::string LookupText(std::string_view word);

}  // namespace client
