/*
 * Decides where the updater keeps its stage, backup, state and journal files inside the client
 * folder, stores and reads the recovery journal, and checks whether an install may go ahead. Text
 * that becomes part of a path is validated or hashed first. The journal has no field names:
 * EncodeJournal and DecodeJournal agree by order alone and must change together. The install
 * checks compare the new manifest with the one saved for its channel, look for entries not yet
 * installed and search the running processes for the game. A broken rule raises through Check.
 */
#include "emlaunch/uPatchApply.h"

#include "emlaunch/uPatchCrypto.h"
#include "platform/CodePage.h"
#include "platform/Process.h"

namespace emlaunch {

namespace {

TPath Child(const TPath& dir, std::u16string_view name) { return dir + PathDelim + std::u16string(name); }

// The identity becomes a folder name, so only 32 hex digits of either case pass; that rules out
// separators and dots.
bool IsBackupIdentity(std::string_view id) {
  if (id.size() != 32) return false;
  for (const char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::u16string FileNamePart(const TPath& path) {
  const auto slash = path.find_last_of(PathDelim);
  return slash == TPath::npos ? path : path.substr(slash + 1);
}

}  // namespace

TPath StageDir(const TPath& folder, std::string_view sessionIdentity) {
  Check(IsSha256Hex(sessionIdentity) && CanonicalFolder(folder).size() <= MaxStageFolderChars,
        "Invalid update session or client path too long");
  // Only the first 16 characters name the folder, which keeps the path short; sessions that agree
  // in those 16 share a folder.
  const TPath dir = Child(InternalDir(folder, StageDirName), Utf8ToUtf16(sessionIdentity.substr(0, 16)));
  // The link check comes before ForceDirs so that nothing is created behind a link it rejects.
  RejectLinked(dir);
  ForceDirs(dir);
  return dir;
}

TPath BackupDir(const TPath& folder, std::string_view backupIdentity) {
  Check(IsBackupIdentity(backupIdentity), "Invalid backup identity");
  const TPath dir = Child(InternalDir(folder, BackupDirName), Utf8ToUtf16(backupIdentity));
  RejectLinked(dir);
  ForceDirs(dir);
  return dir;
}

TPath BackupFile(const TPath& backupDir, std::string_view entryPath) {
  ValidateRelativePath(entryPath);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(entryPath.data()),
                                            entryPath.size());
  // Hashing the entry path gives a flat name of 68 characters however deep the entry lies, and the
  // same path always leads back to the same backup. Spelling counts: a change of case gives
  // another name.
  return Child(backupDir, Utf8ToUtf16(Sha256Hex(bytes) + ".bak"));
}

TPath StatePath(const TPath& folder, std::string_view channel) {
  ValidateChannel(channel);
  return Child(InternalDir(folder, StateDirName), Utf8ToUtf16(std::string(channel) + ".eup"));
}

TPath JournalPath(const TPath& folder) { return Child(InternalDir(folder, StateDirName), u"pending.bin"); }

// ---- journal ----

std::vector<std::uint8_t> EncodeJournal(const TJournal& journal) {
  TWriter w;
  // JournalMagic must stay eight bytes long, since DecodeJournal reads exactly eight.
  w.WriteBytes(JournalMagic);
  w.WriteText(journal.BackupIdentity);
  w.WriteText(journal.Channel);
  w.WriteText(journal.ManifestDigest);
  w.WriteU8(journal.Committed ? 1 : 0);
  w.WriteU32(static_cast<std::uint32_t>(journal.Records.size()));
  for (const auto& r : journal.Records) {
    w.WriteText(r.Path);
    w.WriteText(r.NewDigest);
    w.WriteText(r.PreviousDigest);
    w.WriteU8(r.Existed ? 1 : 0);
  }
  return w.Take();
}

TJournal DecodeJournal(std::span<const std::uint8_t> bytes) {
  TReader r(bytes);
  const auto magic = r.ReadBytes(8);
  Check(std::string_view(reinterpret_cast<const char*>(magic.data()), magic.size()) == JournalMagic,
        "Invalid recovery journal");
  TJournal j;
  j.BackupIdentity = r.ReadText();
  j.Channel = r.ReadText();
  ValidateChannel(j.Channel);
  j.ManifestDigest = r.ReadText();
  const std::uint8_t committed = r.ReadU8();
  // Flags other than 0 and 1 are refused, so damaged data is not taken for a valid state.
  Check(committed <= 1, "Invalid recovery state");
  j.Committed = committed == 1;
  const std::uint32_t count = r.ReadU32();
  // The count is limited before the loop, so a damaged one cannot make the record list grow
  // without bound.
  Check(count <= MaxEntries, "Invalid recovery count");
  for (std::uint32_t i = 0; i < count; ++i) {
    TUndo u;
    u.Path = r.ReadText();
    u.NewDigest = r.ReadText();
    u.PreviousDigest = r.ReadText();
    const std::uint8_t existed = r.ReadU8();
    Check(existed <= 1, "Invalid recovery flags");
    u.Existed = existed == 1;
    j.Records.push_back(std::move(u));
  }
  // Bytes left over after the last record make the journal invalid.
  r.ExpectEnd();
  return j;
}

void WriteJournal(const TPath& folder, const TJournal& journal) {
  AtomicWrite(JournalPath(folder), EncodeJournal(journal));
}

TJournal ReadJournal(const TPath& folder) {
  return DecodeJournal(ReadWholeFile(JournalPath(folder), MaxJournalBytes));
}

// ---- checks before an install ----

void CheckVersionOrder(const TPath& folder, const TManifest& manifest) {
  const TPath state = StatePath(folder, manifest.Channel);
  RejectLinked(state);
  // Without a state file there is no earlier version on this channel to compare with, so any
  // version passes.
  if (!FileExists(state)) return;
  const auto installed = LoadManifest(ReadWholeFile(state, MaxEnvelopeBytes), manifest.Channel, false);
  Check(manifest.Version >= installed->Version, "Older update version rejected");
  // With version 7 installed, 6 is rejected and 8 passes; 7 passes only if the manifest bodies
  // have equal digests, so the same release can be run again.
  if (manifest.Version == installed->Version) {
    Check(Sha256Hex(manifest.Body) == Sha256Hex(installed->Body), "Same version has different contents");
  }
}

bool NeedsInstall(const TPath& folder, const TManifest& manifest) {
  for (const auto& e : manifest.Entries) {
    // One entry that is not installed is enough; a manifest without entries needs no install.
    if (!IsInstalled(folder, e)) return true;
  }
  return false;
}

bool IsGameRunning(const TPath& folder, const TManifest& manifest) {
  const TPath full = CanonicalFolder(ResolveClientPath(folder, manifest.GameExecutable));
  const std::u16string name = FileNamePart(full);
  const std::vector<int> pids = plat::RunningProcessIds();
  // At least this process must be running, so an empty list means the query failed. Stopping here
  // avoids reporting the game as closed without knowing.
  Check(!pids.empty(), "Cannot inspect running game");
  for (const int pid : pids) {
    // Processes we may not look into (other users') cannot be told apart; they are skipped.
    std::optional<std::string> exe = plat::ExecutablePathOf(pid);
    if (!exe) continue;
    // A program whose file was replaced while it runs still runs from this folder.
    constexpr std::string_view Deleted = " (deleted)";
    if (exe->ends_with(Deleted)) exe->resize(exe->size() - Deleted.size());
    // Our game's path is UTF-8; one that is not cannot be it.
    const auto path = plat::CodePage::Utf8ToUtf16(*exe);
    if (!path) continue;
    // Comparing file names first spares SameLocation for unrelated programs. Both tests must hold,
    // so a copy of the game in another folder does not block the update.
    if (!SameNameOrdinal(FileNamePart(*path), name)) continue;
    // Both resolved: a folder reached through a linked parent is still this folder.
    if (SameLocation(*path, full)) return true;
  }
  return false;
}

void RequireGameClosed(const TPath& folder, const TManifest& manifest) {
  // The answer holds only for the moment of the call; the game can still be started afterwards.
  Check(!IsGameRunning(folder, manifest), "Close the game before updating");
}

}  // namespace emlaunch
