// Reading the world's data files piece by piece: a library is opened again whenever pixels are
// needed, so only an opener is kept, never an open file.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client {

class TDataSource {
 public:
  virtual ~TDataSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Fills aOut from aOffset; false when the bytes are not all there or cannot be read.
  virtual bool ReadAt(std::uint64_t aOffset, std::span<std::uint8_t> aOut) = 0;
};

// Opens the source anew; null when it cannot be opened now.
using TSourceOpener = std::function<std::unique_ptr<TDataSource>()>;

TSourceOpener FileOpener(std::string aPath);
TSourceOpener MemoryOpener(std::vector<std::uint8_t> aBytes);

// aSize bytes at aOffset, or nullopt.
std::optional<std::vector<std::uint8_t>> ReadBlock(TDataSource& aSource, std::uint64_t aOffset,
                                                   std::uint64_t aSize);

// The path on disk of a game path under aRoot naming a regular file, or nullopt.
std::optional<std::string> ResolveDataFile(const std::string& aRoot, const std::string& aGamePath);

// The index companion of a library: the name up to its first "." (after the last folder
// separator) with ".hdf".
std::string CompanionName(const std::string& aFileName);

}  // namespace client
