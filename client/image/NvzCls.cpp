/*
 * Holds sprite libraries in memory while they are in use and turns ".nvd" tables into animation
 * records. Construction loads two fixed archives and preloads libraries of the sprite folder;
 * after that GetLib loads on demand and stamps the tick of use, and Sweep drops what has gone
 * unused. Destruction writes the names still held to Nvz.b, which the next construction reads to
 * decide what to preload. The animation half reads its files in the TAnimater constructor and
 * afterwards answers from the tables it built.
 */
#include "client/image/NvzCls.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "client/text/strdb.h"
#include "platform/Fs.h"
#include "platform/SystemMemory.h"

namespace client {

namespace {

// Changes A to Z and no other byte, so the result does not depend on the locale.
std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerAscii(std::string(a)) == LowerAscii(std::string(b));
}

bool IsFile(const std::string& aPath) {
  try {
    return plat::Fs::Status(aPath).kind == plat::FileKind::File;
  } catch (const plat::FsError&) {
    return false;  // a name the system refuses (too long and the like) is simply not there
  }
}

std::optional<std::string> ResolveSafely(const std::string& aRoot, const std::string& aGamePath) {
  try {
    return plat::Fs::ResolveGamePath(aRoot, aGamePath);
  } catch (const plat::FsError&) {
    return std::nullopt;
  }
}

// An empty optional means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& aPath) {
  std::ifstream f(aPath, std::ios::binary);
  if (!f) return std::nullopt;
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The file is opened in binary mode, so a CR LF ending may leave a CR that has to be cut here. A
// file that does not open gives no lines.
std::vector<std::string> ReadLines(const std::string& aPath) {
  std::ifstream f(aPath, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool EndsWithNvz(const std::string& aName) {
  return aName.size() >= 4 && SameTextAscii(std::string_view(aName).substr(aName.size() - 4), ".nvz");
}

// Action names that carry a digit 1-9 after a base name, and their base codes.
struct TActionFamily {
  std::string_view Base;
  std::int32_t Code;
};
// The bases lie ten apart so that a digit 1 to 9 stays inside its family: TURN1 to TURN9 are 11 to
// 19, and HIT9 is 39, clear of HIT10 at 50.
constexpr TActionFamily kFamilies[] = {{"TURNNING", 40}, {"TURN", 10}, {"MOVE", 20}, {"HIT", 30}};
constexpr std::pair<std::string_view, std::int32_t> kFixedActions[] = {
    {"DIE", 1},     {"STRUCTED", 2}, {"SEATDOWN", 3}, {"STANDUP", 4}, {"HELLO", 5},   {"HIT10", 50},
    {"HIT10R", 51}, {"HIT11", 52},   {"HIT11R", 53},  {"SHIT1", 54},  {"SHIT1R", 55}, {"SHIT2", 56},
    {"SHIT2R", 57}, {"SHIT3", 58},   {"SHIT3R", 59},  {"SHIT4", 60},  {"SHIT4R", 61}};

}  // namespace

// ---- sprite archive --------------------------------------------------------------------------

TNvzClass::TNvzClass(std::string aPath, TTickSource aClock, std::string aRoot, TMemoryQuery aAvailable,
                     const TImageLibServices& aServices)
    : Path(std::move(aPath)),
      ItemLib(aServices),
      MagicLib(aServices),
      services_(aServices),
      root_(std::move(aRoot)),
      clock_(std::move(aClock)),
      available_(aAvailable ? std::move(aAvailable) : TMemoryQuery(plat::AvailablePhysicalMemory)) {
  // Sweep measures its interval from this tick, so nothing is released until a full interval after
  // construction.
  LastSweep = clock_();
  for (auto [lib, name] : {std::pair{&ItemLib, "item.nvz"}, std::pair{&MagicLib, "newmagic.nvz"}}) {
    // A missing file still goes through the loader so that its notice names the file.
    lib->LoadFromFile(Resolve(name).value_or(root_ + "/" + name));
  }
  Preload();
}

TNvzClass::~TNvzClass() {
  const std::int64_t now = clock_();
  // Idle libraries go before the list is written, so they are not preloaded next time. The sum is
  // taken in 64 bits because a tick near the 32-bit limit would overflow.
  std::erase_if(Libraries, [now](const auto& e) { return std::int64_t{e.second->LastUse} + IdleTime < now; });
  WritePreloadList();
}

std::optional<std::string> TNvzClass::Resolve(const std::string& aGamePath) const {
  return ResolveSafely(root_, aGamePath);
}

void TNvzClass::AddLoaded(const std::string& aName, const std::string& aFile) {
  auto lib = std::make_unique<TA2ImageLib>(services_);
  lib->LoadFromFile(aFile);
  Libraries.emplace_back(aName, std::move(lib));
}

void TNvzClass::Preload() {
  if (const auto list = Resolve(Path + "Nvz.b"); list && IsFile(*list)) {
    PreloadNames = ReadLines(*list);
    for (const std::string& name : PreloadNames) {
      // Tested before each name, so the order of the list decides what is loaded when memory runs
      // short.
      if (available_() < PreloadMemoryFloor) break;
      // Preloaded entries are kept under the lower-case name and GetLib compares exactly, so a
      // caller has to ask in lower case to reach them.
      const std::string lower = LowerAscii(name);
      // A name whose file has gone (or an empty line) is not worth a notice or an entry.
      const auto file = lower.empty() ? std::nullopt : Resolve(Path + lower);
      if (file && IsFile(*file)) AddLoaded(lower, *file);
    }
    // A list that exists settles the matter even when it names nothing; the folder is scanned only
    // without one.
    return;
  }
  const auto dir = Resolve(Path);
  if (!dir) return;
  std::vector<std::string> names;
  try {
    for (const auto& e : plat::Fs::List(*dir)) {
      if (e.kind == plat::FileKind::File && EndsWithNvz(e.name)) names.push_back(e.name);
    }
  } catch (const plat::FsError&) {
    return;  // an unreadable folder preloads nothing; libraries still load on demand
  }
  std::sort(names.begin(), names.end());
  // The first file in byte order is loaded whatever its name and the memory left. The floor and
  // the skipping of names with z apply from the second on, and skipped files can still be loaded
  // through GetLib.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string lower = LowerAscii(names[i]);
    if (i > 0) {
      if (available_() < PreloadMemoryFloor) break;
      if (lower.starts_with('z')) continue;
    }
    AddLoaded(lower, *dir + "/" + names[i]);
  }
}

// Libraries owns the result. The pointer survives growth of the vector, since the entries hold the
// library by unique_ptr, but it dangles once Sweep, Clear or the destructor releases the library.
TA2ImageLib* TNvzClass::GetLib(const std::string& aName, std::int32_t aTick) {
  for (auto& [name, lib] : Libraries) {
    if (name == aName) {
      lib->LastUse = aTick;
      return lib.get();
    }
  }
  const auto file = Resolve(Path + aName);
  if (!file || !IsFile(*file)) return nullptr;
  auto lib = std::make_unique<TA2ImageLib>(services_);
  lib->LoadFromFile(*file);  // a policy error leaves here and frees the new library
  lib->LastUse = aTick;
  Libraries.emplace_back(aName, std::move(lib));
  return Libraries.back().second.get();
}

void TNvzClass::Sweep(std::int32_t aTick) {
  // With LastSweep at 1000 the first tick that gets past this is 31001.
  if (std::int64_t{aTick} <= std::int64_t{LastSweep} + SweepInterval) return;
  LastSweep = aTick;
  // Runs from the back, so an erase moves only entries that were already looked at.
  for (std::size_t i = Libraries.size(); i-- > 0;) {
    if (std::int64_t{Libraries[i].second->LastUse} + IdleTime >= aTick) continue;
    Libraries.erase(Libraries.begin() + static_cast<std::ptrdiff_t>(i));
    // The count outlives the call. From 0, the fourth release makes it 4, above the limit of 3; it
    // goes back to 0 and the remaining idle libraries wait for a later sweep.
    if (++ReleaseCount > ReleaseLimit) {
      ReleaseCount = 0;
      return;
    }
  }
}

void TNvzClass::WritePreloadList() const {
  const auto dir = Resolve(Path);
  if (!dir) return;
  const auto existing = Resolve(Path + "Nvz.b");
  // Binary mode keeps the written CR LF as it is on Windows, where text mode would add a second
  // CR.
  std::ofstream f(existing.value_or(*dir + "/Nvz.b"), std::ios::binary | std::ios::trunc);
  for (const auto& e : Libraries) f << e.first << "\r\n";
}

// ---- fixed libraries -------------------------------------------------------------------------

TEtcNvzClass::TEtcNvzClass(const std::string& aFileName, const std::string& aRoot,
                           const TImageLibServices& aServices)
    : Lib(aServices) {
  if (const auto file = ResolveSafely(aRoot, aFileName); file && IsFile(*file)) Lib.LoadFromFile(*file);
}

// ---- animation tables ------------------------------------------------------------------------

std::int32_t ActionCodeOf(std::string_view aText) {
  for (const auto& [name, code] : kFixedActions) {
    if (SameTextAscii(aText, name)) return code;
  }
  for (const auto& f : kFamilies) {
    if (SameTextAscii(aText, f.Base)) return f.Code;
    // The length test allows exactly one character after the base: MOVE3 gives 23, while MOVE0 and
    // MOVE12 match nothing and end as 0.
    if (aText.size() == f.Base.size() + 1 && SameTextAscii(aText.substr(0, f.Base.size()), f.Base) &&
        aText.back() >= '1' && aText.back() <= '9') {
      return f.Code + (aText.back() - '0');
    }
  }
  return 0;
}

std::int32_t DirectionCodeOf(std::string_view aText) {
  if (aText.size() == 4 && SameTextAscii(aText.substr(0, 3), "DR_") && aText[3] >= '0' && aText[3] <= '7') {
    return aText[3] - '0';
  }
  return 0;
}

TAnimationTable ReadAnimationTable(const std::string& aFileName, std::span<const std::uint8_t> aBytes,
                                   const TTextNoticeSink& aNotices) {
  TAnimationTable table;
  table.Name = aFileName;
  TStringDb db(aNotices);
  db.LoadFromBytes(aFileName, aBytes);
  // Sections are numbered from 1 without gaps: the first one that has no Name ends the table. An
  // unknown action skips just its own record.
  for (int k = 1; k <= 1000; ++k) {
    const std::string key = std::to_string(k);
    if (db.GetField(key, "Name").empty()) break;
    TAnimationRecord r;
    r.Action = ActionCodeOf(db.GetField(key, "Action"));
    if (r.Action == 0) continue;
    r.Direction = DirectionCodeOf(db.GetField(key, "Direction"));
    // Never more frames than the record holds, and a negative count reads as none.
    r.FrameCount = std::clamp(db.GetFieldInt(key, "Frame"), 0, MaxAnimationFrames);
    r.FrameTime = db.GetFieldInt(key, "FrameTime");
    for (int i = 0; i < r.FrameCount; ++i) {
      // Frame 0 reads AF, Apx and Apy, and frame 25 reads ZF, Zpx and Zpy, so the 26 frames use up
      // the alphabet.
      const std::string letter(1, static_cast<char>('A' + i));
      r.Frames[i] = db.GetFieldInt(key, letter + "F");
      r.FramePx[i] = db.GetFieldInt(key, letter + "px");
      r.FramePy[i] = db.GetFieldInt(key, letter + "py");
    }
    table.Records.push_back(r);
  }
  return table;
}

TAnimater::TAnimater(const std::string& aRoot, const TTextNoticeSink& aNotices) {
  for (int n = 0; n <= MaxTableNumber; ++n) {
    const std::string name = std::to_string(n) + ".nvd";
    const auto file = ResolveSafely(aRoot, name);
    // Missing numbers leave no placeholder, so a position in Tables is not the table's number;
    // GetAnimation searches by name for that reason.
    if (!file || !IsFile(*file)) continue;
    if (const auto bytes = ReadWhole(*file)) Tables.push_back(ReadAnimationTable(name, *bytes, aNotices));
  }
}

const TAnimationTable& TAnimater::GetAnimation(int aNumber) const {
  const std::string name = std::to_string(aNumber) + ".nvd";
  for (const auto& t : Tables) {
    if (t.Name == name) return t;
  }
  if (Tables.empty()) throw std::out_of_range("List index out of bounds (0)");
  // Tables were added in ascending order, so the fallback is the lowest number that was loaded.
  return Tables.front();
}

bool TAnimater::HasAction(std::int32_t aAction) const {
  if (Tables.empty()) return false;
  const auto& records = Tables.front().Records;
  return std::any_of(records.begin(), records.end(),
                     [aAction](const auto& r) { return r.Action == aAction; });
}

}  // namespace client
