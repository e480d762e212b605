// Record tables (".nvd", ".sdb" records): 255-byte records, a length byte and one line of
// code page 950 text each, every byte nibble-swapped.
#include <ostream>

#include "client/text/strdb.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

constexpr std::size_t kRecord = client::kSdbRecordSize;
// The length byte takes one of the record's bytes, which leaves 254 for text.
constexpr std::size_t kMaxLine = kRecord - 1;

// Lines are converted first and measured in code page 950 bytes, since their UTF-8 length differs.
// The output is written after the last line has passed, so a bad line leaves no partial file. An
// empty line still makes a record, with length 0.
int RunSdb(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2) throw ToolError("usage: sdb OUT IN.csv");
  const auto lines = ReadTextLines(args[1]);
  std::vector<std::uint8_t> file;
  file.reserve(lines.size() * kRecord);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = Utf8ToBig5(lines[i], i + 1);
    if (text.size() > kMaxLine)
      throw ToolError("line " + std::to_string(i + 1) + ": " + std::to_string(text.size()) +
                      " bytes in code page 950, a record holds at most " + std::to_string(kMaxLine));
    // A fresh zeroed record per line keeps the bytes after the text at zero, which the swap leaves
    // unchanged.
    std::uint8_t rec[kRecord] = {};
    rec[0] = static_cast<std::uint8_t>(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) rec[k + 1] = static_cast<std::uint8_t>(text[k]);
    // The length byte is swapped too: a text of 18 bytes, 0x12, is stored as 0x21.
    for (const std::uint8_t b : rec) file.push_back(client::SwapNibbles(b));
  }
  WriteFileBytes(args[0], file);
  out << args[0] << ": " << lines.size() << " records\n";
  return 0;
}

bool SniffSdb(std::span<const std::uint8_t> bytes, std::string_view) {
  if (bytes.empty() || bytes.size() % kRecord != 0) return false;
  // With a limit of 254, just a length byte of 255 fails, so this test alone rules out little.
  for (std::size_t at = 0; at < bytes.size(); at += kRecord)
    if (client::SwapNibbles(bytes[at]) > kMaxLine) return false;
  return true;
}

// Relies on SniffSdb having accepted the bytes: whole records and lengths up to 254 keep the reads
// below inside each record.
void PrintSdb(std::span<const std::uint8_t> bytes, std::ostream& out) {
  out << bytes.size() / kRecord << " records\n";
  for (std::size_t at = 0; at < bytes.size(); at += kRecord) {
    std::string line(client::SwapNibbles(bytes[at]), '\0');
    for (std::size_t k = 0; k < line.size(); ++k)
      line[k] = static_cast<char>(client::SwapNibbles(bytes[at + 1 + k]));
    out << Big5ToUtf8(line) << "\n";
  }
}

const CommandRegistrar kSdb{
    "sdb", "sdb OUT IN.csv          record table (.nvd) from UTF-8 CSV lines, one record each", RunSdb};
// Recognised by size and length bytes only, so it is asked after every format with a magic.
const InspectRegistrar kSdbView{"record table", SniffSdb, PrintSdb, 900};

}  // namespace
}  // namespace tools::assets
