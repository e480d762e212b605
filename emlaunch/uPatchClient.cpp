/*
 * Runs one update from lock to launch and decides what is started at the end: the updated game,
 * the installed client when the server cannot help, or a copy of the updater. When the update
 * replaces the running updater's own file, RunUpdate starts that copy from the stage folder and
 * ends. The copy enters ApplyMode, waits for the first process to exit, installs from the same
 * stage and starts the new launcher. The session handed over is the hash of the envelope, which
 * both names the stage and lets the copy check what lies in it.
 */
#include "emlaunch/uPatchClient.h"

#include <charconv>
#include <chrono>

#include "emlaunch/uPatchCrypto.h"
#include "emlaunch/uPatchErrors.h"
#include "platform/ExecutableFile.h"
#include "platform/Process.h"

namespace emlaunch {
namespace {

TPath Child(const TPath& dir, std::u16string_view name) { return dir + PathDelim + std::u16string(name); }

// Program files come through the updater as data; a verified one may run.
void StartProgram(const TPath& program, std::u16string_view arguments, const TPath& folder) {
  plat::MarkExecutable(NativePath(program));
  StartProcess(program, arguments, folder);
}

// The entry matches "emlaunch.exe" ignoring case; its installed file carries the entry's spelling.
TPath LauncherFile(const TPath& folder, const TEntry& launcher) {
  return ResolveClientPath(folder, launcher.Path);
}

bool IsRunningUpdaterFile(const TPath& folder, const TEntry& launcher) {
  return SameLocation(ExecutablePath(), LauncherFile(folder, launcher));
}

// Copies the running updater into the stage and starts the copy to install the update.
void StartSelfUpdate(const TPath& folder, const TPath& stage, const std::string& session,
                     const std::string& channel) {
  const TPath self = ExecutablePath();
  const TPath copy = Child(stage, u"apply.exe");
  // The stage is named by the envelope's hash, so an earlier attempt at the same update may have
  // left its copy here.
  DeleteIfFile(copy);
  CopyToFile(self, copy, true);
  Check(Sha256FileHex(copy) == Sha256FileHex(self), "Installer helper integrity failure");
  // ApplyMode reads these by position, from args[1] on. Only the folder can hold spaces and needs
  // quoting; the session is hex, the process id digits and the channel a single word.
  const std::u16string arguments =
      u"--apply " + QuoteArgument(CanonicalFolder(folder)) + u" " + Utf8ToUtf16(session) + u" " +
      Utf8ToUtf16(std::to_string(plat::CurrentProcessId())) + u" " + Utf8ToUtf16(channel);
  StartProgram(copy, arguments, folder);
}

// The whole text must be one number: "12a" stops at the "a" and fails, as do empty text and a
// value too large for int.
int ParseProcessId(const std::u16string& text) {
  const std::string digits = Utf16ToUtf8(text);
  int pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  Check(ec == std::errc() && end == digits.data() + digits.size() && !digits.empty(),
        "'" + digits + "' is not a valid integer value");
  return pid;
}

}  // namespace

TPath ExecutablePath() {
  const std::string path = plat::OwnExecutablePath();
  Check(!path.empty() && path.size() < 4096, "Executable path unavailable");
  return Utf8ToUtf16(path);
}

TPath UpdaterFolder() { return ParentDir(CanonicalFolder(ExecutablePath())); }

bool RunUpdate(const TPath& folder, bool launch, const TUpdateCallbacks& callbacks,
               const TEndpoint& endpoint) {
  // Taken before the channel is chosen, because SelectChannel may already write to the ini file in
  // the folder.
  TFolderLock lock = AcquireFolderLock(folder);
  const std::string channel = SelectChannel(folder);
  std::unique_ptr<TManifest> manifest;
  try {
    manifest = PrepareUpdate(folder, endpoint.host, endpoint.port, channel, callbacks);
  } catch (const EPatchNoManifest&) {
    // A run that is not meant to launch has no use for the local client, so its caller gets the
    // error.
    if (!launch) throw;
    return StartLocalClient(folder, false, callbacks.progress);
  } catch (const EPatchNetwork& e) {
    if (!launch) throw;
    // In the window a broken transfer, or a folder without a client, shows the network message.
    if (callbacks.line && (dynamic_cast<const EPatchTransferInterrupted*>(&e) ||
                           !FileExists(GameFilePath(folder, LocalClientName)))) {
      throw;
    }
    return StartLocalClient(folder, false, callbacks.progress);
  }
  // Has to equal the hash PrepareUpdate took of the envelope, or StageDir would name a folder
  // without the downloads.
  const std::string session = Sha256Hex(manifest->Envelope);
  const TPath stage = StageDir(folder, session);
  if (NeedsInstall(folder, *manifest)) {
    RequireGameClosed(folder, *manifest);
    const TEntry* launcher = manifest->FindEntry(LauncherEntry);
    // An updater started from another place is not the file being replaced, so it goes on to the
    // ordinary install below.
    if (launcher && !IsInstalled(folder, *launcher) && IsRunningUpdaterFile(folder, *launcher)) {
      Check(launch, "Self-update requires the normal launcher");
      StartSelfUpdate(folder, stage, session, channel);
      // The copy needs this lock in ApplyMode. Cleanup is skipped on this path because the copy
      // still installs from the stage.
      lock.Release();
      return true;
    }
    InstallStaged(folder, stage, channel, {});
  } else {
    VerifyInstalled(folder, *manifest);
    // The files already match, so no transaction is needed, but the envelope is still recorded,
    // and only after the verification, as in InstallStaged.
    AtomicWrite(StatePath(folder, channel), manifest->Envelope);
  }
  Cleanup(folder);
  if (callbacks.progress) callbacks.progress("Verified", 100, 0);
  if (launch) VerifyAndLaunch(folder, *manifest);
  lock.Release();
  return true;
}

void VerifyAndLaunch(const TPath& folder, const TManifest& manifest) {
  // Both paths of RunUpdate have verified once already; this pass catches files changed since
  // then.
  VerifyInstalled(folder, manifest);
  // The signed name matches its entry ignoring case; start the file that was verified.
  const TEntry* game = manifest.FindEntry(manifest.GameExecutable);
  Check(game != nullptr, "Invalid signed game executable");
  const TPath program = ResolveClientPath(folder, game->Path);
  StartProgram(program, Utf8ToUtf16(manifest.LaunchArguments), folder);
}

// With quiet set, a missing client returns false instead of throwing; other failures still throw.
bool StartLocalClient(const TPath& folder, bool quiet, const TProgressCallback& progress) {
  // An interrupted install may have left old and new files mixed; they are settled before the
  // client starts.
  Recover(folder);
  const TPath program = GameFilePath(folder, LocalClientName);
  RejectLinked(program);
  if (!FileExists(program)) {
    if (quiet) return false;
    Check(false, "No local Client.exe found; install the complete game client first");
  }
  if (progress) progress("Starting local Client.exe", 100, 0);
  Cleanup(folder, TStageFiles::Keep);
  StartProgram(program, u"", folder);
  return true;
}

bool StartLocalClientLocked(const TPath& folder) {
  TFolderLock lock = AcquireFolderLock(folder);
  return StartLocalClient(folder, true, {});
}

void ApplyMode(const std::vector<std::u16string>& args) {
  // A missing argument reads as empty text, which the process id and session checks below reject.
  const auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : std::u16string(); };
  const TPath folder = CanonicalFolder(arg(2));
  const std::string session = Utf16ToUtf8(arg(3));
  const int pid = ParseProcessId(arg(4));
  const std::string channel = Utf16ToUtf8(arg(5));
  ValidateChannel(channel);
  Check(IsSha256Hex(session), "Invalid installer session");
  const TPath stage = StageDir(folder, session);
  const std::vector<std::uint8_t> envelope = ReadWholeFile(Child(stage, u"manifest.eup"), MaxEnvelopeBytes);
  // Proves that the staged envelope is still the one the first process accepted.
  Check(Sha256Hex(envelope) == session, "Installer session changed");
  const std::unique_ptr<TManifest> manifest = LoadManifest(envelope, channel, true);
  // The wait comes before the lock and the install, since the first process runs from the very
  // file to be replaced. Only a timeout, after 30 seconds, stops the run.
  Check(plat::WaitForProcessExit(pid, std::chrono::milliseconds(30000)) != plat::WaitResult::TimedOut,
        "Launcher is still running");
  const TEntry* launcher = manifest->FindEntry(LauncherEntry);
  {
    // The block ends the lock before the new launcher starts, because that program's own run locks
    // the same folder.
    TFolderLock lock = AcquireFolderLock(folder);
    RequireGameClosed(folder, *manifest);
    InstallStaged(folder, stage, channel, {});
    // Also guards the dereference of launcher after the block.
    Check(launcher && IsInstalled(folder, *launcher), "New launcher signature check failed");
    Cleanup(folder);
  }
  StartProgram(LauncherFile(folder, *launcher), u"", folder);
}

}  // namespace emlaunch
