// Running effects: one effect's timing, looping and layered drawing, and the list of effects a
// character (or any other owner) carries.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/uEffectData.h"

namespace client {

class TA2Image;

// Where effects are drawn this frame: a world point (wx, wy) lands on Surface at
// (wx + OffsetX, wy + OffsetY). The scene fills the offsets from its view
// (ViewWidth div 2 - ViewX, ViewHeight div 2 - ViewY) and Now from the game clock.
struct TEffectScreen {
  TA2Image* Surface = nullptr;
  int OffsetX = 0;
  int OffsetY = 0;
  std::int32_t Now = 0;
};

// Layer bits of Draw: a character draws LayerBitsUnder before its figure, LayerBitsOver after.
inline constexpr unsigned LayerBitA = 1, LayerBitB = 2, LayerBitD = 4, LayerBitC = 8;
inline constexpr unsigned LayerBitsUnder = LayerBitB;
inline constexpr unsigned LayerBitsOver = LayerBitA | LayerBitC | LayerBitD;

// Kinds of Start and TEffectList::Add.
inline constexpr std::uint8_t EffectKindAtPoint = 0;   // drawn at its own X, Y
inline constexpr std::uint8_t EffectKindDirected = 2;  // a block of records per direction
inline constexpr std::uint8_t EffectKindHeld = 3;      // repeats its last four frames
inline constexpr std::uint8_t EffectKindRemove = 4;    // Add removes the effect of that number
inline constexpr std::uint8_t EffectKindLooping = 5;   // restarts; Add keeps only one per number

class TEffectClass {
 public:
  // aData must outlive the effect.
  explicit TEffectClass(TEffectDataList& aData) : list_(aData) {}
  ~TEffectClass();
  TEffectClass(const TEffectClass&) = delete;
  TEffectClass& operator=(const TEffectClass&) = delete;

  // Acquires "_<aNumber>.eft" (a data already held is released first); steps at once when
  // aStartAt lies before aNow.
  void Start(int aDirection, int aX, std::int32_t aStartAt, std::int32_t aNow, std::uint8_t aKind,
             std::int32_t aNumber, int aY);
  void Tick(int aDirection, std::int32_t aNow);
  void Stop();
  // aLayers is a set of LayerBit values; (aX, aY) is the owner's point, unused for kind 0.
  void Draw(const TEffectScreen& aScreen, int aDirection, int aX, int aY, unsigned aLayers) const;

  // The record shown now, or null.
  const TEffectFrame* CurrentFrame() const;

  std::int32_t Number = 0;
  std::uint8_t Kind = 0;
  std::string Name;
  TEffectDataClass* Data = nullptr;
  std::int32_t LastStep = 0;
  std::int32_t StartAt = 0;
  std::int32_t FrameIndex = -1;
  bool Active = false;
  int X = 0;
  int Y = 0;
  bool AltBlend = false;

 private:
  void Step(int aDirection);
  void ReleaseData();

  TEffectDataList& list_;
};

// What an effect list needs from the one who carries it.
class TEffectOwner {
 public:
  virtual ~TEffectOwner() = default;
  virtual int EffectDirection() const = 0;  // 0-7, 8 none
  virtual int EffectAction() const = 0;     // the current action code
};

class TEffectList {
 public:
  // aOwner may be null for effects standing at world points: direction 0, no action.
  TEffectList(TEffectDataList& aData, const TEffectOwner* aOwner) : data_(aData), owner_(aOwner) {}

  // Kind 4 frees the first effect numbered aNumber; kind 5 adds nothing when one with that
  // number exists; otherwise a new effect starts aDelay units after aNow.
  void Add(int aDirection, int aX, std::int32_t aDelay, std::uint8_t aKind, std::int32_t aNumber, int aY,
           std::int32_t aNow);
  // Held effects end once the owner leaves its holding action; the others advance; the
  // finished ones are freed.
  void Update(std::int32_t aNow);
  void Draw(const TEffectScreen& aScreen, int aDirection, int aX, int aY, unsigned aLayers) const;
  void Clear() { effects_.clear(); }

  const std::vector<std::unique_ptr<TEffectClass>>& Effects() const { return effects_; }

 private:
  TEffectDataList& data_;
  const TEffectOwner* owner_;
  std::vector<std::unique_ptr<TEffectClass>> effects_;
};

// Actions during which a held effect (kind 3) stays.
bool IsEffectHoldingAction(int aAction);

}  // namespace client
