// The install transaction, its recovery and the clean-up after it.
#include <utility>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchCrypto.h"
#include "platform/CodePage.h"

namespace emlaunch {

namespace {

TPath Child(const TPath& dir, std::u16string_view name) { return dir + PathDelim + std::u16string(name); }

bool IsUpperToken(std::u16string_view s) {
  if (s.size() != 32) return false;
  for (const char16_t c : s) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

// Names "<name>.<token><suffix>" beside `target`: the temporary files of an install or an
// atomic write that a crash left behind.
std::vector<TPath> TempSiblings(const TPath& target, std::u16string_view suffix) {
  std::vector<TPath> out;
  const TPath dir = ParentDir(target);
  const std::u16string prefix = target.substr(dir.size() + 1) + u".";
  if (!DirExists(dir)) return out;
  for (const auto& e : plat::Fs::List(NativePath(dir), Disk())) {
    if (e.kind != plat::FileKind::File) continue;
    const auto name = plat::CodePage::Utf8ToUtf16(e.name);
    if (!name || name->size() != prefix.size() + 32 + suffix.size() || !name->starts_with(prefix) ||
        !name->ends_with(suffix) || !IsUpperToken(std::u16string_view(*name).substr(prefix.size(), 32))) {
      continue;
    }
    out.push_back(Child(dir, *name));
  }
  return out;
}

bool StateMatches(const TPath& folder, const TJournal& journal) {
  const TPath state = StatePath(folder, journal.Channel);
  if (!FileExists(state)) return false;
  std::unique_ptr<TManifest> installed;
  try {
    installed = LoadManifest(ReadWholeFile(state, MaxEnvelopeBytes), journal.Channel, false);
  } catch (const EPatchError&) {
    return false;  // an unreadable state envelope proves nothing
  }
  return Sha256Hex(installed->Body) == journal.ManifestDigest && !NeedsInstall(folder, *installed);
}

// Folders an entry needs that do not exist yet, outermost first, as manifest paths.
std::vector<std::string> MissingFolders(const TPath& folder, const TPath& target) {
  const TPath root = CanonicalFolder(folder) + PathDelim;
  std::vector<std::string> out;
  for (TPath dir = ParentDir(target); dir.size() > root.size() && !DirExists(dir); dir = ParentDir(dir)) {
    out.insert(out.begin(), NativePath(dir.substr(root.size())));
  }
  return out;
}

// A folder the install created: removed when it is still there and empty; anything the
// player put into it keeps it.
void RollBackFolder(const TPath& folder, const TManifest& manifest, const TUndo& record) {
  bool covered = false;
  for (const auto& e : manifest.Entries) {
    const std::u16string prefix = Utf8ToUtf16(record.Path) + PathDelim;
    covered = covered || SameNameOrdinal(Utf8ToUtf16(e.Path).substr(0, prefix.size()), prefix);
  }
  Check(covered, "Unknown recovery file");
  const TPath dir = ResolveClientPath(folder, record.Path);
  if (!DirExists(dir) || !plat::Fs::List(NativePath(dir), Disk()).empty()) return;
  RemoveEmptyDir(dir);
}

void RollBackRecord(const TPath& folder, const TManifest& manifest, const TPath& backup,
                    const TUndo& record) {
  if (record.NewDigest.empty()) return RollBackFolder(folder, manifest, record);
  const TEntry* entry = manifest.FindEntry(record.Path);
  Check(entry && entry->Digest == record.NewDigest, "Unknown recovery file");
  const TPath target = ResolveClientPath(folder, record.Path);
  const TPath bak = BackupFile(backup, record.Path);
  RejectLinked(bak);
  if (record.Existed) {
    Check(IsSha256Hex(record.PreviousDigest), "Original checksum missing");
    if (FileExists(bak)) {
      Check(Sha256FileHex(bak) == record.PreviousDigest, "Backup checksum mismatch");
      MoveReplace(bak, target);
    } else if (!(FileExists(target) && Sha256FileHex(target) == record.PreviousDigest)) {
      // The exchange happened but the previous content had not reached the backup yet:
      // it still lies beside the target under the install's temporary name.
      bool restored = false;
      for (const auto& temp : TempSiblings(target, u".updating")) {
        if (Sha256FileHex(temp) == record.PreviousDigest) {
          MoveReplace(temp, target);
          restored = true;
          break;
        }
      }
      Check(restored, "Original backup unavailable; recovery stopped");
    }
  } else if (FileExists(target)) {
    Check(Sha256FileHex(target) == record.NewDigest, "New file changed during recovery");
    DeleteIfFile(target);
  }
  // Copies that never got swapped in; a game file that merely looks like one is kept.
  const auto slash = record.Path.find_last_of('/');
  const std::string relDir = slash == std::string::npos ? "" : record.Path.substr(0, slash + 1);
  for (const auto& temp : TempSiblings(target, u".updating")) {
    const std::string rel = relDir + NativePath(temp.substr(temp.find_last_of(PathDelim) + 1));
    if (!manifest.FindEntry(rel)) DeleteIfFile(temp);
  }
}

}  // namespace

void InstallStaged(const TPath& folder, const TPath& stage, std::string_view channel,
                   const TFileCallback& onFile) {
  RejectLinked(stage);
  const std::vector<std::uint8_t> envelope = ReadWholeFile(Child(stage, u"manifest.eup"), MaxEnvelopeBytes);
  const auto manifest = LoadManifest(envelope, channel, true);
  Recover(folder);
  CheckVersionOrder(folder, *manifest);

  TJournal journal;
  journal.BackupIdentity = NewToken();
  journal.Channel = std::string(channel);
  journal.ManifestDigest = Sha256Hex(manifest->Body);
  const TPath backup = BackupDir(folder, journal.BackupIdentity);
  WriteNewFile(Child(backup, u"manifest.eup"), envelope);
  WriteJournal(folder, journal);

  TPath temp;
  try {
    int installed = 0;
    for (const auto& entry : manifest->Entries) {
      if (IsInstalled(folder, entry)) continue;
      const TPath part = Child(stage, Utf8ToUtf16(entry.Digest + ".part"));
      // An empty file never needs a download, so it has no part file.
      const bool fromNothing = entry.Size == 0 && !FileExists(part);
      Check(fromNothing || (FileExists(part) && Sha256FileHex(part) == entry.Digest),
            "Staged file checksum mismatch");
      TPath target = ResolveClientPath(folder, entry.Path);
      // Folders are named in the journal before they are made, so a roll-back removes them.
      const std::vector<std::string> folders = MissingFolders(folder, target);
      for (const auto& dir : folders) journal.Records.push_back(TUndo{dir, "", "", false});
      if (!folders.empty()) WriteJournal(folder, journal);
      ForceDirs(ParentDir(target));
      target = ResolveClientPath(folder, entry.Path);  // the link rules over directories just made

      TUndo record;
      record.Path = entry.Path;
      record.NewDigest = entry.Digest;
      record.Existed = FileExists(target);
      if (record.Existed) record.PreviousDigest = Sha256FileHex(target);
      journal.Records.push_back(record);
      WriteJournal(folder, journal);

      temp = target + u"." + Utf8ToUtf16(NewToken()) + u".updating";
      if (fromNothing) {
        WriteNewFile(temp, {});
      } else {
        CopyToFile(part, temp, true);
      }
      Check(Sha256FileHex(temp) == entry.Digest, "Install checksum mismatch");
      if (record.Existed) {
        // Once the exchange may have happened the temporary name can hold the previous
        // content; only Recover may decide what becomes of it.
        const TPath swapped = std::exchange(temp, TPath());
        ReplaceWithBackup(target, swapped, BackupFile(backup, entry.Path));
      } else {
        MoveNoReplace(temp, target);
        temp.clear();
      }
      ++installed;
      if (onFile) onFile(installed);
    }
    VerifyInstalled(folder, *manifest);
    AtomicWrite(StatePath(folder, channel), envelope);
    journal.Committed = true;
    WriteJournal(folder, journal);
  } catch (...) {
    try {
      if (!temp.empty()) DeleteIfFile(temp);
      Recover(folder);
    } catch (...) {
      // The journal and the backups stay for the next start; the first failure is the one to show.
    }
    throw;
  }
  for (const auto& entry : manifest->Entries) {
    try {
      DeleteIfFile(Child(stage, Utf8ToUtf16(entry.Digest + ".part")));
    } catch (...) {
    }
  }
}

void Recover(const TPath& folder) {
  if (!FileExists(JournalPath(folder))) return;
  TJournal journal = ReadJournal(folder);
  if (journal.Committed) return;
  const TPath backup = BackupDir(folder, journal.BackupIdentity);
  const auto manifest =
      LoadManifest(ReadWholeFile(Child(backup, u"manifest.eup"), MaxEnvelopeBytes), journal.Channel, false);
  Check(Sha256Hex(manifest->Body) == journal.ManifestDigest, "Recovery manifest mismatch");
  if (StateMatches(folder, journal)) {
    journal.Committed = true;
    WriteJournal(folder, journal);
    return;
  }
  for (auto it = journal.Records.rbegin(); it != journal.Records.rend(); ++it) {
    RollBackRecord(folder, *manifest, backup, *it);
  }
  DeleteIfFile(JournalPath(folder));
}

bool DeleteTree(const TPath& directory) {
  const std::string native = NativePath(directory);
  plat::FileInfo info;
  try {
    info = plat::Fs::Status(native, Disk());
  } catch (const plat::FsError&) {
    return false;
  }
  if (info.kind == plat::FileKind::None) return true;
  if (info.kind != plat::FileKind::Directory) return false;
  bool ok = true;
  std::vector<plat::DirEntry> entries;
  try {
    entries = plat::Fs::List(native, Disk());
  } catch (const plat::FsError&) {
    return false;
  }
  for (const auto& e : entries) {
    const std::string child = native + "/" + e.name;
    if (e.kind == plat::FileKind::Link) {
      ok = false;  // never followed, never removed
    } else if (e.kind == plat::FileKind::Directory) {
      const auto name = plat::CodePage::Utf8ToUtf16(child);
      ok = (name && DeleteTree(*name)) && ok;
    } else {
      try {
        plat::Fs::RemoveFile(child, Disk());
      } catch (const plat::FsError&) {
        ok = false;
      }
    }
  }
  if (!ok) return false;
  try {
    plat::Fs::RemoveDir(native, Disk());
    return true;
  } catch (const plat::FsError&) {
    return false;
  }
}

void Cleanup(const TPath& folder, TStageFiles stage) noexcept {
  try {
    const TPath root = CanonicalFolder(folder);
    const TPath stateDir = Child(root, StateDirName);
    const TPath journal = Child(stateDir, u"pending.bin");
    RejectLinked(root);
    RejectLinked(stateDir);
    RejectLinked(journal);
    if (FileExists(journal) && !ReadJournal(folder).Committed) return;  // kept for Recover
    DeleteTree(Child(root, BackupDirName));
    if (stage == TStageFiles::Remove) DeleteTree(Child(root, StageDirName));
    auto quietly = [](const TPath& path) {
      try {
        DeleteIfFile(path);
      } catch (...) {
      }
    };
    quietly(journal);
    quietly(Child(stateDir, u"last-error.log"));
    // Leftovers of atomic writes cut short by a crash.
    if (DirExists(stateDir)) {
      for (const auto& e : plat::Fs::List(NativePath(stateDir), Disk())) {
        const auto name = plat::CodePage::Utf8ToUtf16(e.name);
        if (!name || e.kind != plat::FileKind::File || !name->ends_with(u".tmp") || name->size() < 38)
          continue;
        const TPath base = Child(stateDir, name->substr(0, name->size() - 37));
        for (const auto& temp : TempSiblings(base, u".tmp")) quietly(temp);
      }
    }
    // The state folder's leading dot already hides it on this system.
  } catch (...) {
  }
}

}  // namespace emlaunch
