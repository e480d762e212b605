// Capture files (".cib") and their compressed blocks ("NZF0", LZRW1-KH chunks).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace client {

// Raised for any failure while writing a capture file, and by the readers for damaged input.
class ENzfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// LZRW1-KH works on blocks of at most this many bytes (its offsets are 12 bits, its
// positions fit the 16-bit hash table entries).
inline constexpr std::size_t Lzrw1khMaxBlock = 32767;
inline constexpr std::uint8_t Lzrw1khFlagCompressed = 64;
inline constexpr std::uint8_t Lzrw1khFlagCopied = 128;

// One block in, one flagged block out (first byte 64 or 128). The table is scratch space
// the caller may keep between calls.
using Lzrw1khHashTable = std::array<std::int16_t, 4096>;
std::vector<std::uint8_t> Lzrw1khCompress(std::span<const std::uint8_t> src, Lzrw1khHashTable& hash);

// Decodes one flagged block. Refuses (false) anything a compressor could not have written
// and any output beyond maxOut bytes.
bool Lzrw1khDecompress(std::span<const std::uint8_t> src, std::size_t maxOut, std::vector<std::uint8_t>& out);

class TNorvaleZip {
 public:
  static constexpr std::size_t ChunkSize = 30000;
  static constexpr std::size_t HeaderSize = 20;

  TNorvaleZip();

  // Packs all of data into Packed (chunks of ChunkSize, each with a 16-bit length, all inverted).
  void Pack(std::span<const std::uint8_t> data);
  // Appends the 20-byte "NZF0" header and Packed.
  void WriteTo(std::vector<std::uint8_t>& out) const;

  // Reads one "NZF0" block at the start of block; returns the unpacked bytes.
  // Raises ENzfError for a damaged block or one that unpacks to more than maxUnpacked bytes.
  static std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> block, std::size_t maxUnpacked);

  std::int32_t ChunkCount = 0;
  std::int32_t UnpackedSize = 0;
  std::int32_t PackedSize = 0;
  std::vector<std::uint8_t> Packed;

 private:
  std::unique_ptr<Lzrw1khHashTable> hash_;
};

// A screenshot bundled with recent chat lines and a few facts about the moment.
class TCIBFile {
 public:
  // aBitmapFile is the capture as a complete Windows bitmap file. aChatLines null: no lines.
  // aLocalIp empty: the machine's address is looked up.
  TCIBFile(std::span<const std::uint8_t> aBitmapFile, const std::string& aTimeText,
           const std::string& aServer, const std::string& aMap, const std::string& aCharName,
           const std::vector<std::string>* aChatLines, const std::string& aLocalIp = {});

  // Raises ENzfError("FALSE NZF File [SaveToFile]") on any failure.
  void SaveToFile(const std::string& aFileName) const;
  // The whole file as bytes, as SaveToFile writes it.
  std::vector<std::uint8_t> Build() const;

  std::vector<std::uint8_t> Picture;
  std::vector<std::string> Lines;
};

// The current local time as "year_month_day_ h:m:s", numbers without leading zeros.
std::string CaptureTimeText();

// What a capture file holds, for tools that open one again.
struct TCIBContents {
  std::vector<std::uint8_t> Picture;
  std::string Text;  // the lines, each ended by CR LF
};
// Raises ENzfError for anything that is not a well-formed capture file.
TCIBContents ReadCIBFile(std::span<const std::uint8_t> file);

}  // namespace client
