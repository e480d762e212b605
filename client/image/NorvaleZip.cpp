/*
 * Compresses data into inverted LZRW1-KH chunks, bundles a screenshot and text lines into a
 * capture file, and reads both formats back. The packer cuts its input into chunks that are
 * compressed independently, and keeps the result until it is written out behind a header. A
 * capture is two such blocks, picture first and text second, after a short header with their
 * sizes. Pack must run before WriteTo, and each Pack replaces the previous result. The block
 * decoder reports damage by returning false, which the container readers turn into ENzfError.
 */
#include "client/image/NorvaleZip.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <new>

#include "platform/ByteIo.h"
#include "platform/Fs.h"
#include "platform/LocalAddress.h"

namespace client {

namespace {

constexpr char kNzfMagic[4] = {'N', 'Z', 'F', '0'};
constexpr char kCibMagic[4] = {'c', 'i', 'b', '1'};
constexpr const char* kSaveFailed = "FALSE NZF File [SaveToFile]";
// The length is stored minus 3 in four bits, so 3 + 15 is the longest match.
constexpr std::size_t kMaxMatch = 18;
// A run stores its length minus 16, at most 4079 or 0xFEF. The high byte therefore stays below 16,
// which keeps the 12-bit offset field at 0, the decoder's sign for a run.
constexpr std::size_t kMaxRun = 0xFFF;
constexpr std::size_t kMaxOffset = 4096;
// Capture pictures are a few megabytes at most; anything far beyond is a damaged header.
constexpr std::size_t kMaxCaptureBlock = 64u << 20;

// Lets the last two positions be hashed as if zeros followed the input.
std::uint8_t ByteAt(std::span<const std::uint8_t> s, std::size_t i) { return i < s.size() ? s[i] : 0; }

// Looks for an earlier occurrence of the three bytes at x through the hash table and
// records x as the newest occurrence either way.
bool GetMatch(std::span<const std::uint8_t> s, std::size_t x, Lzrw1khHashTable& hash, std::size_t& size,
              std::size_t& pos) {
  const std::uint32_t v = ((((std::uint32_t{ByteAt(s, x)} << 4) ^ ByteAt(s, x + 1)) << 4) ^ ByteAt(s, x + 2));
  // Keeps 12 bits, an index into the 4096 slots: bytes 1, 0, 0 give v = 256 and slot 1520.
  // Different triples can share a slot, so the bytes themselves are compared below.
  const std::uint32_t h = ((40543u * v) >> 4) & 0x0FFF;
  bool found = false;
  const int earlier = hash[h];
  // The distance must fit 12 bits, so 4095 is the farthest. It is at least 1, because a slot holds
  // a position visited earlier, which leaves offset 0 free to mark runs.
  if (earlier != -1 && x - static_cast<std::size_t>(earlier) < kMaxOffset) {
    pos = static_cast<std::size_t>(earlier);
    size = 0;
    while (size < kMaxMatch && x + size < s.size() && s[x + size] == s[pos + size]) ++size;
    found = size >= 3;
  }
  // Stored only after the lookup; otherwise x would match itself at distance 0.
  hash[h] = static_cast<std::int16_t>(x);
  return found;
}

}  // namespace

// The output is a flag byte, then groups of a 16-bit command word and up to 16 items. A 0 bit
// stands for a literal byte, a 1 bit for a two-byte match or a four-byte run. y is the next free
// output position and z the place kept for the current command word, which is filled in once its
// items are known.
std::vector<std::uint8_t> Lzrw1khCompress(std::span<const std::uint8_t> src, Lzrw1khHashTable& hash) {
  const std::size_t n = src.size();
  if (n > Lzrw1khMaxBlock) throw ENzfError("LZRW1KH : block too large");
  // A position left from another block could equal x and produce offset 0, which the decoder would
  // read as a run.
  hash.fill(-1);
  // The loop stops once the output passes the input size; one step adds at most 6 bytes.
  std::vector<std::uint8_t> dest(n + 8);
  dest[0] = Lzrw1khFlagCompressed;
  std::size_t x = 0, y = 3, z = 1;
  unsigned bit = 0;
  std::uint16_t command = 0;
  while (x < n && y <= n) {
    if (bit > 15) {
      dest[z] = static_cast<std::uint8_t>(command >> 8);
      dest[z + 1] = static_cast<std::uint8_t>(command);
      z = y;
      bit = 0;
      y += 2;
    }
    std::size_t size = 1;
    while (x + size < n && src[x] == src[x + size] && size < kMaxRun) ++size;
    std::size_t pos = 0;
    // Twenty bytes of 0x41 become 0, 0, 4, 0x41. Runs are tried before matches, and their
    // positions do not enter the hash table.
    if (size >= 16) {
      dest[y] = 0;
      dest[y + 1] = static_cast<std::uint8_t>((size - 16) >> 8);
      dest[y + 2] = static_cast<std::uint8_t>(size - 16);
      dest[y + 3] = src[x];
      y += 4;
      x += size;
      command = static_cast<std::uint16_t>((command << 1) + 1);
    } else if (GetMatch(src, x, hash, size, pos)) {
      // Distance 5 and length 7 give 5 * 16 + 4 = 84, stored as 0x00 0x54.
      const std::size_t key = ((x - pos) << 4) + (size - 3);
      dest[y] = static_cast<std::uint8_t>(key >> 8);
      dest[y + 1] = static_cast<std::uint8_t>(key);
      y += 2;
      x += size;
      command = static_cast<std::uint16_t>((command << 1) + 1);
    } else {
      dest[y++] = src[x++];
      command = static_cast<std::uint16_t>(command << 1);
    }
    ++bit;
  }
  // The decoder tests the top bit first, so a partly filled word is moved up: 3 items shift by 13,
  // a full group of 16 by 0.
  command = static_cast<std::uint16_t>(command << (16 - bit));
  dest[z] = static_cast<std::uint8_t>(command >> 8);
  dest[z + 1] = static_cast<std::uint8_t>(command);
  // This also catches a loop that stopped before the end of the input, so incomplete output is
  // never returned. Inputs under 3 bytes skip the loop and land here; an empty one becomes the
  // flag byte alone.
  if (y > n) {
    std::copy(src.begin(), src.end(), dest.begin() + 1);
    dest[0] = Lzrw1khFlagCopied;
    y = n + 1;
  }
  dest.resize(y);
  return dest;
}

// Walks the groups written by Lzrw1khCompress, taking command bits from the top. The input length
// alone ends the loop, so unused bits of the last word are ignored. Each item is checked against
// maxOut before it is written, so maxOut - out.size() cannot wrap. On false, out may hold the part
// decoded so far.
bool Lzrw1khDecompress(std::span<const std::uint8_t> src, std::size_t maxOut,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  const std::size_t n = src.size();
  if (n == 0) return false;
  if (src[0] == Lzrw1khFlagCopied) {
    if (n - 1 > maxOut) return false;
    out.assign(src.begin() + 1, src.end());
    return true;
  }
  if (src[0] != Lzrw1khFlagCompressed || n < 3) return false;
  std::size_t x = 3;
  std::uint16_t command = static_cast<std::uint16_t>((src[1] << 8) | src[2]);
  unsigned bit = 16;
  while (x < n) {
    if (bit == 0) {
      // A command word is always followed by at least one item.
      if (x + 3 > n) return false;
      command = static_cast<std::uint16_t>((src[x] << 8) | src[x + 1]);
      bit = 16;
      x += 2;
    }
    if ((command & 0x8000) == 0) {
      if (out.size() >= maxOut) return false;
      out.push_back(src[x++]);
    } else {
      if (x + 2 > n) return false;
      const std::size_t pos = (std::size_t{src[x]} << 4) + (src[x + 1] >> 4);
      if (pos == 0) {
        if (x + 4 > n) return false;
        // The bytes 0, 0, 4, 0x41 give 4 + 16 = 20 copies of 0x41.
        const std::size_t size = (std::size_t{src[x + 1]} << 8) + src[x + 2] + 16;
        if (size > maxOut - out.size()) return false;
        out.insert(out.end(), size, src[x + 3]);
        x += 4;
      } else {
        const std::size_t size = (src[x + 1] & 0x0F) + 3;
        // An offset larger than the output so far would point before its first byte.
        if (pos > out.size() || size > maxOut - out.size()) return false;
        // Byte by byte: the copy may overlap what it writes.
        for (std::size_t k = 0; k < size; ++k) {
          // The output grows with each step, so the source moves along with it: after "ab", offset
          // 2 and size 5 give "abababa".
          const std::uint8_t b = out[out.size() - pos];
          out.push_back(b);
        }
        x += 2;
      }
    }
    command = static_cast<std::uint16_t>(command << 1);
    --bit;
  }
  return true;
}

TNorvaleZip::TNorvaleZip() {
  try {
    hash_ = std::make_unique<Lzrw1khHashTable>();
  } catch (const std::bad_alloc&) {
    throw ENzfError("LZRW1KH : no memory for HASH table");
  }
}

void TNorvaleZip::Pack(std::span<const std::uint8_t> data) {
  // The sizes in the header are signed 32-bit values.
  if (data.size() > 0x7FFFFFFFu) throw ENzfError("NZF : input too large");
  Packed.clear();
  ChunkCount = 0;
  plat::ByteWriter w(Packed);
  // 70000 bytes make chunks of 30000, 30000 and 10000; empty input makes none.
  for (std::size_t off = 0; off < data.size(); off += ChunkSize) {
    const auto chunk = data.subspan(off, std::min(ChunkSize, data.size() - off));
    const std::vector<std::uint8_t> comp = Lzrw1khCompress(chunk, *hash_);
    // Fits 16 bits, since a chunk grows by at most its flag byte, to 30001.
    w.U16(static_cast<std::uint16_t>(comp.size()));
    w.Bytes(comp.data(), comp.size());
    ++ChunkCount;
  }
  // Runs after all chunks are written, so the length fields are inverted too.
  for (auto& b : Packed) b = static_cast<std::uint8_t>(~b);
  UnpackedSize = static_cast<std::int32_t>(data.size());
  PackedSize = static_cast<std::int32_t>(Packed.size());
}

void TNorvaleZip::WriteTo(std::vector<std::uint8_t>& out) const {
  plat::ByteWriter w(out);
  w.Bytes(kNzfMagic, 4);
  w.U32(0);
  w.I32(ChunkCount);
  w.I32(UnpackedSize);
  w.I32(PackedSize);
  w.Bytes(Packed.data(), Packed.size());
}

// The packed size must equal everything after the header, so the span has to end exactly where the
// block does.
std::vector<std::uint8_t> TNorvaleZip::Unpack(std::span<const std::uint8_t> block, std::size_t maxUnpacked) {
  plat::ByteReader r(block);
  char magic[4] = {};
  std::uint32_t zero = 0;
  std::int32_t count = 0, unpacked = 0, packed = 0;
  if (!r.Bytes(magic, 4) || !std::equal(magic, magic + 4, kNzfMagic)) throw ENzfError("Not an NZF0 block");
  if (!r.U32(zero) || !r.I32(count) || !r.I32(unpacked) || !r.I32(packed) || count < 0 || unpacked < 0 ||
      packed < 0 || static_cast<std::size_t>(unpacked) > maxUnpacked ||
      static_cast<std::size_t>(packed) != r.Remaining()) {
    throw ENzfError("Damaged NZF0 header");
  }
  std::vector<std::uint8_t> plain(r.Remaining());
  r.Bytes(plain.data(), plain.size());
  for (auto& b : plain) b = static_cast<std::uint8_t>(~b);

  std::vector<std::uint8_t> result;
  result.reserve(static_cast<std::size_t>(unpacked));
  std::vector<std::uint8_t> chunk;
  plat::ByteReader cr(plain);
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint16_t len = 0;
    std::span<const std::uint8_t> body;
    // Each chunk is limited to what the header still promises, so this subtraction cannot go below
    // zero.
    const std::size_t left = static_cast<std::size_t>(unpacked) - result.size();
    if (!cr.U16(len) || !cr.View(body, len) || !Lzrw1khDecompress(body, std::min(ChunkSize, left), chunk)) {
      throw ENzfError("Damaged NZF0 chunk");
    }
    result.insert(result.end(), chunk.begin(), chunk.end());
  }
  // Refuses both leftover packed bytes and a result shorter than the header states.
  if (!cr.AtEnd() || result.size() != static_cast<std::size_t>(unpacked))
    throw ENzfError("Damaged NZF0 chunk");
  return result;
}

TCIBFile::TCIBFile(std::span<const std::uint8_t> aBitmapFile, const std::string& aTimeText,
                   const std::string& aServer, const std::string& aMap, const std::string& aCharName,
                   const std::vector<std::string>* aChatLines, const std::string& aLocalIp)
    : Picture(aBitmapFile.begin(), aBitmapFile.end()) {
  if (!aChatLines) return;
  Lines = *aChatLines;
  // Two chat lines thus give 2 + 3 blank-filled + 1 empty + 5 fact lines = 11; four give 10.
  if (aChatLines->size() < 4) Lines.insert(Lines.end(), 3, std::string(19, ' '));
  Lines.emplace_back();
  Lines.push_back(aTimeText.empty() ? CaptureTimeText() : aTimeText);
  Lines.push_back("Map : " + aMap);
  Lines.push_back("LocalIP : " + (aLocalIp.empty() ? plat::LocalHostAddress() : aLocalIp));
  Lines.push_back("ID : " + aCharName);
  Lines.push_back("SERVER : " + aServer);
}

std::vector<std::uint8_t> TCIBFile::Build() const {
  TNorvaleZip zip;
  std::vector<std::uint8_t> block1, block2;
  zip.Pack(Picture);
  // Must come before the second Pack, which clears Packed.
  zip.WriteTo(block1);
  std::string text;
  for (const auto& line : Lines) text += line + "\r\n";
  zip.Pack(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  zip.WriteTo(block2);

  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(kCibMagic, 4);
  w.I32(static_cast<std::int32_t>(block1.size()));
  w.I32(static_cast<std::int32_t>(block2.size()));
  w.Bytes(block1.data(), block1.size());
  w.Bytes(block2.data(), block2.size());
  return out;
}

void TCIBFile::SaveToFile(const std::string& aFileName) const {
  try {
    // Building comes before opening, so a packing failure leaves an existing file untouched.
    const std::vector<std::uint8_t> bytes = Build();
    std::ofstream f(plat::Fs::GamePathOnDisk(".", aFileName), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so a late write error shows up in the test below.
    f.close();
    if (!f) throw ENzfError(kSaveFailed);
  } catch (const std::exception&) {
    throw ENzfError(kSaveFailed);
  }
}

std::string CaptureTimeText() {
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);
  // The capture then gets an empty time line instead of failing.
  if (!t) return {};
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024_3.
  std::snprintf(buf, sizeof buf, "%d_%d_%d_ %d:%d:%d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
                t->tm_hour, t->tm_min, t->tm_sec);
  return buf;
}

TCIBContents ReadCIBFile(std::span<const std::uint8_t> file) {
  plat::ByteReader r(file);
  char magic[4] = {};
  std::int32_t size1 = 0, size2 = 0;
  if (!r.Bytes(magic, 4) || !std::equal(magic, magic + 4, kCibMagic)) throw ENzfError("Not a capture file");
  // The two sizes must account for every remaining byte; the 64-bit sum cannot overflow.
  if (!r.I32(size1) || !r.I32(size2) || size1 < 0 || size2 < 0 ||
      static_cast<std::uint64_t>(size1) + static_cast<std::uint64_t>(size2) != r.Remaining()) {
    throw ENzfError("Damaged capture header");
  }
  TCIBContents c;
  // The header is 4 magic bytes and two 4-byte sizes. With size1 = 100 the picture block is bytes
  // 12 to 111 and the text block starts at 112, so each span is exactly one block, as Unpack
  // requires.
  c.Picture = TNorvaleZip::Unpack(file.subspan(12, static_cast<std::size_t>(size1)), kMaxCaptureBlock);
  const auto text = TNorvaleZip::Unpack(file.subspan(12 + static_cast<std::size_t>(size1)), kMaxCaptureBlock);
  c.Text.assign(text.begin(), text.end());
  return c;
}

}  // namespace client
