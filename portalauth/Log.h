// The library's own log writer: "[date time] text" lines, written only when its level allows.
#pragma once
#include <string>
#include <string_view>

namespace portalauth {

class TLog {
 public:
  TLog(std::u16string name, std::string fileName, int level)
      : name_(std::move(name)), fileName_(std::move(fileName)), level_(level) {}
  // Appends one line at `level` when the writer's level is at least that; level 0 writes nothing.
  // Callers pass event descriptions only, never parameters (they may carry a password).
  void Add(int level, std::string_view text) const;
  int Level() const { return level_; }
  const std::u16string& Name() const { return name_; }

 private:
  std::u16string name_;
  std::string fileName_;
  int level_;
};

}  // namespace portalauth
