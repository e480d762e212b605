// Puts a power-cut disk beneath the updater for a scope.
#pragma once
#include <filesystem>

#include "emlaunch/uPatchFiles.h"
#include "tests/emlaunch/powercut/PowerCutDisk.h"

namespace emtest {

// The restart after a cut runs on a disk that never fails: the same code, without waiting
// for real flushes that prove nothing here.
class RestartDisk {
 public:
  explicit RestartDisk(const std::filesystem::path& folder) : disk_(folder.string()) {
    emlaunch::SetFaultHooks({nullptr, nullptr, &disk_});
  }
  ~RestartDisk() { emlaunch::SetFaultHooks({}); }
  RestartDisk(const RestartDisk&) = delete;
  RestartDisk& operator=(const RestartDisk&) = delete;

 private:
  PowerCutDisk disk_;
};

}  // namespace emtest
