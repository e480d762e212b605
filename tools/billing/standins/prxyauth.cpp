// Stand-in for the proxy authentication module: answers the comma-separated list
// EON_STANDIN_LOOKUPUSER one call after the other (the last one repeats; calls are counted in the
// record file, so a fresh file starts the list again); records the user and whether the password
// matched EON_STANDIN_PASSWORD.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/billing/standins/StandIn.h"

extern "C" __attribute__((visibility("default"))) std::int32_t LookupUser(std::int32_t socket,
                                                                          const char* user,
                                                                          const char* password) {
  using namespace tools::billing;
  std::size_t calls = 0;
  if (const char* path = std::getenv("EON_STANDIN_LOG")) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) calls += line.rfind("LookupUser", 0) == 0;
  }
  std::vector<int> answers;
  std::stringstream list(StandInSetting("EON_STANDIN_LOOKUPUSER", "1"));
  for (std::string item; std::getline(list, item, ',');) answers.push_back(std::atoi(item.c_str()));
  const int answer = answers.empty() ? 1 : answers[std::min(calls, answers.size() - 1)];
  const bool passwordOk = std::string(password ? password : "") == StandInSetting("EON_STANDIN_PASSWORD", "");
  StandInRecord("LookupUser socket=" + std::string(socket >= 0 ? "yes" : "no") +
                " user=" + (user ? user : "") + " password=" + (passwordOk ? "ok" : "bad"));
  return answer;
}
