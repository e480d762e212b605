/*
 * Loads a comma-separated text into lines and finds records by key. The first kept line supplies
 * the field names and the rest are records. Their keys go into a name list whose values are record
 * positions, so the header must be removed before positions are assigned and the list sorted
 * before any lookup.
 */
#include "client/text/UserSdb.h"

#include <algorithm>

#include "client/text/GameFile.h"
#include "client/text/TextLines.h"
#include "client/text/strdb.h"

namespace client {
namespace {

// Bytes compare as unsigned, and a name that is the start of a longer one sorts first; Sort and
// IndexOf must share this order.
int Compare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

void TNameList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Record& a, const Record& b) { return Compare(a.name, b.name) < 0; });
}

int TNameList::IndexOf(std::string_view name) const {
  if (items_.empty()) return -1;
  int lo = 0, hi = Count() - 1, mid = hi / 2;
  for (int step = 0; step < 20; ++step) {
    const int c = Compare(name, items_[static_cast<std::size_t>(mid)].name);
    // lo moves only to a smaller name, so the scan below meets the first of equal names, and after
    // the stable sort that is the one added first. With 100 names the span shrinks from 99 to at
    // most 50, 25, 13, 7 and 4 before the scan.
    if (c == 0 || hi - lo <= 6) break;
    if (c < 0) {
      hi = mid;
    } else {
      lo = mid;
    }
    mid = (lo + hi) / 2;
  }
  for (int i = lo; i <= hi; ++i)
    if (Compare(name, items_[static_cast<std::size_t>(i)].name) == 0) return i;
  return -1;
}

const TNameList::Record* TNameList::Find(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[static_cast<std::size_t>(i)];
}

void TUserStringDb::LoadTable(const std::string& fileName) {
  const auto bytes = ReadGameFile(fileName);
  if (!bytes) return;
  LoadFromText(fileName, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void TUserStringDb::LoadFromText(const std::string& fileName, std::string_view text) {
  lines_.clear();
  fieldNames_.clear();
  lowerNames_.clear();
  names_.Clear();
  for (auto& l : SplitLines(text))
    if (IsTableLine(l)) lines_.push_back(std::move(l));
  if (lines_.empty()) return;
  fieldNames_ = SplitTableLine(lines_.front());
  for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
    std::string lower = fieldNames_[i].substr(0, 64);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    lowerNames_.emplace_back(std::move(lower), static_cast<int>(i));
  }
  fileName_ = fileName;
  lines_.erase(lines_.begin());
  for (std::size_t i = 0; i < lines_.size(); ++i)
    names_.Add(TableKey(lines_[i]), static_cast<std::int32_t>(i));
  names_.Sort();
}

std::string TUserStringDb::KeyAt(int index) const {
  if (index < 0 || index >= RecordCount()) return {};
  return std::string(TableKey(lines_[static_cast<std::size_t>(index)]));
}

int TUserStringDb::IndexOfKey(std::string_view key) const {
  const auto* rec = names_.Find(key);
  return rec ? rec->value : -1;
}

}  // namespace client
