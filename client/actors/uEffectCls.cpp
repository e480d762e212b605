/*
 * Plays effects over time. Start borrows shared frame data from the data list, Tick advances the
 * frame once its time has passed, and Stop hands the data back. The effect list drives Tick from
 * Update and erases an effect once Active is false, so Stop is how a finished effect gets itself
 * removed. Restart, stop and destruction all go through ReleaseData, which nulls Data so that one
 * Acquire is matched by one Release.
 */
#include "client/actors/uEffectCls.h"

#include <algorithm>

namespace client {

namespace {

// Used while CurrentFrame gives null, as between Start and the first step, when FrameIndex is
// still -1.
constexpr std::int32_t kInvalidFrameTime = 10;

std::string EffectFileName(std::int32_t aNumber) { return "_" + std::to_string(aNumber) + ".eft"; }

}  // namespace

bool IsEffectHoldingAction(int aAction) {
  return aAction == 51 || aAction == 55 || aAction == 57 || aAction == 59 || aAction == 61;
}

TEffectClass::~TEffectClass() { ReleaseData(); }

void TEffectClass::ReleaseData() {
  if (Data) list_.Release(Data);
  Data = nullptr;
}

void TEffectClass::Start(int aDirection, int aX, std::int32_t aStartAt, std::int32_t aNow, std::uint8_t aKind,
                         std::int32_t aNumber, int aY) {
  // A restarted effect gives up its old data, or that data would never be freed.
  ReleaseData();
  Number = aNumber;
  Kind = aKind;
  Name = EffectFileName(aNumber);
  Data = list_.Acquire(Name);
  LastStep = aNow;
  StartAt = aStartAt;
  FrameIndex = -1;
  Active = true;
  X = aX;
  Y = aY;
  AltBlend = aNumber >= 3000 && aNumber <= 3011;
  // With a delay of 0 both times are equal, so the first frame waits for a Tick more than 10 units
  // later.
  if (StartAt < LastStep) Step(aDirection);
}

const TEffectFrame* TEffectClass::CurrentFrame() const {
  if (!Data || FrameIndex < 0 || FrameIndex >= static_cast<std::int32_t>(Data->Frames.size())) return nullptr;
  return &Data->Frames[static_cast<std::size_t>(FrameIndex)];
}

void TEffectClass::Tick(int aDirection, std::int32_t aNow) {
  if (!Active || aNow < StartAt) return;
  const TEffectFrame* frame = CurrentFrame();
  const std::int32_t time = frame ? frame->Time() : kInvalidFrameTime;
  // LastStep jumps to aNow, so a late Tick still moves one frame and does not catch up on the
  // missed ones.
  if (LastStep + time < aNow) {
    LastStep = aNow;
    Step(aDirection);
  }
}

void TEffectClass::Step(int aDirection) {
  std::int32_t n = Data ? static_cast<std::int32_t>(Data->Frames.size()) : 0;
  // Directional data holds eight equal blocks; with fewer than eight records there is no block
  // to play (and nothing to divide by), so it ends like an empty effect.
  if (Kind == EffectKindDirected && n > 0) {
    // Reduces the index to its place within a block, so a turning owner continues at the same
    // place in the new block. With 40 records, n is 5; index 17 in direction 3 becomes 2, steps to
    // 3 and ends as 3 + 15 = 18.
    n /= 8;
    if (n > 0) FrameIndex %= n;
  }
  if (n <= 0) {
    Stop();
    return;
  }
  ++FrameIndex;
  if (FrameIndex >= n) {
    if (Kind == EffectKindHeld) {
      FrameIndex = std::max(n - 4, 0);  // the last four frames repeat (all of a shorter one)
    } else if (Kind == EffectKindLooping) {
      FrameIndex = 0;
    } else {
      Stop();
      return;
    }
  }
  if (Kind == EffectKindDirected) FrameIndex += aDirection * n;
}

void TEffectClass::Stop() {
  ReleaseData();
  Number = 0;
  Name.clear();
  Active = false;
}

// ---- the list ----------------------------------------------------------------------------------

void TEffectList::Add(int aDirection, int aX, std::int32_t aDelay, std::uint8_t aKind, std::int32_t aNumber,
                      int aY, std::int32_t aNow) {
  const auto same =
      std::find_if(effects_.begin(), effects_.end(), [&](const auto& e) { return e->Number == aNumber; });
  if (aKind == EffectKindRemove) {
    if (same != effects_.end()) effects_.erase(same);
    return;
  }
  // The match is by number alone, so a running effect of another kind also blocks the looping one.
  if (aKind == EffectKindLooping && same != effects_.end()) return;
  auto effect = std::make_unique<TEffectClass>(data_);
  effect->Start(aDirection, aX, aNow + aDelay, aNow, aKind, aNumber, aY);
  effects_.push_back(std::move(effect));
}

void TEffectList::Update(std::int32_t aNow) {
  const int direction = owner_ ? owner_->EffectDirection() : 0;
  const bool holding = owner_ && IsEffectHoldingAction(owner_->EffectAction());
  // The index moves on only when nothing was erased, because erasing shifts the next effect into
  // place i.
  for (std::size_t i = 0; i < effects_.size();) {
    TEffectClass& e = *effects_[i];
    if (e.Kind == EffectKindHeld && !holding) {
      effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    e.Tick(direction, aNow);
    if (!e.Active) {
      effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void TEffectList::Draw(const TEffectScreen& aScreen, int aDirection, int aX, int aY, unsigned aLayers) const {
  for (const auto& e : effects_) e->Draw(aScreen, aDirection, aX, aY, aLayers);
}

}  // namespace client
