// Helpers for the updater tests: throw-away client folders, files, and manifests signed with
// the development manifest key of this build.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchCrypto.h"
#include "emlaunch/uPatchFiles.h"
#include "emlaunch/uPatchManifest.h"
#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "tools/patchserver/PublishLib.h"

namespace emtest {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const fs::path& p, std::string_view content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "eon-em-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  emlaunch::TPath U() const { return emlaunch::Utf8ToUtf16(path_.string()); }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

inline emlaunch::TPath U(const fs::path& p) { return emlaunch::Utf8ToUtf16(p.string()); }

inline std::string DigestOf(std::string_view content) {
  return emlaunch::Sha256Hex(
      std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

inline tools::TPublishEntry EntryFor(const std::string& path, std::string_view content,
                                     std::uint8_t flags = 0) {
  return {path, DigestOf(content), static_cast<std::int64_t>(content.size()), flags};
}

inline const std::string& DevKey() {
  static const std::string pem = tools::ReadKeyFile(deploy_tools::ManifestPrivateKeyFile);
  return pem;
}

// Fields of a manifest every rule accepts, for the given files (path -> content); the
// updater, the game and line.nvz are added when missing.
inline std::map<std::string, std::string> Complete(std::map<std::string, std::string> files) {
  files.try_emplace("emlaunch.exe", "launcher");
  files.try_emplace("Client.exe", "game");
  files.try_emplace("line.nvz", "lines");
  return files;
}

inline tools::TManifestFields ValidFields(std::map<std::string, std::string> files, std::int64_t version = 1,
                                          const std::string& channel = "traditional") {
  files = Complete(std::move(files));
  tools::TManifestFields f;
  f.applicationId = deploy::AppId;
  f.channel = channel;
  f.version = version;
  f.validFrom = emlaunch::UnixNow() - 60;
  f.validUntil = emlaunch::UnixNow() + 86400;
  for (const auto& [path, content] : files) f.entries.push_back(EntryFor(path, content));
  return f;
}

inline std::vector<std::uint8_t> Sign(const tools::TManifestFields& f) {
  return tools::SignedEnvelope(f, DevKey());
}

// The message of the EPatchError `f` raises; "" when it raises nothing.
inline std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const emlaunch::EPatchError& e) {
    return e.what();
  }
  return "";
}

// Every regular file of a client folder (path -> content), the updater's own
// internal entries left out; links are recorded as "->target".
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), folder).string();
    if (rel.starts_with(".patch")) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) {
      out[rel] = "->" + fs::read_symlink(it->path()).string();
    } else if (it->is_regular_file()) {
      out[rel] = ReadText(it->path());
    }
  }
  return out;
}

// Snapshot with every folder as well, recorded as "<folder>/" -> "<folder>", so a folder
// left behind shows.
inline std::map<std::string, std::string> SnapshotWithFolders(const fs::path& folder) {
  std::map<std::string, std::string> out = Snapshot(folder);
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), folder).string();
    if (rel.starts_with(".patch")) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory() && !it->is_symlink()) out[rel + "/"] = "<folder>";
  }
  return out;
}

// The files with the folders they lie in, as SnapshotWithFolders shows them.
inline std::map<std::string, std::string> WithFolders(std::map<std::string, std::string> files) {
  std::vector<std::string> dirs;
  for (const auto& [path, content] : files) {
    for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      dirs.push_back(path.substr(0, slash + 1));
  }
  for (const auto& d : dirs) files[d] = "<folder>";
  return files;
}

// Stages an envelope the way a finished download leaves it: manifest.eup and one part
// file per distinct digest. Returns the stage folder.
inline emlaunch::TPath StageUpdate(const fs::path& folder, const std::vector<std::uint8_t>& envelope,
                                   const std::map<std::string, std::string>& files) {
  const emlaunch::TPath stage = emlaunch::StageDir(U(folder), emlaunch::Sha256Hex(envelope));
  const fs::path native = emlaunch::NativePath(stage);
  WriteText(native / "manifest.eup", std::string(envelope.begin(), envelope.end()));
  for (const auto& [path, content] : files) WriteText(native / (DigestOf(content) + ".part"), content);
  return stage;
}

}  // namespace emtest
