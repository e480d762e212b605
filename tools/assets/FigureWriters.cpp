/*
 * Serialises animation tables and picture libraries into byte vectors. EncodeAnimationTable makes
 * two passes: the first checks the records and finds the longest, because the field line has to
 * come before any record and name enough frame columns. AppendRecord then puts each line into a
 * fixed-size, nibble-swapped record. EncodeNvz1 works separately and writes raw pixels straight
 * from the images.
 */
#include "tools/assets/FigureWriters.h"

#include "client/image/NvzCls.h"
#include "client/text/strdb.h"
#include "platform/ByteIo.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

// One byte of the record is taken by the length in front of the text.
constexpr std::size_t kMaxLine = client::kSdbRecordSize - 1;

void AppendRecord(std::vector<std::uint8_t>& file, const std::string& line) {
  if (line.size() > kMaxLine)
    throw ToolError("animation record \"" + line.substr(0, 40) + "...\" is " + std::to_string(line.size()) +
                    " bytes, a record holds at most " + std::to_string(kMaxLine));
  // The zero fill pads short lines, so each record has the same size and can be found by its
  // number.
  std::vector<std::uint8_t> rec(client::kSdbRecordSize, 0);
  rec[0] = static_cast<std::uint8_t>(line.size());
  std::copy(line.begin(), line.end(), rec.begin() + 1);
  for (const std::uint8_t b : rec) file.push_back(client::SwapNibbles(b));
}

void Check(const TNvdRecord& r, std::size_t number) {
  const std::string where = "animation record " + std::to_string(number) + ": ";
  if (client::ActionCodeOf(r.action) == 0)
    throw ToolError(where + "no action is called \"" + r.action + "\"");
  if (r.direction < 0 || r.direction > 7)
    throw ToolError(where + "direction " + std::to_string(r.direction) + " is not 0-7");
  if (r.frames.empty() || r.frames.size() > client::MaxAnimationFrames)
    throw ToolError(where + std::to_string(r.frames.size()) + " frames, a record holds 1-26");
}

}  // namespace

std::vector<std::uint8_t> EncodeAnimationTable(const std::vector<TNvdRecord>& records) {
  // Starting at 1 keeps the A columns in the field line even when there are no records.
  std::size_t letters = 1;
  for (std::size_t k = 0; k < records.size(); ++k) {
    Check(records[k], k + 1);
    // Check has limited the count to 26, so the column letters built below stay within A to Z.
    letters = std::max(letters, records[k].frames.size());
  }
  std::string fields = "Name,Action,Direction,Frame,FrameTime";
  for (std::size_t i = 0; i < letters; ++i) {
    const char l = static_cast<char>('A' + i);
    fields += std::string(",") + l + "F," + l + "px," + l + "py";
  }
  std::vector<std::uint8_t> file;
  AppendRecord(file, fields);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const TNvdRecord& r = records[k];
    std::string line = std::to_string(k + 1) + "," + r.action + ",DR_" + std::to_string(r.direction) + "," +
                       std::to_string(r.frames.size()) + "," + std::to_string(r.frameTime);
    // Shorter records simply stop after their own frames; the missing columns are not filled.
    for (const TNvdFrame& f : r.frames)
      line += "," + std::to_string(f.frame) + "," + std::to_string(f.px) + "," + std::to_string(f.py);
    AppendRecord(file, line);
  }
  return file;
}

// The pictures are only read, and each pointer must be non-null.
std::vector<std::uint8_t> EncodeNvz1(const std::vector<const client::TA2Image*>& pictures) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes("NVZ1", 4);
  w.I32(static_cast<std::int32_t>(pictures.size()));
  w.I32(0);
  w.Zeros(256 * 4);
  for (const client::TA2Image* p : pictures) {
    w.I32(p->Width()), w.I32(p->Height()), w.I32(p->Px), w.I32(p->Py), w.I32(0);
    // Rounds up to a multiple of 4 pixels: width 5 gives 8, width 4 stays 4. The loop writes 0
    // beyond the width rather than reading past the row.
    const int stride = (p->Width() + 3) / 4 * 4;
    for (int y = 0; y < p->Height(); ++y)
      for (int x = 0; x < stride; ++x) w.U16(x < p->Width() ? p->Pixel(x, y) : 0);
  }
  return out;
}

}  // namespace tools::assets
