/*
 * Reads PCM wave data from memory or from a file and builds wave files in memory. Both sources
 * keep a position that never passes their size, and report failures by a short read or false, not
 * by an exception. For a wave, ReadHeader must succeed first: it sets the format, data size and
 * data position that ReadSamples then uses. BuildPcmWave writes the same header layout that
 * ParseHeader accepts.
 */
#include "client/sound/WaveLoad.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteIo.h"

namespace client {
namespace {

// The array has five elements because of the literal's closing zero; only the four letters are
// compared.
bool Tag(plat::ByteReader& r, const char (&tag)[5]) {
  char got[4];
  return r.Bytes(got, 4) && std::memcmp(got, tag, 4) == 0;
}

}  // namespace

std::size_t TMemorySource::Read(void* data, std::size_t size) {
  // pos_ never exceeds the size, as Seek and this method ensure, so the subtraction cannot wrap.
  // At the end n is 0.
  const std::size_t n = std::min(size, bytes_.size() - pos_);
  if (n) std::memcpy(data, bytes_.data() + pos_, n);
  pos_ += n;
  return n;
}

// The end itself is a valid position; a read from there returns 0.
bool TMemorySource::Seek(std::uint64_t position) {
  if (position > bytes_.size()) return false;
  pos_ = static_cast<std::size_t>(position);
  return true;
}

std::unique_ptr<TFileSource> TFileSource::Open(const std::string& path) {
  try {
    plat::FileHandle f = plat::FileHandle::OpenRead(path);
    // The size is taken before the handle is moved into the source.
    const std::int64_t size = f.Size();
    return std::unique_ptr<TFileSource>(new TFileSource(std::move(f), static_cast<std::uint64_t>(size)));
  } catch (const plat::FsError&) {
    return nullptr;
  }
}

std::size_t TFileSource::Read(void* data, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  try {
    // One file read may return less than asked, so it repeats until the request is filled or a
    // read gives nothing.
    while (done < size) {
      const std::size_t n = file_.Read(p + done, size - done);
      if (n == 0) break;
      done += n;
    }
  } catch (const plat::FsError&) {
    // A read error counts as the end of the file.
  }
  // Bytes read before an error still count, so the position matches what the caller received.
  pos_ += done;
  return done;
}

bool TFileSource::Seek(std::uint64_t position) {
  if (position > size_) return false;
  try {
    // pos_ changes only after the file has moved; a failed seek leaves the old position.
    file_.Seek(static_cast<std::int64_t>(position), 0);
  } catch (const plat::FsError&) {
    return false;
  }
  pos_ = position;
  return true;
}

plat::PcmFormat TWaveFormatEx::Pcm() const {
  plat::PcmFormat f;
  f.channels = nChannels;
  // Capped at the largest int, so a huge rate in the file cannot turn negative.
  f.samplesPerSec = static_cast<int>(std::min<std::uint32_t>(nSamplesPerSec, 0x7FFFFFFF));
  f.bitsPerSample = wBitsPerSample;
  f.blockAlign = nBlockAlign;
  return f;
}

// Accepts one fixed layout of 44 bytes: a 16-byte PCM format chunk with the data chunk right
// behind it. A file with another chunk in between is refused. Format and DataSize change only on
// success.
bool TWPCMWave::ParseHeader(std::span<const std::uint8_t> header) {
  plat::ByteReader r(header);
  std::uint32_t riffSize = 0, fmtSize = 0, dataSize = 0;
  TWaveFormatEx f;
  const bool ok = Tag(r, "RIFF") && r.U32(riffSize) && Tag(r, "WAVE") && Tag(r, "fmt ") && r.U32(fmtSize) &&
                  fmtSize == 16 && r.U16(f.wFormatTag) && f.wFormatTag == kFormatPcm && r.U16(f.nChannels) &&
                  r.U32(f.nSamplesPerSec) && r.U32(f.nAvgBytesPerSec) && r.U16(f.nBlockAlign) &&
                  r.U16(f.wBitsPerSample) && Tag(r, "data") && r.U32(dataSize);
  if (!ok) return false;
  Format = f;
  DataSize = dataSize;
  return true;
}

bool TWPCMWave::ReadHeader(TByteSource& source) {
  std::uint8_t header[kHeaderSize];
  const std::uint64_t start = source.Position();
  if (!source.ReadExactly(header, sizeof header) || !ParseHeader(header)) return false;
  // Counted from where the header began, so a wave may start in the middle of a larger source.
  DataPosition = start + kHeaderSize;
  return true;
}

std::optional<std::vector<std::uint8_t>> TWPCMWave::ReadSamples(TByteSource& source) const {
  // The size comes from the file: never allocate more than the file can hold.
  if (!source.Seek(DataPosition) || DataSize > source.Remaining()) return std::nullopt;
  std::vector<std::uint8_t> samples(DataSize);
  if (!source.ReadExactly(samples.data(), samples.size())) return std::nullopt;
  return samples;
}

std::vector<std::uint8_t> BuildPcmWave(const plat::PcmFormat& format, std::span<const std::uint8_t> samples) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  const auto size = static_cast<std::uint32_t>(samples.size());
  w.Bytes("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 8 + 16 for the format chunk and 8 for
  // the data header make 36. With 100 sample bytes it is 136.
  w.U32(36 + size);
  w.Bytes("WAVEfmt ", 8);
  w.U32(16);
  w.U16(TWPCMWave::kFormatPcm);
  w.U16(static_cast<std::uint16_t>(format.channels));
  w.U32(static_cast<std::uint32_t>(format.samplesPerSec));
  // Bytes per second: 22050 samples of 2 bytes each give 44100.
  w.U32(static_cast<std::uint32_t>(format.samplesPerSec * format.blockAlign));
  w.U16(static_cast<std::uint16_t>(format.blockAlign));
  w.U16(static_cast<std::uint16_t>(format.bitsPerSample));
  w.Bytes("data", 4);
  w.U32(size);
  w.Bytes(samples.data(), samples.size());
  return out;
}

}  // namespace client
