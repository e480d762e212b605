// Animation tables (".nvd"): written from a plain text with one record a line,
//   ACTION DIRECTION FRAMETIME FRAME:PX:PY ...     e.g.  MOVE DR_2 5 12:-26:0 13:-21:0
// (DIRECTION as 0-7 or DR_0-DR_7; "#" starts a comment line), and the inspect view that
// reads a table the way the client does and prints its records.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <sstream>

#include "client/image/NvzCls.h"
#include "client/text/strdb.h"
#include "tools/assets/FigureWriters.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

// The check on used is what refuses trailing text: for "12x" stoi returns 12 but has used only 2
// of 3 characters. Text with no number and values too large for an int make stoi throw, and both
// end in the same ToolError below the catch.
int Integer(const std::string& text, const std::string& where, const char* what) {
  try {
    std::size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  throw ToolError(where + ": " + what + " \"" + text + "\" is not a whole number");
}

// The prefix is cut only from a word of exactly four characters, in either case: "dr_5" becomes
// "5", while "DR_12" stays whole and is refused by Integer as not a number. "DR_9" gets through
// Integer and fails the range check.
int Direction(const std::string& text, const std::string& where) {
  std::string digits = text;
  if (text.size() == 4 && (text[0] == 'D' || text[0] == 'd') && (text[1] == 'R' || text[1] == 'r') &&
      text[2] == '_')
    digits = text.substr(3);
  const int d = Integer(digits, where, "direction");
  if (d < 0 || d > 7) throw ToolError(where + ": direction " + text + " is not 0-7 or DR_0-DR_7");
  return d;
}

TNvdFrame Frame(const std::string& text, const std::string& where) {
  // Without a first colon the second search starts at npos and finds nothing either, so both tests
  // below hold. In "12:-26:0" the colons are at 2 and 6, giving "12", "-26" and "0". A third colon
  // would stay in the last piece, where Integer refuses it.
  const auto a = text.find(':'), b = text.find(':', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos)
    throw ToolError(where + ": frame \"" + text + "\" is not FRAME:PX:PY");
  return {Integer(text.substr(0, a), where, "frame"),
          Integer(text.substr(a + 1, b - a - 1), where, "x offset"),
          Integer(text.substr(b + 1), where, "y offset")};
}

int RunNvd(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2) throw ToolError("usage: nvd OUT.nvd IN.txt");
  const auto lines = ReadTextLines(args[1]);
  std::vector<TNvdRecord> records;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::istringstream words(lines[n]);
    // Splitting on white space lets tabs and runs of spaces separate words, and a blank line
    // yields no words at all.
    std::vector<std::string> w{std::istream_iterator<std::string>(words),
                               std::istream_iterator<std::string>()};
    if (w.empty() || w[0].starts_with("#")) continue;
    const std::string where = args[1] + " line " + std::to_string(n + 1);
    // Four words is the least a record can have, so every record that passes has at least one
    // frame.
    if (w.size() < 4) throw ToolError(where + ": expected ACTION DIRECTION FRAMETIME FRAME:PX:PY...");
    if (client::ActionCodeOf(w[0]) == 0) throw ToolError(where + ": no action is called \"" + w[0] + "\"");
    // Braced values are evaluated from left to right, so a bad direction is reported before a bad
    // frame time.
    TNvdRecord r{w[0], Direction(w[1], where), Integer(w[2], where, "frame time"), {}};
    for (std::size_t i = 3; i < w.size(); ++i) r.frames.push_back(Frame(w[i], where));
    if (r.frames.size() > client::MaxAnimationFrames)
      throw ToolError(where + ": " + std::to_string(r.frames.size()) + " frames, a record holds at most 26");
    records.push_back(std::move(r));
  }
  if (records.empty()) throw ToolError(args[1] + ": no records");
  // The encoder is given only the records, so the name of the text file is put in front of its
  // message here.
  try {
    WriteFileBytes(args[0], EncodeAnimationTable(records));
  } catch (const ToolError& e) {
    throw ToolError(args[1] + ": " + e.what());
  }
  out << args[0] << ": " << records.size() << " animation records\n";
  return 0;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 may be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An ".nvd" record file whose field line names what an animation record needs; other record
// tables (manufacture lists and the like) are left to the plain record view.
bool SniffNvd(std::span<const std::uint8_t> bytes, std::string_view path) {
  if (path.size() < 4 || Lower(path.substr(path.size() - 4)) != ".nvd") return false;
  if (bytes.empty() || bytes.size() % client::kSdbRecordSize != 0) return false;
  // The first record holds the field line: byte 0 is its length and the text follows, each byte
  // passed through SwapNibbles. The length must stay below the record size so that the last byte
  // read, at index line.size(), still lies in that record.
  std::string line(client::SwapNibbles(bytes[0]), '\0');
  if (line.size() >= client::kSdbRecordSize) return false;
  for (std::size_t k = 0; k < line.size(); ++k)
    line[k] = static_cast<char>(client::SwapNibbles(bytes[1 + k]));
  const auto fields = client::SplitTableLine(Lower(line));
  for (const char* need : {"name", "action", "direction", "frame", "frametime"})
    if (std::find(fields.begin(), fields.end(), need) == fields.end()) return false;
  return true;
}

void PrintNvd(std::span<const std::uint8_t> bytes, std::ostream& out) {
  // Notices arrive while the table is being read, before anything is printed, so they are kept and
  // listed after the records.
  std::vector<std::string> notices;
  const auto table = client::ReadAnimationTable(
      "table", bytes, [&](const client::TTextNotice& n) { notices.push_back(Big5ToUtf8(n.text)); });
  out << table.Records.size() << " animation records\n";
  for (const auto& r : table.Records) {
    out << "action " << r.Action << " DR_" << r.Direction << " time " << r.FrameTime << ":";
    for (int i = 0; i < r.FrameCount; ++i)
      out << " " << r.Frames[i] << "(" << r.FramePx[i] << "," << r.FramePy[i] << ")";
    out << "\n";
  }
  for (const auto& n : notices) out << "notice: " << n << "\n";
}

const CommandRegistrar kNvd{
    "nvd", "nvd OUT.nvd IN.txt      animation table from lines \"ACTION DR_n TIME F:PX:PY...\"", RunNvd};
// Before the plain record table view, which would also claim these files.
const InspectRegistrar kNvdView{"animation table", SniffNvd, PrintNvd, 800};

}  // namespace
}  // namespace tools::assets
