/*
 * Keeps effect sounds in a pool and plays them by key. PlayEffect asks the pool for a loose sound,
 * then looks for the loose file, then turns to the index that LoadLibraryFile built; what it loads
 * enters the pool before it plays. Pool entries move between an active list, which lookups search,
 * and a free list, which only supplies objects for reuse. A loop timer does the recycling, so loop
 * and device must outlive the pool.
 */
#include "client/sound/uDSound.h"

#include <algorithm>
#include <limits>

#include "client/text/GameFile.h"
#include "platform/AsciiCase.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

constexpr int kPanPerCell = 500;

}  // namespace

bool IsPlainSoundName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

// The difference is scaled in 64 bits and clamped, so no input overflows an int. With the player
// at 100, a source at 103 gives 1500; a source of -1 counts as 65535 and gives 32717500.
int EffectPan(int playerX, int sourceX) {
  const std::int64_t pan =
      (static_cast<std::int64_t>(static_cast<std::uint16_t>(sourceX)) - playerX) * kPanPerCell;
  return static_cast<int>(
      std::clamp<std::int64_t>(pan, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool TEffectSound::Load(TByteSource& source) {
  buffer_.reset();
  if (!device_ || !Wave.ReadHeader(source)) return false;
  const auto samples = Wave.ReadSamples(source);
  if (!samples) return false;
  buffer_ = device_->CreateBuffer(Wave.Format.Pcm(), *samples);
  return buffer_ != nullptr;
}

TEffectSoundList::TEffectSoundList(plat::AudioDevice* device, plat::EventLoop* loop)
    : device_(device), loop_(loop) {
  if (loop_) timer_ = loop_->AddTimer(kRecycleMs, [this] { RecycleSounds(); });
}

TEffectSoundList::~TEffectSoundList() {
  // The timer callback holds this, so it must be gone before the lists are destroyed.
  if (loop_) loop_->RemoveTimer(timer_);
}

// An entry whose load failed has no buffer but still returns true, so PlayEffect does not read the
// disk for it again.
bool TEffectSoundList::PlaySound(const std::string& key, int pan, int volume) {
  const auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& d) { return d->Key == key; });
  if (it == active_.end()) return false;
  TEffectSound& s = *(*it)->Sound;
  s.Volume = volume;
  s.Pan = pan;
  if (plat::SoundBuffer* b = s.Buffer()) {
    // A value the device refuses leaves the previous one in place.
    b->SetVolume(volume);
    b->SetPan(pan);
    b->Play();
  }
  return true;
}

// Both loading branches leave the entry at the back of active_, where it is then filled; a key
// already active is skipped only when the free list is empty.
void TEffectSoundList::LoadSound(const std::string& key, TByteSource& source) {
  if (!free_.empty()) {
    active_.push_back(std::move(free_.back()));
    free_.pop_back();
  } else if (std::none_of(active_.begin(), active_.end(), [&](const auto& d) { return d->Key == key; })) {
    auto d = std::make_unique<TEffectSoundData>();
    d->Sound = std::make_unique<TEffectSound>(device_);
    active_.push_back(std::move(d));
  } else {
    return;
  }
  TEffectSoundData& d = *active_.back();
  d.Key = key;
  d.Sound->Key = key;
  d.Sound->Load(source);
}

void TEffectSoundList::RecycleSounds() {
  if (active_.size() < kCapacity) return;
  // Backwards, so erasing entry i shifts only entries already visited. PlaySound no longer finds a
  // recycled entry, and its sound must be loaded again.
  for (std::size_t i = active_.size(); i-- > 0;) {
    if (active_[i]->Sound->IsPlaying()) continue;
    free_.push_back(std::move(active_[i]));
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::vector<TWaveIndexEntry> ReadWaveLibraryIndex(TByteSource& source) {
  std::vector<TWaveIndexEntry> index;
  std::uint8_t head[8];
  if (!source.ReadExactly(head, sizeof head)) return index;
  plat::ByteReader r(head, sizeof head);
  std::int32_t count = 0;
  r.Skip(4);
  r.I32(count);
  if (!plat::SameText(std::string_view(reinterpret_cast<const char*>(head), 4), "NVW0")) return index;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t entry[TNVWaveLib::kEntryHeadSize];
    if (!source.ReadExactly(entry, sizeof entry)) break;
    plat::ByteReader e(entry, sizeof entry);
    TWaveIndexEntry item;
    std::int32_t size = 0;
    e.FixedText(item.Name, TNVWaveLib::kNameField);
    e.I32(size);
    // A negative size would walk backwards through the file: the index ends there.
    if (size < 0) break;
    // The position is now past the 41-byte head: reading from 0, the first data starts at 8 + 41 =
    // 49, and with a size of 1000 the next head is at 1049.
    item.Offset = source.Position();
    index.push_back(std::move(item));
    if (!source.Seek(source.Position() + static_cast<std::uint64_t>(size))) break;
  }
  return index;
}

TNVWaveLib::TNVWaveLib(plat::AudioDevice* device, plat::EventLoop* loop)
    : sounds_(device ? std::make_unique<TEffectSoundList>(device, loop) : nullptr) {}

void TNVWaveLib::LoadLibraryFile(const std::string& path) {
  const auto file = ExistingGameFile(path);
  if (!file) return;
  libraryPath_ = *file;
  if (auto source = TFileSource::Open(*file)) index_ = ReadWaveLibraryIndex(*source);
}

void TNVWaveLib::PlayEffect(const std::string& name, int pan, int volume) {
  if (!sounds_ || !IsPlainSoundName(name)) return;
  // The pool is asked first, so a loose sound once loaded plays without touching the disk.
  const std::string loose = ".\\wav\\" + name;
  if (sounds_->PlaySound(loose, pan, volume)) return;
  if (const auto file = ExistingGameFile(loose)) {
    if (auto source = TFileSource::Open(*file)) {
      sounds_->LoadSound(loose, *source);
      sounds_->PlaySound(loose, pan, volume);
    }
    return;
  }
  // Library sounds are pooled under the bare name, which can hold no backslash and so never equals
  // a loose key.
  const auto entry =
      std::find_if(index_.begin(), index_.end(), [&](const auto& e) { return e.Name == name; });
  if (entry == index_.end()) return;
  if (sounds_->PlaySound(name, pan, volume)) return;
  auto source = TFileSource::Open(libraryPath_);
  if (!source || !source->Seek(entry->Offset)) return;
  sounds_->LoadSound(name, *source);
  sounds_->PlaySound(name, pan, volume);
}

}  // namespace client
