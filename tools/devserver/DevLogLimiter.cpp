/*
 * Admits log lines up to a limit per window, which opens with the first line after the last one
 * ran out; the count of dropped lines carries over into later windows.
 */
#include "tools/devserver/DevLogLimiter.h"

namespace tools::devserver {

std::optional<std::string> TDevLogLimiter::Admit(const std::string& line, std::uint64_t nowMs) {
  if (!started_ || nowMs - windowStartMs_ >= windowMs_) {
    started_ = true;
    windowStartMs_ = nowMs;
    inWindow_ = 0;
  }
  if (inWindow_ >= limit_) {
    ++suppressed_;
    ++suppressedTotal_;
    return std::nullopt;
  }
  ++inWindow_;
  if (suppressed_ == 0) return line;
  std::string out = "(" + std::to_string(suppressed_) + " connection lines left out) " + line;
  suppressed_ = 0;
  return out;
}

}  // namespace tools::devserver
