/*
 * The updater's file layer, together with its path rules, settings, arguments and process start.
 * Paths are UTF-16 inside the updater and become UTF-8 at the platform calls. A path from outside
 * is validated piece by piece, located under the client folder and checked for links before it is
 * used. Most disk work goes through Disk(), and changes are reported through Durable, so the
 * installed hooks can replace the disk, fail a write or stop after a chosen step. Broken rules
 * raise EPatchError through Check.
 */
#include "emlaunch/uPatchFiles.h"

#include <algorithm>
#include <cerrno>

#include "eon/Deploy.h"
#include "platform/CodePage.h"
#include "platform/Crypto.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/Writeback.h"

namespace emlaunch {

namespace {

// Process-wide and not locked, so hooks have to be set before other threads use the file
// functions.
TFaultHooks g_faults;

// Called after a step has changed the disk; the text names the step for the hook.
void Durable(const char* what) {
  if (g_faults.afterDurableStep) g_faults.afterDurableStep(what);
}

constexpr std::size_t MaxPathChars = 4096;
constexpr std::size_t MaxRelativeChars = 220;
constexpr std::size_t CopyChunk = 65536;

const char16_t* const ReservedFiles[] = {u"CPatch.ini",  u"Patch.ini", u"signing-private.xml",
                                         u"Publish.exe", u"patch.exe", u"s_patch.exe"};

// Windows reserves these names with any extension, so only the part before the first dot counts:
// "com1.log" gives COM1 and is refused, "com10" has five characters and passes.
bool IsDeviceStem(std::u16string_view component) {
  const std::u16string stem = UpperOrdinal(component.substr(0, component.find(u'.')));
  if (stem == u"CON" || stem == u"PRN" || stem == u"AUX" || stem == u"NUL" || stem == u"CLOCK$") return true;
  return stem.size() == 4 && (stem.starts_with(u"COM") || stem.starts_with(u"LPT")) && stem[3] >= u'0' &&
         stem[3] <= u'9';
}

void CheckComponent(std::u16string_view c) {
  // Windows drops a final dot or blank, so "a.txt." would name the same file as "a.txt" there.
  Check(!c.empty() && c != u"." && c != u".." && c.back() != u'.' && c.back() != u' ',
        "Unsafe path component");
  for (const char16_t ch : c) {
    // The colon rules out drive letters and alternate streams. The slash is missing from the list
    // because the caller splits at it.
    Check(ch >= 32 && std::u16string_view(u"\\:\"<>|?*").find(ch) == std::u16string_view::npos,
          "Unsafe filename");
  }
  for (const char16_t* reserved : ReservedFiles)
    Check(!SameNameOrdinal(c, reserved), "Reserved updater file");
  // Covers every name that starts with ".patch" in any case, the lock file ".patch.lock" among
  // them.
  Check(c.size() < 6 || !SameNameOrdinal(c.substr(0, 6), u".patch"), "Reserved updater directory");
  Check(!IsDeviceStem(c), "Windows device name");
}

TPath Join(const TPath& dir, std::u16string_view name) {
  TPath out = dir;
  // Adds a separator only if none is there, so joining an empty name gives the folder with one
  // trailing separator; LocateUnder relies on that.
  if (out.empty() || out.back() != PathDelim) out += PathDelim;
  out += name;
  return out;
}

// root + '/' + rel, with each component that exists taking its spelling on disk (the game's
// names compare ignoring case), no link anywhere on the way, within the length limit.
TPath LocateUnder(const TPath& root, std::u16string_view rel) {
  const auto located = plat::Fs::LocateGamePath(NativePath(root), NativePath(TPath(rel)), Disk());
  Check(located.has_value(), "Invalid relative path");
  const TPath full = Utf8ToUtf16(*located);
  // The first character after the root's separator. For "/g/a/b" with root "/g" this is 3, so the
  // loop checks "/g/a" and the call after it the full path. The root itself is checked by the
  // callers.
  const std::size_t start = Join(root, u"").size();
  for (std::size_t i = start; i < full.size(); ++i) {
    if (full[i] == PathDelim) RejectLinked(full.substr(0, i));
  }
  RejectLinked(full);
  // Here the limit covers the whole path with the client folder, whereas ValidateRelativePath
  // applies the same number to the relative part alone.
  Check(full.size() <= MaxRelativeChars, "Client path too long; use a shorter folder");
  return full;
}

}  // namespace

void SetFaultHooks(const TFaultHooks& hooks) { g_faults = hooks; }

// The hook's disk is not owned here and must outlive its use.
plat::FsBackend& Disk() { return g_faults.disk ? *g_faults.disk : plat::PosixFs(); }

void Check(bool condition, const std::string& message) {
  if (!condition) throw EPatchError(message);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  auto out = plat::CodePage::Utf16ToUtf8(text);
  Check(out.has_value(), "UTF8 encode");
  return *out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  if (bytes.empty()) return {};
  auto out = plat::CodePage::Utf8ToUtf16(bytes);
  Check(out.has_value(), "Invalid UTF8");
  return *out;
}

std::string NativePath(const TPath& path) { return Utf16ToUtf8(path); }

TPath CanonicalFolder(const TPath& path) {
  Check(!path.empty(), "Invalid path");
  // The length is tested after the path is made absolute, since a short relative path can grow
  // past the limit.
  const TPath full = Utf8ToUtf16(plat::Fs::Absolute(NativePath(path)));
  Check(!full.empty() && full.size() < MaxPathChars, "Invalid path");
  return full;
}

TPath ParentDir(const TPath& path) {
  const auto slash = path.find_last_of(PathDelim);
  // "/a/b" gives "/a", "/a" gives "/", and a bare name gives an empty path. The root is its own
  // parent, so code that walks upward must stop when parent and path are equal.
  if (slash == TPath::npos) return {};
  if (slash == 0) return path.substr(0, 1);  // the root keeps its separator
  return path.substr(0, slash);
}

void RejectLinked(const TPath& path) {
  // Looks only at the path given, not at the folders above it; a path that does not exist passes.
  Check(plat::Fs::Status(NativePath(path), Disk()).kind != plat::FileKind::Link,
        "Linked paths are not permitted");
}

bool FileExists(const TPath& path) {
  const auto kind = plat::Fs::Status(NativePath(path), Disk()).kind;
  // Anything present that is not a directory counts, so a link or a special file does too.
  return kind != plat::FileKind::None && kind != plat::FileKind::Directory;
}

bool DirExists(const TPath& path) {
  return plat::Fs::Status(NativePath(path), Disk()).kind == plat::FileKind::Directory;
}

void ForceDirs(const TPath& path) {
  RejectLinked(path);
  if (DirExists(path)) return;
  Check(!FileExists(path), "Expected a directory");
  const TPath parent = ParentDir(path);
  // Parents come first. The comparison ends the recursion at the root, which ParentDir returns
  // unchanged.
  if (!parent.empty() && parent != path) ForceDirs(parent);
  bool created = false;
  try {
    // A failure is not final: another process may have made the folder in the meantime, so the
    // check below decides by what is on disk. Only a folder created here is reported as a step.
    created = plat::Fs::MakeDir(NativePath(path), Disk());
  } catch (const plat::FsError&) {
  }
  Check(created || DirExists(path), "Cannot create directory: " + NativePath(path));
  if (created) Durable("create directory");
}

// ---- TWFile ----

TWFile TWFile::OpenRead(const TPath& path) {
  RejectLinked(path);
  // The native name is kept with the handle because Flush needs it to find the parent folder.
  std::string native = NativePath(path);
  plat::FileHandle handle = plat::FileHandle::OpenRead(native, Disk());
  return TWFile(std::move(handle), TMode::Read, std::move(native));
}

TWFile TWFile::Create(const TPath& path, bool createNew) {
  RejectLinked(path);
  std::string native = NativePath(path);
  plat::FileHandle handle = plat::FileHandle::Create(native, createNew, Disk());
  return TWFile(std::move(handle), TMode::Write, std::move(native));
}

TWFile TWFile::OpenWrite(const TPath& path) {
  RejectLinked(path);
  std::string native = NativePath(path);
  plat::FileHandle handle = plat::FileHandle::OpenWrite(native, Disk());
  return TWFile(std::move(handle), TMode::Write, std::move(native));
}

std::size_t TWFile::Read(std::span<std::uint8_t> buffer) {
  return handle_.Read(buffer.data(), buffer.size());
}

void TWFile::Write(std::span<const std::uint8_t> bytes) {
  // Fails as a full disk would, before any byte of this call is written.
  if (g_faults.failWrite && g_faults.failWrite()) plat::ThrowFsError(ENOSPC);
  handle_.WriteAll(bytes.data(), bytes.size());
}

std::int64_t TWFile::Seek(std::int64_t offset, int origin) { return handle_.Seek(offset, origin); }

std::int64_t TWFile::Size() const { return handle_.Size(); }

void TWFile::Flush() {
  handle_.Sync();
  // Syncing the content alone does not secure the name of a new file; its entry lives in the
  // parent folder.
  plat::Fs::SyncParentDir(native_, Disk());
}

void TWFile::FlushContent() { handle_.Sync(); }

void TWFile::StartWriteback() { plat::StartWriteback(native_); }

// ---- whole-file operations ----

void DeleteIfFile(const TPath& path) {
  // A link raises, while a missing file or a directory is left alone without an error.
  RejectLinked(path);
  if (!FileExists(path)) return;
  plat::Fs::RemoveFile(NativePath(path), Disk());
  Durable("delete file");
}

void RemoveEmptyDir(const TPath& path) {
  RejectLinked(path);
  plat::Fs::RemoveDir(NativePath(path), Disk());
  Durable("remove directory");
}

std::vector<std::uint8_t> ReadWholeFile(const TPath& path, std::int64_t limit) {
  TWFile file = TWFile::OpenRead(path);
  const std::int64_t size = file.Size();
  // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
  Check(size <= limit, "File is too large");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // One read may return less than asked for, so the loop goes on until the size measured at the
  // start is reached. Bytes appended later are not read.
  while (done < bytes.size()) {
    const std::size_t n = file.Read(std::span(bytes).subspan(done));
    Check(n > 0, "Incomplete packet");  // the file shrank under us
    done += n;
  }
  return bytes;
}

void WriteNewFile(const TPath& path, std::span<const std::uint8_t> bytes) {
  ForceDirs(ParentDir(path));
  TWFile file = TWFile::Create(path, true);
  file.Write(bytes);
  file.Flush();
  Durable("write new file");
}

void AtomicWrite(const TPath& path, std::span<const std::uint8_t> bytes) {
  RejectLinked(path);
  ForceDirs(ParentDir(path));
  // This write does not pass through TWFile::Write, so the hook has to be asked here as well.
  if (g_faults.failWrite && g_faults.failWrite()) plat::ThrowFsError(ENOSPC);
  plat::Fs::WriteFileReplacing(NativePath(path), bytes, Disk(), Durable);
}

void CopyToFile(const TPath& source, const TPath& destination, bool createNew) {
  // The source is opened first, so a missing one fails before any folder or destination file is
  // created.
  TWFile in = TWFile::OpenRead(source);
  ForceDirs(ParentDir(destination));
  TWFile out = TWFile::Create(destination, createNew);
  std::vector<std::uint8_t> chunk(CopyChunk);
  for (;;) {
    const std::size_t n = in.Read(chunk);
    if (n == 0) break;
    out.Write(std::span(chunk).first(n));
  }
  out.Flush();
  Durable("copy file");
}

void FlushFiles(const std::vector<TPath>& paths) {
  std::vector<TPath> folders;
  for (const TPath& path : paths) {
    // Opening for reading is enough to sync the content, and the handle closes at the end of the
    // statement.
    TWFile::OpenRead(path).FlushContent();
    const TPath folder = ParentDir(path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // Each folder is synced once, after all the files: three parts in one stage folder cost three
  // content syncs and one folder sync.
  for (const TPath& folder : folders) plat::Fs::SyncDir(NativePath(folder), Disk());
}

void MoveReplace(const TPath& from, const TPath& to) {
  RejectLinked(from);
  RejectLinked(to);
  plat::Fs::Rename(NativePath(from), NativePath(to), Disk());
  Durable("move replace");
}

void MoveNoReplace(const TPath& from, const TPath& to) {
  RejectLinked(from);
  RejectLinked(to);
  plat::Fs::RenameNoReplace(NativePath(from), NativePath(to), Disk());
  Durable("move");
}

void ReplaceWithBackup(const TPath& target, const TPath& replacement, const TPath& backup) {
  RejectLinked(target);
  RejectLinked(replacement);
  RejectLinked(backup);
  // Two steps are reported: "exchange" from inside the platform call, and the one below when it
  // has returned, so a hook can stop between them.
  plat::Fs::ReplaceWithBackup(
      NativePath(target), NativePath(replacement), NativePath(backup), [] { Durable("exchange"); }, Disk());
  Durable("backup previous content");
}

// ---- names ----

std::u16string UpperOrdinal(std::u16string_view text) { return plat::Fs::UpperOrdinal(text); }
std::u16string LowerOrdinal(std::u16string_view text) { return plat::Fs::LowerOrdinal(text); }

bool SameNameOrdinal(std::u16string_view a, std::u16string_view b) {
  // Names of different length never match, which also spares the case mapping.
  return a.size() == b.size() && UpperOrdinal(a) == UpperOrdinal(b);
}

TPath ResolvedLocation(const TPath& path) {
  // A resolved form that is not UTF-8 cannot be compared; the path then stands as given.
  const auto resolved = [](const TPath& p) -> std::optional<TPath> {
    const auto real = plat::Fs::RealPath(NativePath(p));
    return real ? plat::CodePage::Utf8ToUtf16(*real) : std::nullopt;
  };
  // If the path itself cannot be resolved, for instance because it does not exist yet, its parent
  // is resolved and the last name appended: with "/l" linking to "/data", "/l/new" gives
  // "/data/new".
  if (auto real = resolved(path)) return *real;
  const TPath parent = ParentDir(path);
  if (parent.empty() || parent == path) return path;
  if (auto real = resolved(parent)) {
    // Skips the separator after the parent, except when the parent is the root and already ends
    // with it: for "/a" the name starts at 1, for "/d/a" at 3.
    return Join(*real,
                std::u16string_view(path).substr(parent.size() + (parent.back() == PathDelim ? 0 : 1)));
  }
  return path;
}

bool SameLocation(const TPath& a, const TPath& b) {
  return SameNameOrdinal(ResolvedLocation(a), ResolvedLocation(b));
}

std::string NewToken() {
  std::array<std::uint8_t, 16> g{};
  plat::Crypto::RandomBytes(g);
  // Replaces the high four bits with 4, so A7 becomes 47. The next line sets the top two bits to
  // 10, so FF becomes BF. The result is 32 upper-case digits without dashes.
  g[6] = static_cast<std::uint8_t>((g[6] & 0x0F) | 0x40);  // a version 4 GUID
  g[8] = static_cast<std::uint8_t>((g[8] & 0x3F) | 0x80);
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (const auto b : g) {
    out += Hex[b >> 4];
    out += Hex[b & 15];
  }
  return out;
}

TPath ValidateRelativePath(std::string_view utf8Path) {
  const TPath path = Utf8ToUtf16(utf8Path);
  Check(!path.empty() && path.size() <= MaxRelativeChars && path.front() != u'/' && path.back() != u'/',
        "Invalid relative path");
  std::size_t start = 0;
  for (;;) {
    const auto slash = path.find(u'/', start);
    // "data/a.txt" is checked as "data" and then "a.txt". A doubled slash gives an empty
    // component, which is refused there.
    CheckComponent(
        std::u16string_view(path).substr(start, slash == TPath::npos ? TPath::npos : slash - start));
    if (slash == TPath::npos) break;
    start = slash + 1;
  }
  return path;
}

TPath ResolveClientPath(const TPath& folder, std::string_view utf8Path) {
  const TPath root = CanonicalFolder(folder);
  RejectLinked(root);
  // Validation comes before the disk is touched, so a forbidden name is refused whether or not it
  // exists.
  return LocateUnder(root, ValidateRelativePath(utf8Path));
}

TPath GameFilePath(const TPath& folder, std::u16string_view gamePath) {
  const TPath root = CanonicalFolder(folder);
  RejectLinked(root);
  // The component rules are not applied here, so unlike ResolveClientPath this can name one of the
  // updater's own files, such as CPatch.ini.
  return LocateUnder(root, gamePath);
}

TPath InternalDir(const TPath& folder, std::u16string_view name) {
  Check(name == StateDirName || name == StageDirName || name == BackupDirName, "Invalid internal directory");
  const TPath path = Join(CanonicalFolder(folder), name);
  RejectLinked(path);
  // The folder is created when absent, so the caller gets a path that exists.
  ForceDirs(path);
  return path;
}

TFolderLock AcquireFolderLock(const TPath& folder) {
  const TPath path = Join(CanonicalFolder(folder), u".patch.lock");
  RejectLinked(path);
  std::optional<plat::FileLock> lock;
  try {
    lock = plat::FileLock::TryAcquire(NativePath(path));
  } catch (const plat::FsError&) {
  }
  // A lock held elsewhere and a lock file that cannot be opened end in the same message. The
  // caller must keep the returned object for as long as it works in the folder.
  Check(lock.has_value(), "Another updater is using this client folder");
  return TFolderLock(std::move(*lock));
}

// ---- configuration, arguments, resources, processes ----

std::u16string ReadIniValue(const TPath& file, std::u16string_view section, std::u16string_view key,
                            std::u16string_view def) {
  const plat::IniFile ini(NativePath(file));
  const std::string bytes = ini.ReadString(Utf16ToUtf8(section), Utf16ToUtf8(key), Utf16ToUtf8(def));
  // A hand-edited file may hold anything; a value that is not UTF-8 simply matches nothing.
  const std::u16string value = plat::CodePage::DecodeLenient(bytes, plat::CodePage::kUtf8);
  Check(value.size() < 4095, "Configuration value too long");
  return value;
}

std::u16string ParamAt(int index) {
  if (index < 0) return {};
  std::string all;
  try {
    // Linux gives the arguments here as one block, each ended by a zero byte, and its size is not
    // known beforehand, hence the read loop.
    plat::FileHandle f = plat::FileHandle::OpenRead("/proc/self/cmdline");
    char buf[4096];
    for (std::size_t n; (n = f.Read(buf, sizeof buf)) > 0;) all.append(buf, n);
  } catch (const plat::FsError&) {
    return {};
  }
  std::size_t start = 0;
  for (int i = 0; start < all.size(); ++i) {
    const auto end = all.find('\0', start);
    // In "app\0-x\0" index 1 starts at 4 and ends at 6, giving "-x"; index 0 is the program. An
    // index past the end, or an argument that is not UTF-8, gives an empty string.
    if (i == index) {
      const auto arg = plat::CodePage::Utf8ToUtf16(std::string_view(all).substr(start, end - start));
      return arg ? *arg : std::u16string();
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

std::vector<std::uint8_t> ReadResource(std::string_view name) {
  std::string_view data;
  if (name == "TRUST_XML") {
    data = deploy::TrustXml;
  } else if (name == "APP_ID") {
    data = deploy::AppId;
  } else {
    throw EOSError("The specified resource name cannot be found in the image file.");
  }
  return {data.begin(), data.end()};
}

std::u16string QuoteArgument(std::u16string_view text) {
  // A quote inside would end the quoted piece early, and a final backslash would escape the
  // closing quote, so both are refused instead of escaped.
  Check(text.find(u'"') == std::u16string_view::npos && (text.empty() || text.back() != u'\\'),
        "Invalid command argument");
  return u"\"" + std::u16string(text) + u"\"";
}

void StartProcess(const TPath& program, std::u16string_view arguments, const TPath& workingFolder) {
  std::u16string commandLine = QuoteArgument(program);
  // The arguments are added as they are, so a caller must already have quoted any that contain
  // blanks.
  if (!arguments.empty()) commandLine += u" " + std::u16string(arguments);
  // One split of the whole line, as the started program would do it itself on Windows;
  // the first piece is the program we quoted.
  std::vector<std::string> args = plat::SplitCommandLine(Utf16ToUtf8(commandLine));
  // Spawn receives the program separately, so leaving it in the list would pass it twice.
  if (!args.empty()) args.erase(args.begin());
  std::string error;
  auto child = plat::Process::Spawn(NativePath(program), args, NativePath(workingFolder), &error);
  if (!child) throw EOSError(error);
}

}  // namespace emlaunch
