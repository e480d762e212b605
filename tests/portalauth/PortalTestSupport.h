// Shared helpers of the portal tests: a scratch folder per test, waiting, stand-in settings.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/TcpServerSocket.h"
#include "tests/support/Wait.h"
#include "tools/billing/BillingServer.h"

namespace portaltest {

// Waits until `done` holds, for up to `ms` of real time.
inline bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  return eontest::WaitUntil(done, std::chrono::milliseconds(ms));
}

// A fresh folder under the test's output folder, made the current directory (the library reads
// "param.dat" from there); the previous directory comes back at the end.
class ScratchDir {
 public:
  ScratchDir() : previous_(std::filesystem::current_path()) {
    const char* out = std::getenv("EON_TEST_OUTPUT");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() { std::filesystem::current_path(previous_); }
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(path_ / file, std::ios::binary) << text;
  }
  std::vector<std::string> Lines(const std::string& file) const {
    std::ifstream in(path_ / file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Sets the stand-in modules' answers for one test and clears them afterwards.
class StandInSettings {
 public:
  explicit StandInSettings(const ScratchDir& dir) : log_((dir.Path() / "standin.log").string()) {
    Set("EON_STANDIN_LOG", log_);
  }
  ~StandInSettings() {
    for (const auto& n : names_) ::unsetenv(n.c_str());
  }
  void Set(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
    names_.push_back(name);
  }
  std::vector<std::string> Log() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  std::string log_;
  std::vector<std::string> names_;
};

// Two neighbouring loopback ports: the first refuses connections, the second has a billing server.
struct PortPair {
  std::unique_ptr<plat::TcpServerSocket> refusing;
  std::unique_ptr<tools::billing::BillingServer> server;
};
inline PortPair RefusingPortBeforeServer() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    auto server = tools::billing::BillingServer::Start();
    if (!server || server->Port() < 2) continue;
    auto refusing = plat::TcpServerSocket::Bind(static_cast<std::uint16_t>(server->Port() - 1), false);
    if (refusing) return {std::move(refusing), std::move(server)};
  }
  return {};
}

inline std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace portaltest
