// Comma-separated tables from plain text files, with keys found through a sorted name list.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client {

// Names with a value each, sorted byte by byte and searched by a bounded bisection
// that ends in a short linear scan.
class TNameList {
 public:
  struct Record {
    std::string name;
    std::int32_t value;
  };

  void Add(std::string_view name, std::int32_t value) { items_.push_back({std::string(name), value}); }
  void Sort();
  // The index of an equal name in the sorted list, or -1.
  int IndexOf(std::string_view name) const;
  const Record* Find(std::string_view name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const Record& At(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void Clear() { items_.clear(); }

 private:
  std::vector<Record> items_;
};

class TUserStringDb {
 public:
  // Only when the file exists; a missing or empty file leaves the tables empty, silently.
  void LoadTable(const std::string& fileName);
  void LoadFromText(const std::string& fileName, std::string_view text);

  std::string KeyAt(int index) const;
  int RecordCount() const { return static_cast<int>(lines_.size()); }
  int IndexOfKey(std::string_view key) const;

  const std::string& FileName() const { return fileName_; }
  const std::vector<std::string>& FieldNames() const { return fieldNames_; }
  // Lower-cased field names (at most 64 characters) with their index.
  const std::vector<std::pair<std::string, int>>& LowerFieldNames() const { return lowerNames_; }

 private:
  std::string fileName_;
  std::vector<std::string> lines_;
  std::vector<std::string> fieldNames_;
  std::vector<std::pair<std::string, int>> lowerNames_;
  TNameList names_;
};

}  // namespace client
