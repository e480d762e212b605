// Capture files and their LZRW1-KH blocks: the reader on arbitrary bytes, and a round trip of
// the input through the compressor.
#include <cstdint>
#include <cstdlib>

#include "client/image/NorvaleZip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    client::ReadCIBFile(bytes);
  } catch (const client::ENzfError&) {
  }
  std::vector<std::uint8_t> out;
  client::Lzrw1khDecompress(bytes, 1 << 16, out);
  if (out.size() > (1 << 16)) std::abort();

  const auto block = bytes.first(std::min(size, client::TNorvaleZip::ChunkSize));
  client::Lzrw1khHashTable hash;
  const auto packed = client::Lzrw1khCompress(block, hash);
  if (packed.size() > block.size() + 1) std::abort();
  if (!client::Lzrw1khDecompress(packed, block.size(), out) ||
      !std::equal(out.begin(), out.end(), block.begin(), block.end())) {
    std::abort();
  }
  return 0;
}
