// Every file-system action of the updater goes through here. The rules: write only inside
// the client folder, never through a link, never under a reserved or device name, and
// always durably (create-new, flush, replace by rename, sync the directory).
//
// Paths are UTF-16 (TPath) with '/' as separator; manifest paths are UTF-8 with '/'.
// Windows device names, reserved names and case-duplicate paths are refused here too:
// the same manifest serves Windows players.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emlaunch/uPatchErrors.h"
#include "platform/Fs.h"

namespace emlaunch {

using TPath = std::u16string;
inline constexpr char16_t PathDelim = u'/';

// Raises EPatchError with the message when the condition is false.
void Check(bool condition, const std::string& message);

std::string Utf16ToUtf8(std::u16string_view text);   // "UTF8 encode" on invalid UTF-16
std::u16string Utf8ToUtf16(std::string_view bytes);  // "Invalid UTF8" on invalid UTF-8
// The native (UTF-8) form of a path for the platform layer.
std::string NativePath(const TPath& path);

TPath CanonicalFolder(const TPath& path);  // absolute, trailing '/' removed ("/" stays)
TPath ParentDir(const TPath& path);        // up to the last '/', "/" for a top-level entry
void RejectLinked(const TPath& path);      // "Linked paths are not permitted"
bool FileExists(const TPath& path);
bool DirExists(const TPath& path);
void ForceDirs(const TPath& path);

// A file stream owning one descriptor; 64-bit positions.
class TWFile {
 public:
  enum class TMode { Read, Write };
  // Existing file for reading.
  static TWFile OpenRead(const TPath& path);
  // For writing: createNew fails when the file exists, otherwise an existing file is truncated.
  static TWFile Create(const TPath& path, bool createNew);
  // For writing, created when missing, content kept (resumed downloads).
  static TWFile OpenWrite(const TPath& path);

  std::size_t Read(std::span<std::uint8_t> buffer);    // 0 at the end
  void Write(std::span<const std::uint8_t> bytes);     // every byte or raises
  std::int64_t Seek(std::int64_t offset, int origin);  // origin 0 start, 1 current, 2 end
  std::int64_t Size() const;
  void Flush();           // to the device, with the entry in its folder
  void FlushContent();    // to the device; the caller syncs the folder
  void StartWriteback();  // lets the device start on what is written, without waiting for it
  TMode Mode() const { return mode_; }

 private:
  TWFile(plat::FileHandle handle, TMode mode, std::string native)
      : handle_(std::move(handle)), mode_(mode), native_(std::move(native)) {}
  plat::FileHandle handle_;
  TMode mode_;
  std::string native_;
};

void DeleteIfFile(const TPath& path);
void RemoveEmptyDir(const TPath& path);  // fails unless it is an empty directory
std::vector<std::uint8_t> ReadWholeFile(const TPath& path, std::int64_t limit);
void WriteNewFile(const TPath& path, std::span<const std::uint8_t> bytes);
void AtomicWrite(const TPath& path, std::span<const std::uint8_t> bytes);
void CopyToFile(const TPath& source, const TPath& destination, bool createNew);
// Brings files written without a flush to the device: each file, then each folder once.
// Faster when the writer started each file's writeback (TWFile::StartWriteback) on closing it.
void FlushFiles(const std::vector<TPath>& paths);
void MoveReplace(const TPath& from, const TPath& to);
// Moves `from` to `to`, failing when `to` exists.
void MoveNoReplace(const TPath& from, const TPath& to);
// Puts `replacement` in place of `target` and moves the previous content to `backup`.
void ReplaceWithBackup(const TPath& target, const TPath& replacement, const TPath& backup);

bool SameNameOrdinal(std::u16string_view a, std::u16string_view b);
// The path with every link on the way followed, the form the system reports for a running
// program's file; a missing last component keeps its name under its resolved folder.
TPath ResolvedLocation(const TPath& path);
// Whether two paths name the same place once resolved (ignoring case, as SameNameOrdinal).
bool SameLocation(const TPath& a, const TPath& b);
std::u16string UpperOrdinal(std::u16string_view text);
std::u16string LowerOrdinal(std::u16string_view text);
std::string NewToken();  // 32 upper-case hex digits of a new random GUID

TPath ValidateRelativePath(std::string_view utf8Path);
TPath ResolveClientPath(const TPath& folder, std::string_view utf8Path);
// A fixed game file such as "Client.exe" or ".\\CPatch.ini" ('\\' or '/' separated): found
// ignoring case as the game's names are, under the same link and length rules.
TPath GameFilePath(const TPath& folder, std::u16string_view gamePath);

inline constexpr std::u16string_view StateDirName = u".patch-state";
inline constexpr std::u16string_view StageDirName = u".patch-stage";
inline constexpr std::u16string_view BackupDirName = u".patch-backup";
TPath InternalDir(const TPath& folder, std::u16string_view name);

// Held for the run; closing releases it. The lock file is never deleted.
class TFolderLock {
 public:
  explicit TFolderLock(plat::FileLock lock) : lock_(std::move(lock)) {}
  void Release() { lock_.Release(); }
  bool Held() const { return lock_.Held(); }

 private:
  plat::FileLock lock_;
};
TFolderLock AcquireFolderLock(const TPath& folder);

// One value of an INI file (Windows private-profile rules); def when absent.
std::u16string ReadIniValue(const TPath& file, std::u16string_view section, std::u16string_view key,
                            std::u16string_view def);
// Argument `index` of this process (0 is the program); empty when out of range.
std::u16string ParamAt(int index);
// The built-in data "TRUST_XML" and "APP_ID"; "Unknown resource" for any other name.
std::vector<std::uint8_t> ReadResource(std::string_view name);

std::u16string QuoteArgument(std::u16string_view text);  // "Invalid command argument"
// Starts the program with the argument text split by the Windows command-line rules, so a
// manifest gives the same arguments everywhere; does not wait.
void StartProcess(const TPath& program, std::u16string_view arguments, const TPath& workingFolder);

// Test hooks for the crash suite; never set in a shipped program. afterDurableStep runs
// after each change that has reached the disk; failWrite, when it answers yes, makes the
// next write fail as a full disk would.
// disk, when set, is the file system every operation goes through instead of the real one.
struct TFaultHooks {
  void (*afterDurableStep)(const char* what) = nullptr;
  bool (*failWrite)() = nullptr;
  plat::FsBackend* disk = nullptr;
};
void SetFaultHooks(const TFaultHooks& hooks);
// The file system the updater works on: the real disk unless a test put another beneath it.
plat::FsBackend& Disk();

}  // namespace emlaunch
