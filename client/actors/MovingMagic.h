// A flying spell: cast at the caster, flies homing on its target, arrives and lets the target
// show its hit effect; a sparkling spell trails seven small copies of itself.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/actors/ActorServices.h"

namespace client {

class TCharClass;

inline constexpr std::int32_t MagicCasting = 0, MagicFlying = 1, MagicArrived = 2, MagicFinished = 3;

// Finds an active character by identifier (null when none).
using TCharLookup = std::function<TCharClass*(std::int32_t aId)>;

struct TMagicStart {
  std::int32_t CasterId = 0, TargetId = 0;
  std::int32_t Angle = 0, Speed = 0;
  std::int32_t CasterCellX = 0, CasterCellY = 0, TargetCellX = 0, TargetCellY = 0;
  std::int32_t PictureNumber = 0;
  std::uint8_t SpellMode = 0;
};

class TMovingMagicClass {
 public:
  TMovingMagicClass(const TActorServices& aServices, const TMagicStart& aStart, std::int32_t aNow);

  void SetHitEffect(std::int32_t aNumber, std::int32_t aKind) {
    HitEffectNumber = aNumber, HitEffectKind = aKind;
  }
  // Advances one frame; new sparkles are appended to aSpawned.
  void Update(std::int32_t aNow, const TCharLookup& aFind,
              std::vector<std::unique_ptr<TMovingMagicClass>>& aSpawned);
  void Draw(TBackScreen& aScreen, std::int32_t aTick) const;

  TMagicStart Start;
  std::int32_t CasterId = 0, TargetId = 0;
  std::int32_t CasterCellX = 0, CasterCellY = 0, TargetCellX = 0, TargetCellY = 0;
  std::int16_t Speed = 0;
  std::int16_t Angle = 0;
  std::int32_t Direction = 0;
  std::uint8_t SpellMode = 0;
  std::int32_t PictureNumber = 0;
  std::int32_t State = MagicCasting;
  std::int32_t StateStart = 0;
  std::int32_t FrameCounter = 0;
  std::int32_t FlightSteps = 30;
  std::int32_t LastMove = 0;
  bool Locked = false;
  std::int32_t X = 0, Y = 0;
  std::int32_t HitEffectNumber = 0, HitEffectKind = 0;
  std::int32_t TrailLeft = 0;

 private:
  void Enter(std::int32_t aState, std::int32_t aNow, const TCharLookup& aFind);
  void FollowCaster(const TCharLookup& aFind);
  void AimPoint(const TCharLookup& aFind, std::int32_t& aX, std::int32_t& aY) const;
  void Fly(std::int32_t aNow, const TCharLookup& aFind);
  int Steer(std::int32_t aX, std::int32_t aY);  // the angle to the aim point
  int Rand(int n) const { return services_.Random ? services_.Random(n) : 0; }

  const TActorServices& services_;
};

}  // namespace client
