/*
 * Looks for a tracer's pid in the kernel's status text for this process and reports a debugger
 * when it is not zero; if the file cannot be opened, the text is empty and the answer is false.
 */
#include "platform/Debugger.h"

#include <fstream>
#include <iterator>
#include <string>

namespace plat {

long ParseTracerPid(std::string_view status) {
  constexpr std::string_view kField = "TracerPid:";
  std::size_t at = 0;
  while ((at = status.find(kField, at)) != std::string_view::npos) {
    // Only a match at the start of a line counts.
    if (at == 0 || status[at - 1] == '\n') break;
    at += kField.size();
  }
  if (at == std::string_view::npos) return 0;
  std::size_t i = at + kField.size();
  while (i < status.size() && (status[i] == ' ' || status[i] == '\t')) ++i;
  long pid = 0;
  for (; i < status.size() && status[i] >= '0' && status[i] <= '9'; ++i) {
    pid = pid * 10 + (status[i] - '0');
    if (pid > 1L << 40) return 0;
  }
  return pid;
}

bool DebuggerAttached() {
  std::ifstream in("/proc/self/status");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseTracerPid(text) != 0;
}

}  // namespace plat
