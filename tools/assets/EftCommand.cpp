// Effect files (".eft"): `eft OUT.eft DESC.txt` builds one from a description and PNG
// pictures (see EftWriter.h), and the inspect view shows what the client reads from one.
#include <ostream>

#include "client/actors/uEffectData.h"
#include "tools/assets/EftWriter.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

constexpr const char* kUsage = "usage: eft OUT.eft DESC.txt";

// Reads and encodes everything before the output is written, so an error in the description or the
// encoding leaves an existing output file as it was.
int RunEft(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2) throw ToolError(kUsage);
  const TEftSource source = ReadEffectDescription(args[1]);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeEffectFile(source);
  } catch (const ToolError& e) {
    // Encoding errors concern the description as a whole and get only its path in front; errors
    // found while reading already carry path and line number.
    throw ToolError(args[1] + ": " + e.what());
  }
  WriteFileBytes(args[0], bytes);
  out << args[0] << ": EFD" << source.version << ", " << source.frames.size() << " frames, pictures A "
      << source.layers[0].size() << ", B " << source.layers[1].size() << ", C " << source.layers[2].size()
      << ", D " << source.layers[3].size() << "\n";
  return 0;
}

// Accepts "EFD", a digit 0 to 2 and a zero byte. The length test comes first so that no byte is
// read past the end of a short input.
bool SniffEft(std::span<const std::uint8_t> bytes, std::string_view) {
  return bytes.size() >= 6 && bytes[0] == 'E' && bytes[1] == 'F' && bytes[2] == 'D' && bytes[3] >= '0' &&
         bytes[3] <= '2' && bytes[4] == 0;
}

// Prints a layer in the notation of the description's frame lines, such as "A=0,-8,-30,4". A
// negative index means the layer is off and prints as "A=-"; layer D has no mode and ends after y.
void PrintUse(std::ostream& out, const client::TEffectFrame& f, client::TEffectLayer l) {
  const client::TEffectLayerRef u = f.Layer(l);
  out << "  "
      << "ABCD"[static_cast<int>(l)] << "=";
  if (u.Index < 0) {
    out << "-";
    return;
  }
  out << u.Index << "," << u.X << "," << u.Y;
  if (l != client::TEffectLayer::D) out << "," << static_cast<int>(u.Mode);
}

void PrintEft(std::span<const std::uint8_t> bytes, std::ostream& out) {
  client::TEffectDataClass d;
  try {
    d.LoadFromBytes(bytes);
  } catch (const client::EEffectFileError& e) {
    // A damaged file is reported as a line of output instead of passing the exception on. The
    // version comes from the raw bytes because loading did not finish; reading bytes[3] relies on
    // SniffEft having accepted the data. The message is converted from Big5 for UTF-8 output.
    out << "effect file EFD" << static_cast<char>(bytes[3]) << ", damaged: " << Big5ToUtf8(e.what()) << "\n";
    return;
  }
  out << "effect file EFD" << d.Version << ": " << d.Frames.size() << " frames, pictures A "
      << d.LayerA().size() << ", B " << d.LayerB().size() << ", C " << d.LayerC().size() << ", D "
      << d.LayerD().size() << "\n";
  out << "directions:";
  for (int i = 0; i < 8; ++i) out << " " << i << "=" << d.DirOffsets[i].Dx << "," << d.DirOffsets[i].Dy;
  out << "\n";
  // The layer number doubles as the index into "ABCD", so picture names like B0 match the layer
  // letters and indices that PrintUse shows for the frames.
  for (int l = 0; l < 4; ++l)
    for (std::size_t i = 0; i < d.Layers[l].size(); ++i)
      out << "picture "
          << "ABCD"[l] << i << ": " << d.Layers[l][i].Width() << "x" << d.Layers[l][i].Height() << "\n";
  for (std::size_t i = 0; i < d.Frames.size(); ++i) {
    // The cast makes the time print as a number even if its type is a character-sized integer.
    out << "frame " << i << ": time " << static_cast<int>(d.Frames[i].Time());
    for (auto l :
         {client::TEffectLayer::A, client::TEffectLayer::B, client::TEffectLayer::C, client::TEffectLayer::D})
      PrintUse(out, d.Frames[i], l);
    out << "\n";
  }
}

// Nothing here calls the functions above directly: they are passed to these two objects, whose
// constructors run during static initialization.
const CommandRegistrar kEft{
    "eft",
    "eft OUT.eft DESC.txt   effect file (EFD0/1/2) from PNGs and a description of lines "
    "'version 0-2', 'dir D DX DY', 'bits 8|16|24', 'picture A-D FILE.png', "
    "'frame TIME A=i,x,y,mode B=... C=... D=i,x,y'",
    RunEft};
const InspectRegistrar kEftView{"effect file (EFD)", SniffEft, PrintEft, 10};

}  // namespace
}  // namespace tools::assets
