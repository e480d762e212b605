/*
 * Supplies the byte sources behind the world's data files, from disk or from memory, and finds
 * those files under the root. An opener makes a new source at each call, and ReadBlock takes
 * checked pieces out of it. File system errors are caught here and become null, false or nullopt,
 * so callers test results.
 */
#include "client/world/WorldFiles.h"

#include <algorithm>
#include <cstring>

#include "platform/Fs.h"

namespace client {

namespace {

class TFileSource final : public TDataSource {
 public:
  explicit TFileSource(plat::FileHandle aFile) : file_(std::move(aFile)), size_(file_.Size()) {}
  std::uint64_t Size() const override { return static_cast<std::uint64_t>(size_); }
  bool ReadAt(std::uint64_t aOffset, std::span<std::uint8_t> aOut) override {
    // Subtracting after the first test cannot wrap, while offset plus length could. With 100 bytes
    // and offset 90, at most 10 may be asked for.
    if (aOffset > Size() || aOut.size() > Size() - aOffset) return false;
    try {
      file_.Seek(static_cast<std::int64_t>(aOffset), 0);
      std::size_t done = 0;
      // A read may return fewer bytes than asked, so it is repeated until the span is full.
      while (done < aOut.size()) {
        const std::size_t n = file_.Read(aOut.data() + done, aOut.size() - done);
        if (n == 0) return false;  // the file shrank under us
        done += n;
      }
      return true;
    } catch (const plat::FsError&) {
      return false;
    }
  }

 private:
  plat::FileHandle file_;
  std::int64_t size_;
};

class TMemorySource final : public TDataSource {
 public:
  explicit TMemorySource(std::shared_ptr<const std::vector<std::uint8_t>> aBytes)
      : bytes_(std::move(aBytes)) {}
  std::uint64_t Size() const override { return bytes_->size(); }
  bool ReadAt(std::uint64_t aOffset, std::span<std::uint8_t> aOut) override {
    if (aOffset > Size() || aOut.size() > Size() - aOffset) return false;
    if (!aOut.empty()) std::memcpy(aOut.data(), bytes_->data() + aOffset, aOut.size());
    return true;
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

}  // namespace

TSourceOpener FileOpener(std::string aPath) {
  return [path = std::move(aPath)]() -> std::unique_ptr<TDataSource> {
    try {
      return std::make_unique<TFileSource>(plat::FileHandle::OpenRead(path));
    } catch (const plat::FsError&) {
      return nullptr;
    }
  };
}

TSourceOpener MemoryOpener(std::vector<std::uint8_t> aBytes) {
  // The sources share this one constant buffer, and each keeps it alive even after the opener is
  // gone.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(aBytes));
  return [shared]() -> std::unique_ptr<TDataSource> { return std::make_unique<TMemorySource>(shared); };
}

std::optional<std::vector<std::uint8_t>> ReadBlock(TDataSource& aSource, std::uint64_t aOffset,
                                                   std::uint64_t aSize) {
  // The range is checked before the vector is made, so a wild size read from a file costs no
  // memory.
  if (aOffset > aSource.Size() || aSize > aSource.Size() - aOffset) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(aSize));
  if (!aSource.ReadAt(aOffset, out)) return std::nullopt;
  return out;
}

std::optional<std::string> ResolveDataFile(const std::string& aRoot, const std::string& aGamePath) {
  try {
    auto path = plat::Fs::ResolveGamePath(aRoot, aGamePath);
    if (path && plat::Fs::Status(*path).kind == plat::FileKind::File) return path;
  } catch (const plat::FsError&) {
  }
  return std::nullopt;
}

std::string CompanionName(const std::string& aFileName) {
  const std::size_t slash = aFileName.find_last_of("\\/");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  // The search starts after the last separator so that dots in folder names do not count:
  // ".\a.b\c.d.til" gives ".\a.b\c.hdf". Without a dot the whole name is kept.
  const std::size_t dot = aFileName.find('.', start);
  return aFileName.substr(0, dot) + ".hdf";
}

}  // namespace client
