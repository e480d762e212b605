// A published update and a client folder for whole runs of the updater: content files, an
// envelope signed with the development key, the in-process server, and a stand-in game
// that records how it was started.
#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "emlaunch/uPatchClient.h"
#include "emlaunch/uPatchCrypto.h"
#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "tests/emlaunch/PatchTestServer.h"
#include "tests/support/Wait.h"
#include "tools/patchserver/PublishLib.h"

namespace emtest {

// Writes its arguments and working folder to launched.txt in its working folder.
inline std::vector<std::uint8_t> FakeGame(const std::string& tag) {
  const std::string script = "#!/bin/sh\n# " + tag + "\necho \"$PWD|$*\" > launched.txt\n";
  return {script.begin(), script.end()};
}

struct Release {
  std::int64_t version = 1;
  std::map<std::string, std::vector<std::uint8_t>> files;  // manifest path -> content
  std::string launchArguments = "-windowed";
  std::string gameExecutable = "Client.exe";  // may differ from its entry's spelling in case
  std::array<std::string, 5> notices;
};

inline Release BaseRelease() {
  Release r;
  r.files["Client.exe"] = FakeGame("v1");
  r.files["emlaunch.exe"] = {'l', 'a', 'u', 'n', 'c', 'h', 'e', 'r'};
  r.files["line.nvz"] = {'[', 'l', 'i', 'n', 'e', ']'};
  r.files["data/map.nvz"] = RandomBytes(150000, 11);
  r.files["data/sprites.nvz"] = RandomBytes(90000, 12);
  return r;
}

class UpdateFixture {
 public:
  explicit UpdateFixture(const std::string& name, std::uint64_t clockFactor = 20)
      : clock_(clockFactor),
        useClock_(clock_),
        served_(name + "-server", &clock_),
        folder_(ScratchDir(name + "-client")) {
    WriteBytes(folder_ / "CPatch.ini", Text("[PATCH]\r\nCHANNEL=traditional\r\n"));
  }

  static std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

  // Signs the release and lays it out on the server; returns the envelope.
  std::vector<std::uint8_t> Publish(const Release& release, const std::string& channel = "traditional") {
    tools::TManifestFields fields;
    fields.applicationId = deploy::AppId;
    fields.channel = channel;
    fields.version = release.version;
    fields.validFrom = emlaunch::UnixNow() - 3600;
    fields.validUntil = emlaunch::UnixNow() + 86400;
    fields.gameExecutable = release.gameExecutable;
    fields.launchArguments = release.launchArguments;
    fields.notices = release.notices;
    for (const auto& [path, content] : release.files) {
      emlaunch::TEntry e = served_.AddFile(path, content);
      fields.entries.push_back({e.Path, e.Digest, e.Size, 0});
    }
    const auto envelope =
        tools::SignedEnvelope(fields, tools::ReadKeyFile(deploy_tools::ManifestPrivateKeyFile));
    served_.Publish(channel, envelope);
    return envelope;
  }

  // True when every file of the release is in the client folder with its content.
  bool Holds(const Release& release) const {
    for (const auto& [path, content] : release.files) {
      if (!fs::exists(folder_ / path) || ReadBytes(folder_ / path) != content) return false;
    }
    return true;
  }

  // Waits for the stand-in game to have written its record; empty when it never did.
  std::string WaitForLaunch(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
    const fs::path record = folder_ / "launched.txt";
    std::string line;
    eontest::WaitUntil(
        [&] {
          if (!fs::exists(record)) return false;
          const auto bytes = ReadBytes(record);
          if (bytes.empty() || bytes.back() != '\n') return false;
          line.assign(bytes.begin(), bytes.end() - 1);
          return true;
        },
        timeout);
    return line;
  }

  emlaunch::TPath Folder() const { return PathOf(folder_); }
  const fs::path& Dir() const { return folder_; }
  tools::TPatchServer& Server() { return served_.Server(); }
  int Port() const { return served_.Port(); }
  emlaunch::TEndpoint Endpoint() const { return {"127.0.0.1", served_.Port()}; }
  FastClock& Clock() { return clock_; }

 private:
  FastClock clock_;
  ScopedNetClock useClock_;
  ServedFolder served_;
  fs::path folder_;
};

}  // namespace emtest
