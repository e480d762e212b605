// The install half of the updater: an update is applied as a transaction on the client
// folder. Downloads wait in the stage folder; each replacement is named in the journal
// before it happens and keeps the previous content in the backup folder; only when every
// file verifies is the update recorded and the journal committed. Recover, run before every
// step, either finishes the bookkeeping of an install that had completed or restores the
// previous content of every file the install changed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "emlaunch/uPatchFiles.h"
#include "emlaunch/uPatchManifest.h"

namespace emlaunch {

// Callbacks of a run; each may be empty. Texts are UTF-8.
using TProgressCallback = std::function<void(const std::string& name, int percent, std::int64_t bytes)>;
using TNoticeCallback = std::function<void(int index, const std::string& text)>;
using TLineCallback = std::function<void(const std::string& text)>;
using TFilePercentCallback = std::function<void(int percent)>;
using TFileCallback = std::function<void(int installed)>;

struct TUpdateCallbacks {
  TProgressCallback progress;
  TNoticeCallback notice;
  TLineCallback line;
  TFilePercentCallback filePercent;
};

inline constexpr std::uint32_t MaxJournalBytes = 16777216;
inline constexpr std::string_view JournalMagic = "E1JNL003";
inline constexpr std::size_t MaxStageFolderChars = 120;

TPath StageDir(const TPath& folder, std::string_view sessionIdentity);
TPath BackupDir(const TPath& folder, std::string_view backupIdentity);
TPath BackupFile(const TPath& backupDir, std::string_view entryPath);
TPath StatePath(const TPath& folder, std::string_view channel);
TPath JournalPath(const TPath& folder);

struct TUndo {
  std::string Path;            // as in the manifest
  std::string NewDigest;       // content being installed
  std::string PreviousDigest;  // empty when no file existed
  bool Existed = false;
};

struct TJournal {
  std::string BackupIdentity;
  std::string Channel;
  std::string ManifestDigest;  // Sha256Hex of the manifest body being installed
  bool Committed = false;
  std::vector<TUndo> Records;  // in the order the changes were made
};

std::vector<std::uint8_t> EncodeJournal(const TJournal& journal);
TJournal DecodeJournal(std::span<const std::uint8_t> bytes);
void WriteJournal(const TPath& folder, const TJournal& journal);
TJournal ReadJournal(const TPath& folder);

void CheckVersionOrder(const TPath& folder, const TManifest& manifest);
// Recover, fetch and accept the channel's envelope, stage it and download what is missing.
std::unique_ptr<TManifest> PrepareUpdate(const TPath& folder, const std::string& host, int port,
                                         std::string_view channel, const TUpdateCallbacks& callbacks);
bool NeedsInstall(const TPath& folder, const TManifest& manifest);
bool IsGameRunning(const TPath& folder, const TManifest& manifest);
void RequireGameClosed(const TPath& folder, const TManifest& manifest);
void InstallStaged(const TPath& folder, const TPath& stage, std::string_view channel,
                   const TFileCallback& onFile);
void Recover(const TPath& folder);
bool DeleteTree(const TPath& directory);
// Keep: the stage folder stays (a run that ends without installing keeps its part files
// for the next run of the same update).
enum class TStageFiles { Remove, Keep };
void Cleanup(const TPath& folder, TStageFiles stage = TStageFiles::Remove) noexcept;

}  // namespace emlaunch
