// Lines about single connections and login attempts are capped per time window, so a flood of
// callers cannot flood the log as well; what was left out is counted in the next line let through.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tools::devserver {

class TDevLogLimiter {
 public:
  TDevLogLimiter(int linesPerWindow, std::uint32_t windowMs) : limit_(linesPerWindow), windowMs_(windowMs) {}

  // The text to write now (with a note of the lines left out before it), or nothing.
  std::optional<std::string> Admit(const std::string& line, std::uint64_t nowMs);
  std::uint64_t Suppressed() const { return suppressedTotal_; }

 private:
  int limit_;
  std::uint32_t windowMs_;
  std::uint64_t windowStartMs_ = 0;
  bool started_ = false;
  int inWindow_ = 0;
  std::uint64_t suppressed_ = 0;  // since the last line let through
  std::uint64_t suppressedTotal_ = 0;
};

}  // namespace tools::devserver
