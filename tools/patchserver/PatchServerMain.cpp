// eon-patchserver --root DIR --port N [--host A.B.C.D]: serves a published folder until stopped.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/patchserver/PatchServer.h"

namespace {

// The handler only sets this flag, because little else may be done inside a signal handler. main
// polls it every 100 ms and calls Stop() from its own thread, where waiting for threads is
// allowed.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
  std::fprintf(stderr, "usage: eon-patchserver --root DIR --port N [--host A.B.C.D]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tools::TPatchServerOptions options;
  bool havePort = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options come in name and value pairs, so a name standing last has no value and ends in the
    // usage text.
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--root") {
      options.root = value;
    } else if (arg == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      // The whole text must be a number: "80x" leaves end at the x and is refused. 0 passes and
      // asks for an ephemeral port, which is why havePort, not the value, records that the option
      // was given.
      if (!end || *end || port < 0 || port > 65535) return Usage();
      options.port = static_cast<std::uint16_t>(port);
      havePort = true;
    } else if (arg == "--host") {
      options.host = value;
    } else {
      return Usage();
    }
  }
  if (options.root.empty() || !havePort) return Usage();
  tools::TPatchServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "eon-patchserver: cannot listen on %s:%u\n", options.host.c_str(), options.port);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("eon-patchserver: serving %s on %s:%u\n", options.root.c_str(), options.host.c_str(),
              server.Port());
  // Output to a pipe is usually held back until a buffer fills; without the flush, a program
  // waiting for this line could wait as long as the loop below runs.
  std::fflush(stdout);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
