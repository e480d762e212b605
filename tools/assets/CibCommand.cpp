// Screen capture files (".cib"): unpacking the picture and the text lines, and the inspect view.
#include <filesystem>
#include <ostream>

#include "client/image/NorvaleZip.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

// Turns the reader's exception into a ToolError that names the file.
client::TCIBContents Read(const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    return client::ReadCIBFile(bytes);
  } catch (const client::ENzfError& e) {
    throw ToolError(path + ": " + e.what());
  }
}

// Writes DIR/<name>.bmp and DIR/<name>.txt (the lines as stored, code page 950, CR LF).
int RunCib(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 3 || args[0] != "unpack") throw ToolError("usage: cib unpack IN.cib DIR");
  // The capture is decoded before the folder is created, so a damaged file leaves nothing behind
  // on disk.
  const auto contents = Read(args[1], ReadFileBytes(args[1]));
  fs::create_directories(args[2]);
  const fs::path base = fs::path(args[2]) / fs::path(args[1]).stem();
  // replace_extension changes the path it is called on, so each output name starts from a new copy
  // of base.
  WriteFileBytes(fs::path(base).replace_extension(".bmp").string(), contents.Picture);
  WriteFileBytes(
      fs::path(base).replace_extension(".txt").string(),
      std::span(reinterpret_cast<const std::uint8_t*>(contents.Text.data()), contents.Text.size()));
  out << base.string() << ".bmp: " << contents.Picture.size() << " bytes, " << base.string() << ".txt\n";
  return 0;
}

// The size test must stay first, since it guards the four byte reads after it.
bool SniffCib(std::span<const std::uint8_t> bytes, std::string_view) {
  return bytes.size() >= 4 && bytes[0] == 'c' && bytes[1] == 'i' && bytes[2] == 'b' && bytes[3] == '1';
}

// Unlike Read, this prints a decoding error as the content of the view and returns normally.
void PrintCib(std::span<const std::uint8_t> bytes, std::ostream& out) {
  client::TCIBContents c;
  try {
    c = client::ReadCIBFile(bytes);
  } catch (const client::ENzfError& e) {
    out << e.what() << "\n";
    return;
  }
  out << "picture: " << c.Picture.size() << " bytes\n";
  std::string_view text = c.Text;
  // Each pass prints one line and removes it together with its CR LF. When no CR LF is left, end
  // is npos, substr takes the whole rest and the text becomes empty, which ends the loop. So
  // "a\r\nb" prints a and b, and a CR LF at the very end adds no further line.
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    out << "| " << Big5ToUtf8(text.substr(0, end)) << "\n";
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
}

const CommandRegistrar kCib{"cib", "cib unpack IN.cib DIR   capture picture (.bmp) and text lines (.txt)",
                            RunCib};
const InspectRegistrar kCibView{"screen capture (cib)", SniffCib, PrintCib, 10};

}  // namespace
}  // namespace tools::assets
