// Comma-separated tables stored as 255-byte records with swapped nibbles (animation and
// manufacture tables). The first kept line names the fields; every other line is a record
// whose first value is its key.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/text/TextNotice.h"

namespace client {

inline constexpr int kSdbRecordSize = 255;

// Swaps the two 4-bit halves of a byte; the same swap restores it.
constexpr std::uint8_t SwapNibbles(std::uint8_t b) { return static_cast<std::uint8_t>(b << 4 | b >> 4); }

class TStringDb {
 public:
  // Notices about a missing or damaged table go to the sink (empty: stderr).
  explicit TStringDb(TTextNoticeSink aNotices = {}) : notices_(std::move(aNotices)) {}

  // Missing file or a size that is not a multiple of 255: a notice, and the table is kept.
  void LoadTable(const std::string& fileName);
  // The same from bytes already read; fileName names the table in notices.
  bool LoadFromBytes(const std::string& fileName, std::span<const std::uint8_t> bytes);

  bool SelectRecord(std::string_view key);
  // Stores the current values back into the selected record's line (memory only).
  void CommitRecord();
  // A field of a record, by name ignoring ASCII case; an unknown field name gives "" and a notice.
  std::string GetField(std::string_view key, std::string_view fieldName);
  std::int32_t GetFieldInt(std::string_view key, std::string_view fieldName);
  std::string KeyAt(int index) const;
  int RecordCount() const { return static_cast<int>(keys_.size()); }

  const std::string& FileName() const { return fileName_; }
  const std::vector<std::string>& FieldNames() const { return fieldNames_; }

 private:
  int FieldIndex(std::string_view fieldName) const;

  TTextNoticeSink notices_;
  std::string fileName_ = "noname.sdb";
  std::vector<std::string> lines_;
  std::vector<std::string> fieldNames_;
  std::vector<std::string> keys_;
  int current_ = -1;  // index of the selected record
  std::string currentKey_;
  std::vector<std::string> values_;
};

// Splits a table line at every ",".
std::vector<std::string> SplitTableLine(std::string_view line);
// Lines of a table that count: not empty and not starting with ",".
bool IsTableLine(std::string_view line);
// The key of a line: its text up to the first ",".
std::string_view TableKey(std::string_view line);

}  // namespace client
