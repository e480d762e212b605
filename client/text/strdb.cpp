/*
 * Decodes fixed-size records into comma-separated lines and serves their fields by key and field
 * name. One record at a time is selected: SelectRecord splits its line into values_, GetField
 * reads from there and selects on demand, and CommitRecord joins the values back into the line and
 * drops the selection. A header line gives the field names, and keys_ and lines_ run in parallel
 * by record.
 */
#include "client/text/strdb.h"

#include <algorithm>

#include "client/text/GameFile.h"
#include "client/text/SafeStrToInt.h"
#include "client/text/TextNotice.h"
#include "platform/AsciiCase.h"

namespace client {
namespace {

// "이 없습니다." and "의 크기가 틀립니다." in code page 949.
constexpr char kMissingKo[] = "\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
constexpr char kBadSizeKo[] = "\xC0\xC7 \xC5\xA9\xB1\xE2\xB0\xA1 \xC6\xB2\xB8\xB3\xB4\xCF\xB4\xD9.";
constexpr int kKoreanCodePage = 949;
constexpr int kGameCodePage = 950;

}  // namespace

std::vector<std::string> SplitTableLine(std::string_view line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto comma = line.find(',', start);
    // Commas alone separate, with no quoting: "a,,b" gives three parts and an empty line one empty
    // part.
    if (comma == std::string_view::npos) {
      parts.emplace_back(line.substr(start));
      return parts;
    }
    parts.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

bool IsTableLine(std::string_view line) { return !line.empty() && line.front() != ','; }

// Without a comma find gives npos and the whole line is the key. The view points into the line and
// must not outlive it.
std::string_view TableKey(std::string_view line) { return line.substr(0, line.find(',')); }

void TStringDb::LoadTable(const std::string& fileName) {
  const auto bytes = ReadGameFile(fileName);
  if (!bytes) {
    ShowTextNotice(notices_, fileName + kMissingKo, kKoreanCodePage, "Eonmark");
    return;
  }
  LoadFromBytes(fileName, *bytes);
}

bool TStringDb::LoadFromBytes(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  // This check comes before any clearing, so a refused file leaves the loaded table as it was.
  if (bytes.size() % kSdbRecordSize != 0) {
    ShowTextNotice(notices_, fileName + kBadSizeKo, kKoreanCodePage, "Eonmark");
    return false;
  }
  // Must run while the old lines_ exist, since current_ is an index into them.
  CommitRecord();
  lines_.clear();
  fieldNames_.clear();
  keys_.clear();
  values_.clear();
  for (std::size_t at = 0; at < bytes.size(); at += kSdbRecordSize) {
    // The first byte holds the length; the cap keeps bytes[at + 1 + i] inside the record.
    const std::size_t length = std::min<std::size_t>(SwapNibbles(bytes[at]), kSdbRecordSize - 1);
    std::string line(length, '\0');
    for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char>(SwapNibbles(bytes[at + 1 + i]));
    if (IsTableLine(line)) lines_.push_back(std::move(line));
  }
  fileName_ = fileName;
  // An empty file has no header: the table simply stays empty.
  if (lines_.empty()) return true;
  fieldNames_ = SplitTableLine(lines_.front());
  values_.assign(fieldNames_.size(), std::string());
  lines_.erase(lines_.begin());
  keys_.reserve(lines_.size());
  for (const auto& l : lines_) keys_.emplace_back(TableKey(l));
  return true;
}

bool TStringDb::SelectRecord(std::string_view key) {
  CommitRecord();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] != key) continue;
    const auto parts = SplitTableLine(lines_[i]);
    // A short record reads as empty in its missing fields. With three field names, "a,b" becomes
    // a, b and an empty value, and CommitRecord writes it back as "a,b,,".
    for (std::size_t k = 0; k < values_.size(); ++k) values_[k] = k < parts.size() ? parts[k] : std::string();
    current_ = static_cast<int>(i);
    currentKey_ = std::string(key);
    return true;
  }
  return false;
}

void TStringDb::CommitRecord() {
  if (current_ >= 0) {
    std::string line;
    for (const auto& v : values_) line += v + ",";
    lines_[static_cast<std::size_t>(current_)] = std::move(line);
  }
  current_ = -1;
  currentKey_.clear();
  for (auto& v : values_) v.clear();
}

int TStringDb::FieldIndex(std::string_view fieldName) const {
  for (std::size_t i = 0; i < fieldNames_.size(); ++i)
    if (plat::SameText(fieldNames_[i], fieldName)) return static_cast<int>(i);
  return -1;
}

std::string TStringDb::GetField(std::string_view key, std::string_view fieldName) {
  if (!(current_ >= 0 && key == currentKey_) && !SelectRecord(key)) return {};
  const int at = FieldIndex(fieldName);
  if (at < 0) {
    ShowTextNotice(notices_, fileName_ + " : Field Not Found : " + std::string(fieldName), kGameCodePage);
    return {};
  }
  return values_[static_cast<std::size_t>(at)];
}

std::int32_t TStringDb::GetFieldInt(std::string_view key, std::string_view fieldName) {
  // An unknown key, an unknown field and a refused text all come out as 0.
  return SafeStrToInt(GetField(key, fieldName));
}

std::string TStringDb::KeyAt(int index) const {
  if (index < 0 || index >= RecordCount()) return {};
  return keys_[static_cast<std::size_t>(index)];
}

}  // namespace client
