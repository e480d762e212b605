// Whether a debugger (any ptrace tracer) is attached to this process.
#pragma once
#include <string_view>

namespace plat {

bool DebuggerAttached();
// The TracerPid field of a /proc/<pid>/status text; 0 when absent or unreadable.
long ParseTracerPid(std::string_view status);

}  // namespace plat
