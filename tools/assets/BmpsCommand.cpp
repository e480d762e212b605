// The bitmap pack ("bmps.dat"): packing 8-bit bitmaps under their file names with the
// profile's pack key (or --key), listing a pack, and the inspect view.
#include <filesystem>
#include <ostream>

#include "client/image/LoginBitmapPack.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"
#include "platform/Crypto.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

// Starts from the built-in key and lets --key replace it. The flag and its value are erased from
// args, so the callers run this first and then count and index only what is left.
std::vector<std::uint8_t> KeyFrom(std::vector<std::string>& args) {
  std::vector<std::uint8_t> key(deploy::PackKey, deploy::PackKey + 32);
  // The bound leaves out the last argument, so args[i + 1] exists; a --key in last place stays in
  // args as an ordinary argument.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--key") continue;
    const auto hex = plat::Crypto::HexDecode(args[i + 1]);
    if (!hex || hex->size() != 32) throw ToolError("--key needs 64 hexadecimal digits");
    key = *hex;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i + 2));
    break;
  }
  return key;
}

// The pack is only read by the 8-bit loader, so anything else is refused here.
void CheckBitmap(const std::string& path, std::span<const std::uint8_t> bytes) {
  // In a bitmap file the bit count stands at offset 28, after the 14-byte file header and 14 bytes
  // of the info header, and the 4-byte compression field follows at 30. A read past the end makes
  // ok false, so a short file gets the same error.
  plat::ByteReader r(bytes);
  std::uint8_t b = 0, m = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = 1;
  const bool ok =
      r.U8(b) && r.U8(m) && b == 'B' && m == 'M' && r.Seek(28) && r.U16(bits) && r.U32(compression);
  if (!ok || bits != 8 || compression != 0) throw ToolError(path + ": not an uncompressed 8-bit bitmap");
}

// Takes its arguments by value because KeyFrom removes items from them.
int RunPack(std::vector<std::string> args, std::ostream& out) {
  const auto key = KeyFrom(args);
  if (args.size() < 2) throw ToolError("usage: bmps pack OUT.dat [--key HEX] IN.bmp...");
  std::vector<client::TPackSource> entries;
  for (std::size_t i = 1; i < args.size(); ++i) {
    client::TPackSource e;
    // Only the file name goes into the pack, without its folder, so a/x.bmp and b/x.bmp clash and
    // the second is refused below.
    e.Name = Utf8ToBig5(std::filesystem::path(args[i]).filename().string(), i);
    e.Data = ReadFileBytes(args[i]);
    CheckBitmap(args[i], e.Data);
    // The names are compared by the client's own rule, after conversion to code page 950, so the
    // pack cannot hold two entries that SamePackName takes for one.
    for (const auto& earlier : entries) {
      if (client::SamePackName(earlier.Name, e.Name))
        throw ToolError(args[i] + ": a second entry of that name");
    }
    entries.push_back(std::move(e));
  }
  if (entries.size() > static_cast<std::size_t>(client::PackMaxEntries))
    throw ToolError("more than 1024 bitmaps");
  // A fresh nonce for each run keeps two packs under the same key from sharing one. It also means
  // that packing the same bitmaps twice gives different files.
  const auto nonce = plat::Crypto::RandomBytes(12);
  const auto file = client::EncodePackFile(entries, key, nonce);
  // The size is known only after encoding, so this test comes late, but still before anything is
  // written.
  if (file.size() > client::PackMaxFileSize) throw ToolError("the pack would exceed 32 MiB");
  WriteFileBytes(args[0], file);
  out << args[0] << ": " << entries.size() << " bitmaps\n";
  return 0;
}

// Leaves a decoding error to the callers: RunList turns it into a ToolError with the file name,
// while PrintBmps prints it as part of the view.
void PrintEntries(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> key, std::ostream& out) {
  const client::TDecodedPack pack = client::DecodePackFile(bytes, key);
  out << pack.Entries.size() << " bitmaps\n";
  for (const auto& e : pack.Entries) out << Big5ToUtf8(e.Name) << "\t" << e.Size << " bytes\n";
}

int RunList(std::vector<std::string> args, std::ostream& out) {
  const auto key = KeyFrom(args);
  if (args.size() != 1) throw ToolError("usage: bmps list [--key HEX] FILE");
  try {
    PrintEntries(ReadFileBytes(args[0]), key, out);
  } catch (const client::EStreamError& e) {
    throw ToolError(args[0] + ": " + e.what());
  }
  return 0;
}

// Strips the subcommand, so that in RunPack and RunList args[0] is the first file once KeyFrom has
// run.
int RunBmps(std::span<const std::string> args, std::ostream& out) {
  if (!args.empty() && args[0] == "pack") return RunPack({args.begin() + 1, args.end()}, out);
  if (!args.empty() && args[0] == "list") return RunList({args.begin() + 1, args.end()}, out);
  throw ToolError("usage: bmps pack OUT.dat [--key HEX] IN.bmp... | bmps list [--key HEX] FILE");
}

// Looks at the signature alone and needs no key. The size test comes first, as std::equal would
// otherwise read past the end of a short file.
bool SniffBmps(std::span<const std::uint8_t> bytes, std::string_view) {
  constexpr std::string_view magic = "EBMP0001";
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The inspect view has no way to take a key, so a pack made with another one ends in the message
// below; `bmps list --key` can list it.
void PrintBmps(std::span<const std::uint8_t> bytes, std::ostream& out) {
  try {
    PrintEntries(bytes, std::span<const std::uint8_t>(deploy::PackKey), out);
  } catch (const client::EStreamError& e) {
    out << e.what() << " (with this build's pack key)\n";
  }
}

const CommandRegistrar kBmps{"bmps", "bmps pack OUT.dat [--key HEX] IN.bmp... | bmps list FILE   bitmap pack",
                             RunBmps};
const InspectRegistrar kBmpsView{"bitmap pack (bmps.dat)", SniffBmps, PrintBmps, 10};

}  // namespace
}  // namespace tools::assets
