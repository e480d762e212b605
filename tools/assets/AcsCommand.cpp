// The text replacement table ("nemlaunch.acs"): written from UTF-8 "key<TAB>replacement"
// lines, inspected with the client's own reader.
#include <ostream>

#include "client/text/AnsUnit.h"
#include "client/text/strdb.h"
#include "platform/ByteIo.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

// A text fills its 200-byte block with a terminating zero to spare.
constexpr std::size_t kMaxText = client::TAnsStringClass::kTextBlock - 1;

// Pads the text with zeros to the full block and swaps the nibbles of each byte. Bytes past the
// block would be dropped without an error, so callers pass a text through Checked first.
void PutBlock(plat::ByteWriter& w, const std::string& text) {
  for (std::size_t i = 0; i < client::TAnsStringClass::kTextBlock; ++i)
    w.U8(client::SwapNibbles(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0));
}

// Returns the text unchanged or throws with the line number and the name of the column. It must
// see the text after conversion, because the limit counts code page 950 bytes and not characters.
std::string Checked(std::string text, const char* what, std::size_t lineNumber) {
  const auto where = "line " + std::to_string(lineNumber) + ": ";
  // An empty text would read back as "New Line".
  if (text.empty()) throw ToolError(where + "empty " + what);
  // The client reads a text up to its first zero byte.
  if (text.find('\0') != std::string::npos) throw ToolError(where + what + " holds a zero byte");
  // With a 200-byte block, 199 bytes pass and 200 are refused.
  if (text.size() > kMaxText)
    throw ToolError(where + what + " is " + std::to_string(text.size()) +
                    " bytes in code page 950, at most " + std::to_string(kMaxText) + " fit");
  return text;
}

int RunAcs(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2) throw ToolError("usage: acs OUT.acs IN.tsv");
  // A vector keeps the entries in input order, and a repeated key is written twice.
  std::vector<std::pair<std::string, std::string>> entries;
  const auto lines = ReadTextLines(args[1]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A skipped line still counts in i, so later messages keep the line numbers of the input.
    if (lines[i].empty()) continue;
    // Only the first tab splits the line; a further tab becomes part of the replacement.
    const auto tab = lines[i].find('\t');
    if (tab == std::string::npos)
      throw ToolError("line " + std::to_string(i + 1) + ": no tab between key and replacement");
    std::string key = Checked(Utf8ToBig5(lines[i].substr(0, tab), i + 1), "key", i + 1);
    std::string replacement = Checked(Utf8ToBig5(lines[i].substr(tab + 1), i + 1), "replacement", i + 1);
    entries.emplace_back(std::move(key), std::move(replacement));
  }
  std::vector<std::uint8_t> file;
  plat::ByteWriter w(file);
  // Eight zero bytes stand before the count; SniffAcs skips the same eight.
  w.Zeros(8);
  w.I32(static_cast<std::int32_t>(entries.size()));
  for (const auto& [key, replacement] : entries) {
    // The file holds the replacement first, the reverse of the column order in the input line.
    PutBlock(w, replacement);
    PutBlock(w, key);
  }
  WriteFileBytes(args[0], file);
  out << args[0] << ": " << entries.size() << " entries\n";
  return 0;
}

// There is no signature, so the exact size has to match the count. The count is tested for a
// negative value before the cast, which would turn it into a huge unsigned number. A table of no
// entries passes when nothing follows the count.
bool SniffAcs(std::span<const std::uint8_t> bytes, std::string_view) {
  plat::ByteReader r(bytes);
  std::int32_t count = 0;
  return r.Skip(8) && r.I32(count) && count >= 0 &&
         r.Remaining() == static_cast<std::size_t>(count) * client::TAnsStringClass::kEntrySize;
}

void PrintAcs(std::span<const std::uint8_t> bytes, std::ostream& out) {
  client::TAnsStringClass table;
  table.LoadFromBytes(bytes);
  out << table.Entries().size() << " entries (key, replacement)\n";
  for (const auto& e : table.Entries()) out << Big5ToUtf8(e.key) << "\t" << Big5ToUtf8(e.replacement) << "\n";
}

const CommandRegistrar kAcs{
    "acs", "acs OUT.acs IN.tsv      text replacement table from UTF-8 key<TAB>replacement lines", RunAcs};
const InspectRegistrar kAcsView{"text replacement table", SniffAcs, PrintAcs};

}  // namespace
}  // namespace tools::assets
