// PCM wave files as the effect sounds store them: a fixed 44-byte RIFF header (format chunk of
// exactly 16 bytes, PCM, the data chunk right after it) and the sample bytes. Anything else is
// not a sound we load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Fs.h"

namespace client {

// A positioned source of bytes that waves and wave libraries are read from.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Up to size bytes from the position; fewer only at the end (or on a read error).
  virtual std::size_t Read(void* data, std::size_t size) = 0;
  // False beyond the end.
  virtual bool Seek(std::uint64_t position) = 0;
  virtual std::uint64_t Position() const = 0;
  virtual std::uint64_t Size() const = 0;

  bool ReadExactly(void* data, std::size_t size) { return Read(data, size) == size; }
  std::uint64_t Remaining() const { return Size() > Position() ? Size() - Position() : 0; }
};

class TMemorySource final : public TByteSource {
 public:
  explicit TMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(void* data, std::size_t size) override;
  bool Seek(std::uint64_t position) override;
  std::uint64_t Position() const override { return pos_; }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

class TFileSource final : public TByteSource {
 public:
  // nullptr when the file cannot be opened for reading.
  static std::unique_ptr<TFileSource> Open(const std::string& path);
  std::size_t Read(void* data, std::size_t size) override;
  bool Seek(std::uint64_t position) override;
  std::uint64_t Position() const override { return pos_; }
  std::uint64_t Size() const override { return size_; }

 private:
  explicit TFileSource(plat::FileHandle file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
  plat::FileHandle file_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
};

// The format chunk of a PCM wave (the extra-size field is always 0 for PCM).
struct TWaveFormatEx {
  std::uint16_t wFormatTag = 0;
  std::uint16_t nChannels = 0;
  std::uint32_t nSamplesPerSec = 0;
  std::uint32_t nAvgBytesPerSec = 0;
  std::uint16_t nBlockAlign = 0;
  std::uint16_t wBitsPerSample = 0;
  std::uint16_t cbSize = 0;

  plat::PcmFormat Pcm() const;
};

class TWPCMWave {
 public:
  static constexpr std::size_t kHeaderSize = 44;
  static constexpr std::uint16_t kFormatPcm = 1;

  // Reads the header at the source's position; false when any field differs from the one
  // layout we accept.
  bool ReadHeader(TByteSource& source);
  bool ParseHeader(std::span<const std::uint8_t> header);
  // Exactly DataSize bytes from DataPosition; nullopt when the source ends first.
  std::optional<std::vector<std::uint8_t>> ReadSamples(TByteSource& source) const;

  std::uint32_t DataSize = 0;
  std::uint64_t DataPosition = 0;
  TWaveFormatEx Format;
};

// A complete wave file for the given samples, in the layout TWPCMWave reads.
std::vector<std::uint8_t> BuildPcmWave(const plat::PcmFormat& format, std::span<const std::uint8_t> samples);

}  // namespace client
