/*
 * Loads effect files and shares them by name through reference counts. Acquire returns an existing
 * entry or runs Load, which reads and parses the file. A missing or damaged file still gets an
 * entry, with empty data, so it is not read again while that entry stays.
 */
#include <optional>

#include "client/actors/uEffectData.h"
#include "platform/Fs.h"

namespace client {

namespace {

// Effect files are a few hundred kilobytes; anything far larger is not one.
constexpr std::int64_t kMaxEffectFileSize = 64LL * 1024 * 1024;

std::optional<std::vector<std::uint8_t>> ReadEffectFile(const std::string& aRoot,
                                                        const std::string& aGamePath) {
  try {
    const auto path = plat::Fs::ResolveGamePath(aRoot, aGamePath);
    if (!path) return std::nullopt;
    auto file = plat::FileHandle::OpenRead(*path);
    const std::int64_t size = file.Size();
    if (size < 0 || size > kMaxEffectFileSize) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full or the
    // file ends; the resize then drops the unfilled tail.
    while (got < bytes.size()) {
      const std::size_t n = file.Read(bytes.data() + got, bytes.size() - got);
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    return bytes;
  } catch (const plat::FsError&) {
    return std::nullopt;
  }
}

}  // namespace

TEffectDataList::TEffectDataList(std::string aRoot, std::string aFolder)
    : root_(std::move(aRoot)), folder_(std::move(aFolder)) {}

std::unique_ptr<TEffectDataClass> TEffectDataList::Load(const std::string& aName) const {
  auto data = std::make_unique<TEffectDataClass>();
  data->Name = aName;
  if (const auto bytes = ReadEffectFile(root_, folder_ + aName)) {
    try {
      data->LoadFromBytes(*bytes);
    } catch (const EEffectFileError&) {
      // A damaged file plays as an empty effect, which ends on its first step.
    }
  }
  return data;
}

TEffectDataClass* TEffectDataList::Acquire(const std::string& aName) {
  for (auto& e : entries_) {
    if (e.Data->Name == aName) {
      ++e.RefCount;
      return e.Data.get();
    }
  }
  // The vector may move its entries as it grows, but the data sits behind a unique_ptr, so
  // pointers handed out earlier stay valid.
  entries_.push_back({Load(aName), 1});
  return entries_.back().Data.get();
}

void TEffectDataList::Release(const TEffectDataClass* aData) {
  // Runs backwards so that erasing does not shift entries still to be visited.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    TEntry& e = entries_[i];
    // An entry lowered to 0 stays until a later Release, and an Acquire before then reuses it
    // without reading the file.
    if (e.RefCount <= 0) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (e.Data.get() == aData) {
      --e.RefCount;
    }
  }
}

int TEffectDataList::RefCount(const std::string& aName) const {
  for (const auto& e : entries_)
    if (e.Data->Name == aName) return e.RefCount;
  return -1;
}

}  // namespace client
