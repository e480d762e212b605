// eon-billing: the billing test server on 127.0.0.1 until standard input ends.
//   eon-billing [--port N] [--mode answer|silent|other|close] [--other-text TEXT]
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/billing/BillingServer.h"

int main(int argc, char** argv) {
  using tools::billing::BillingServer;
  int port = 0;
  BillingServer::Mode mode = BillingServer::Mode::kAnswer;
  std::string other;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--port") {
      port = std::atoi(value.c_str());
    } else if (key == "--mode") {
      if (value == "silent")
        mode = BillingServer::Mode::kSilent;
      else if (value == "other")
        mode = BillingServer::Mode::kOtherText;
      else if (value == "close")
        mode = BillingServer::Mode::kCloseOnConnect;
      else if (value != "answer")
        return std::fprintf(stderr, "unknown mode %s\n", value.c_str()), 2;
    } else if (key == "--other-text") {
      other = value;
    } else {
      return std::fprintf(stderr, "unknown switch %s\n", key.c_str()), 2;
    }
  }
  if (port < 0 || port > 65535) return std::fprintf(stderr, "bad port\n"), 2;
  auto server = BillingServer::Start(static_cast<std::uint16_t>(port));
  if (!server) return std::fprintf(stderr, "cannot listen on port %d\n", port), 1;
  server->SetMode(mode);
  if (!other.empty()) server->SetOtherText(other);
  std::printf("listening on 127.0.0.1:%u\n", server->Port());
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
