// Fresh folders for tests: never a fixed path, so cases of one program can run side by side.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace eontest {

// The running case's folder for artefacts: $EON_TEST_OUTPUT when set (CTest gives every case
// its own), otherwise one fresh folder per process under the system's temporary folder.
// Created on first use.
std::filesystem::path OutputDir();

// A new empty folder inside OutputDir(), removed again when the case passed (kept for a look
// when it failed).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace eontest
