// The download step of a run: nothing in the client folder changes while the network is used.
#include <unordered_set>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchCrypto.h"
#include "emlaunch/uPatchDownload.h"
#include "emlaunch/uPatchNet.h"

namespace emlaunch {

std::unique_ptr<TManifest> PrepareUpdate(const TPath& folder, const std::string& host, int port,
                                         std::string_view channel, const TUpdateCallbacks& callbacks) {
  Recover(folder);
  const std::vector<std::uint8_t> envelope = RequestManifest(host, port, std::string(channel));
  auto manifest = LoadManifest(envelope, channel, true);
  CheckVersionOrder(folder, *manifest);
  if (callbacks.notice) {
    for (int i = 0; i < 5; ++i) callbacks.notice(i, manifest->Notices[static_cast<std::size_t>(i)]);
  }
  if (callbacks.line) callbacks.line("Connected");
  const TPath stage = StageDir(folder, Sha256Hex(envelope));
  AtomicWrite(stage + PathDelim + u"manifest.eup", envelope);
  TDownloadBatch batch(host, port, stage, callbacks.progress, callbacks.line, callbacks.filePercent);
  std::unordered_set<std::string> scheduled;
  for (const auto& entry : manifest->Entries) {
    if (callbacks.progress) callbacks.progress(entry.Path, 0, 0);
    // Entries of equal content share one part file.
    if (!IsInstalled(folder, entry) && scheduled.insert(entry.Digest).second) batch.AddJob(entry);
  }
  batch.RunBatch();
  return manifest;
}

}  // namespace emlaunch
