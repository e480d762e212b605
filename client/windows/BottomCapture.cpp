/*
 * Saves a picture as three files that share one base name. WriteCaptureFiles resolves the paths,
 * encodes the bitmap once and uses those bytes both for the bitmap file and inside the capture
 * file, while the PNG is written straight from the 16-bit pixels. CaptureBaseName supplies a name
 * in the game code page, which is converted before it becomes a path.
 */
#include "client/windows/BottomCapture.h"

#include <cstdio>
#include <stdexcept>

#include "client/image/NorvaleZip.h"
#include "client/text/AnsUnit.h"
#include "client/ui/GameDisplayText.h"
#include "platform/CodePage.h"
#include "platform/Fs.h"
#include "platform/Png.h"

namespace client {
namespace {

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255
// and 16 gives 128 | 4 = 132. The input must fit in five bits.
std::uint8_t Widen(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// Low byte first, the byte order of bitmap headers on any host.
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  PutU16(out, at, v & 0xFFFF);
  PutU16(out, at + 2, v >> 16);
}

std::string Unit(std::u16string_view aWord) {
  return AnsStrings().LookupText(plat::CodePage::EncodeLenient(aWord, GameCodePage));
}

std::string GamePath(const std::string& aRoot, const std::string& aPath) {
  auto found = plat::Fs::LocateGamePath(aRoot, aPath);
  if (!found) throw std::runtime_error("capture path leaves the client folder");
  return *found;
}

void WriteWhole(const std::string& aPath, const std::vector<std::uint8_t>& aBytes) {
  auto file = plat::FileHandle::Create(aPath, false);
  file.WriteAll(aBytes.data(), aBytes.size());
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmap24(const TA2Image& aPicture) {
  const int w = aPicture.Width(), h = aPicture.Height();
  // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  const std::size_t header = 54, size = header + stride * static_cast<std::size_t>(h);
  // The zero fill supplies the row padding and the header fields not set below, among them
  // compression 0 for plain pixels.
  std::vector<std::uint8_t> out(size, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<std::uint32_t>(size));
  PutU32(out, 10, header);
  PutU32(out, 14, 40);
  PutU32(out, 18, static_cast<std::uint32_t>(w));
  // A positive height declares the rows bottom-up, so it has to agree with the row order in the
  // loop.
  PutU32(out, 22, static_cast<std::uint32_t>(h));
  PutU16(out, 26, 1);
  PutU16(out, 28, 24);
  PutU32(out, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(h)));
  const std::uint16_t* bits = aPicture.Bits();
  for (int y = 0; y < h; ++y) {
    // Rows go bottom first.
    std::uint8_t* row = out.data() + header + stride * static_cast<std::size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint16_t p = bits[static_cast<std::size_t>(y) * w + x];
      // The file wants blue, green, red; blue sits in the low five bits of the pixel.
      row[3 * x] = Widen(p & 31);
      row[3 * x + 1] = Widen((p >> 5) & 31);
      row[3 * x + 2] = Widen((p >> 10) & 31);
    }
  }
  return out;
}

std::string CaptureBaseName(const std::tm& t) {
  char buf[8];
  const auto two = [&](int v) {
    std::snprintf(buf, sizeof buf, "%02d", v);
    return std::string(buf);
  };
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  return std::to_string(t.tm_year + 1900) + Unit(u"年") + two(t.tm_mon + 1) + Unit(u"月") + two(t.tm_mday) +
         Unit(u"日") + two(t.tm_hour) + Unit(u"時") + two(t.tm_min) + Unit(u"分") + two(t.tm_sec) +
         Unit(u"秒");
}

TCaptureFiles WriteCaptureFiles(const TA2Image& aPicture, const std::string& aBaseName,
                                const TCaptureFacts& aFacts) {
  const std::string folder = GamePath(aFacts.Root, "capture");
  if (plat::Fs::Status(folder).kind != plat::FileKind::Directory) plat::Fs::MakeDir(folder);
  // The name is game text; on disk it is spelled in UTF-8.
  const auto utf8 = plat::CodePage::Utf16ToUtf8(plat::CodePage::DecodeLenient(aBaseName, GameCodePage));
  // A name that cannot be converted falls back to "capture", so such captures share one set of
  // paths.
  const std::string stem = "capture\\" + utf8.value_or(std::string("capture"));
  // All three paths are resolved before the first write, so a refused path throws with no file
  // written.
  TCaptureFiles files{GamePath(aFacts.Root, stem + ".bmp"), GamePath(aFacts.Root, stem + ".cib"),
                      GamePath(aFacts.Root, stem + ".png")};
  const std::vector<std::uint8_t> bitmap = EncodeBitmap24(aPicture);
  WriteWhole(files.Bitmap, bitmap);
  plat::Png::WriteRgb555(files.Png, aPicture.Bits(), aPicture.Width(), aPicture.Height(), aPicture.Width());
  const TCIBFile cib(bitmap, aFacts.Text, aFacts.Server, aFacts.Map, aFacts.CharName, &aFacts.ChatLines,
                     aFacts.LocalIp);
  cib.SaveToFile(files.Cib);
  return files;
}

}  // namespace client
