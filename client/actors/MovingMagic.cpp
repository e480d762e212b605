/*
 * Moves a spell through casting, flying, arrived and finished, one Update per frame. While casting
 * it sticks to the caster, in flight Fly moves it and Steer turns it towards the target, and after
 * arrival it stays on the target until its time runs out. Characters are looked up anew by
 * identifier each time, so no pointer to them is kept between frames. Only the flying state is
 * drawn.
 */
#include "client/actors/MovingMagic.h"

#include <cmath>

#include "client/actors/CharClass.h"

namespace client {

namespace {

constexpr int kTrail = 7;
constexpr int kMaxTurn = 20;
// Squared pixels: the spell arrives once it is less than 20 pixels from its aim point.
constexpr std::int32_t kArrivedSquare = 400;

}  // namespace

TMovingMagicClass::TMovingMagicClass(const TActorServices& aServices, const TMagicStart& aStart,
                                     std::int32_t aNow)
    : Start(aStart), services_(aServices) {
  CasterId = aStart.CasterId, TargetId = aStart.TargetId;
  CasterCellX = aStart.CasterCellX, CasterCellY = aStart.CasterCellY;
  TargetCellX = aStart.TargetCellX, TargetCellY = aStart.TargetCellY;
  Speed = static_cast<std::int16_t>(aStart.Speed);
  Angle = static_cast<std::int16_t>(aStart.Angle);
  SpellMode = aStart.SpellMode;
  PictureNumber = aStart.PictureNumber;
  FlightSteps = 30;
  // The double remainder brings negative angles into 0 to 359, so -90 becomes 270.
  Direction = DirectionOfAngle(((Angle % 360) + 360) % 360);
  if (SpellMode == 1) TrailLeft = kTrail;
  State = MagicCasting, StateStart = aNow, FrameCounter = 0;
  X = CellPointX(CasterCellX), Y = CellPointY(CasterCellY);
}

void TMovingMagicClass::Enter(std::int32_t aState, std::int32_t aNow, const TCharLookup& aFind) {
  State = aState, StateStart = aNow, FrameCounter = 0;
  if (aState == MagicCasting) FollowCaster(aFind);
}

void TMovingMagicClass::FollowCaster(const TCharLookup& aFind) {
  X = CellPointX(CasterCellX), Y = CellPointY(CasterCellY);
  if (TCharClass* caster = aFind ? aFind(CasterId) : nullptr) X = caster->PixelX, Y = caster->PixelY;
}

// The target's cell stands in when the lookup finds nobody, so a spell still has somewhere to fly
// after its target is gone.
void TMovingMagicClass::AimPoint(const TCharLookup& aFind, std::int32_t& aX, std::int32_t& aY) const {
  aX = CellPointX(TargetCellX), aY = CellPointY(TargetCellY);
  if (TCharClass* target = aFind ? aFind(TargetId) : nullptr) aX = target->PixelX, aY = target->PixelY;
}

void TMovingMagicClass::Update(std::int32_t aNow, const TCharLookup& aFind,
                               std::vector<std::unique_ptr<TMovingMagicClass>>& aSpawned) {
  // Seven clock units make one step: casting ends 49 units after it began, and the arrived state
  // 70 units after arrival.
  const std::int32_t t = (aNow - StateStart) / 7;
  switch (State) {
    case MagicCasting:
      FrameCounter = t;
      if (t > 6) {
        Enter(MagicFlying, aNow, aFind);
        LastMove = aNow;
      }
      // Runs on the frame of take-off too, so the flight starts from where the caster is now.
      FollowCaster(aFind);
      break;
    case MagicFlying:
      Fly(aNow, aFind);
      break;
    case MagicArrived:
      FrameCounter = t;
      if (t > 9) Enter(MagicFinished, aNow, aFind);
      AimPoint(aFind, X, Y);
      break;
    default:
      return;
  }
  // One copy per update until TrailLeft is used up. Copies get mode 0, so they never spawn copies
  // of their own.
  if (State != MagicFinished && SpellMode == 1 && TrailLeft > 0) {
    TMagicStart s = Start;
    s.SpellMode = 0;
    s.CasterCellX += Rand(5), s.CasterCellY += Rand(5);
    s.TargetCellX += Rand(5), s.TargetCellY += Rand(5);
    s.Speed = 10 + Rand(15);
    s.Angle = Rand(360);
    aSpawned.push_back(std::make_unique<TMovingMagicClass>(services_, s, aNow));
    --TrailLeft;
  }
}

void TMovingMagicClass::Fly(std::int32_t aNow, const TCharLookup& aFind) {
  std::int32_t ax = 0, ay = 0;
  AimPoint(aFind, ax, ay);
  FrameCounter = (FrameCounter + 1) % 10;
  // Bounds the flight: the thirtieth call ends it wherever the spell is, without starting the hit
  // effect.
  if (--FlightSteps <= 0) {
    Enter(MagicArrived, aNow, aFind);
    return;
  }
  // Angle 0 points up the screen and 90 to the right, hence the quarter turn back.
  const double theta = Angle * M_PI / 180.0 - M_PI / 2;
  // Capped at 5 units so a slow frame cannot fling the spell past its target. Speed 12 over 3
  // units moves it 12 pixels.
  const std::int32_t g = std::min(aNow - LastMove, 5);
  X += static_cast<std::int32_t>(std::lround(Speed * std::cos(theta) * g / 3.0));
  Y += static_cast<std::int32_t>(std::lround(Speed * std::sin(theta) * g / 3.0));
  LastMove = aNow;
  const std::int64_t dx = X - ax, dy = Y - ay;
  if (dx * dx + dy * dy < kArrivedSquare) {
    X = ax, Y = ay;
    Enter(MagicArrived, aNow, aFind);
    TCharClass* target = aFind ? aFind(TargetId) : nullptr;
    if (target && HitEffectNumber > 0)
      target->SetAttachedEffect(HitEffectNumber, static_cast<std::uint8_t>(HitEffectKind));
    return;
  }
  const int a = Steer(ax, ay);
  // Once locked on, a target that swings far away means the spell went past it.
  if (Locked && std::abs(int{static_cast<std::uint16_t>(Angle)} - int{static_cast<std::uint16_t>(a)}) > 100)
    Enter(MagicArrived, aNow, aFind);
}

// Turns at most 20 degrees per call. From 10 towards 300 the difference 290 becomes -70, so the
// new angle is 350. Within 20 degrees it takes the exact angle and locks on.
int TMovingMagicClass::Steer(std::int32_t aX, std::int32_t aY) {
  const int a = AngleBetween(X, Y, aX, aY);
  int diff = (a - Angle) % 360;
  if (diff < 0) diff += 360;
  if (diff > 180) diff -= 360;  // the shorter way round
  if (std::abs(diff) <= kMaxTurn) {
    Angle = static_cast<std::int16_t>(a);
    Locked = true;
  } else {
    int next = (Angle + (diff > 0 ? kMaxTurn : -kMaxTurn)) % 360;
    if (next < 0) next += 360;
    Angle = static_cast<std::int16_t>(next);
  }
  Direction = DirectionOfAngle(Angle);
  return a;
}

void TMovingMagicClass::Draw(TBackScreen& aScreen, std::int32_t aTick) const {
  if (State != MagicFlying) return;
  TA2ImageLib* lib = SpriteLib(services_, "y" + std::to_string(PictureNumber) + ".nvz", aTick);
  if (!lib || lib->Count() == 0) return;
  if (SpellMode == 1) {
    const int index = lib->Count() > 1 ? Rand(lib->Count() - 1) : 0;
    aScreen.DrawLighten(lib->Images(index), X, Y, 7 + Rand(3));
    return;
  }
  int index = FrameCounter;
  switch (lib->Count()) {
    case 32:
      index = Direction * 4 + FrameCounter;
      break;
    case 40:
      index = Direction * 5 + FrameCounter;
      break;
    case 80:
      // Ten images per direction: direction 3 with counter 7 picks image 37.
      index = Direction * 10 + FrameCounter;
      break;
    default:
      break;
  }
  aScreen.DrawLighten(lib->Images(index), X, Y, 10);
}

}  // namespace client
