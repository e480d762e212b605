/*
 * Runs one character on the map: its cell, direction, current animation, speech, health display
 * and attached effects. Calls such as Move, DoAction and SetFeature choose an action, and
 * StartAction finds its record in the animation table by action and direction. Update then steps
 * the frames on each tick, falls back to idling when a record ends, and lets Place turn cell,
 * frame offset and knock into pixels. While the shared state defers commits, a new cell waits in
 * PendingX and PendingY until the next Update. Init must come first, as it selects the table.
 */
#include "client/actors/CharClass.h"

#include <cmath>

#include "client/world/clmap.h"

namespace client {

namespace {

constexpr std::int32_t kSpeechTime = 300;
constexpr std::int32_t kHealthTime = 200;
constexpr std::int32_t kIdleVariationTime = 200;
constexpr std::int32_t kKnockStep = 10;

// Update holds these actions on their final frame instead of going idle, until another action is
// started.
bool StaysOnLastFrame(std::int32_t aAction) {
  return aAction == 55 || aAction == 57 || aAction == 59 || aAction == 61;
}

}  // namespace

// Gives the direction from a to b with y growing down the screen. From (10, 10), the point (10, 8)
// gives 0 and (8, 10) gives 270. Two equal points also give 270, because atan2(0, 0) is 0.
int AngleBetween(int xa, int ya, int xb, int yb) {
  const double a = (std::atan2(double(ya - yb), double(xa - xb)) - M_PI / 2) * 180.0 / M_PI;
  int angle = static_cast<int>(std::lround(a)) % 360;
  if (angle < 0) angle += 360;
  return angle;
}

// Adding 22 rounds to the nearest of eight directions: 22 gives 0, 23 gives 1, and 338 wraps round
// to 0. The angle must not be negative.
int DirectionOfAngle(int aAngle) { return ((aAngle + 22) / 45) % 8; }

TCharClass::TCharClass(const TActorServices& aServices, TActorState& aState)
    : Effects(aServices.EffectData, this), services_(aServices), state_(aState) {}

void TCharClass::Init(std::int32_t aId, const std::string& aDisplayString, std::int32_t aIconIndex,
                      const TFeature& aFeature, std::int16_t aX, std::int16_t aY, std::int32_t aDirection) {
  DisplayString = aDisplayString;
  Id = aId;
  // Keeps the direction within 0 to 7, so 8 becomes 0.
  Direction = aDirection & 7;
  Feature = aFeature;
  IconIndex = aIconIndex;
  Bounds = {0, 0, 1, 1};
  Record = nullptr;
  ActionKind = -1;
  FrameIndex = 0;
  Table = services_.Animations.Tables.empty() ? nullptr
                                              : &services_.Animations.GetAnimation(Feature.TableNumber());
  Active = true;
  HealthShown = false;
  Effects.Clear();
  KnockX = KnockY = 0;
  ActionOverlay.clear();
  OverlayImage = nullptr;
  Title.clear();
  SpeechLines.clear();
  HoldLastFrame = false;
  ShopFlag = false;
  ClearFrameCache();
  PendingX = aX, PendingY = aY;
  if (state_.CommitsDeferred) {
    PendingCommit = true;
  } else {
    Commit();
  }
  // When the commit is deferred, CellX and CellY still hold their earlier values here; Update
  // commits the new cell and recomputes the pixels.
  PixelX = CellPointX(CellX), PixelY = CellPointY(CellY);
  if (Feature.State() == StateSeatedShop) {
    // The shop title rides in the display string: the marked field, else the second or third.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = DisplayString.find(',', start);
      fields.push_back(
          DisplayString.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // An index equal to the field count means no title found. Without a marked field,
    // "Ann,Guild,Swords" gives the title "Swords" and leaves "Ann,Guild", "Ann,Swords" uses the
    // second field, and a lone name gives no title. A marked field is stored with its marker.
    std::size_t titleAt = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].rfind("\x01MT:", 0) == 0) {
        titleAt = i;
        break;
      }
    }
    if (titleAt == fields.size() && fields.size() > 1) titleAt = fields.size() > 2 ? 2 : 1;
    if (titleAt < fields.size()) {
      Title = fields[titleAt];
      fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(titleAt));
      DisplayString.clear();
      for (std::size_t i = 0; i < fields.size(); ++i) DisplayString += (i ? "," : "") + fields[i];
    }
    // The shop state is folded into the plain seated one, so later tests need to know only
    // StateSeated; ShopFlag keeps the difference.
    Feature.SetState(StateSeated);
    ShopFlag = true;
  }
}

void TCharClass::Deactivate() {
  ClearFrameCache();
  Effects.Clear();
  Feature = {};
  Active = false;
  Record = nullptr;
  MonsterImage = nullptr;
  OverlayImage = nullptr;
  SpeechLines.clear();
}

void TCharClass::ClearFrameCache() {
  for (auto& slot : FrameCache) slot = {};
  CacheSlot = -1;
}

// NoPending in either coordinate leaves the cell alone, so a second call without a new move
// changes nothing.
void TCharClass::Commit() {
  if (PendingX != NoPending && PendingY != NoPending) CellX = PendingX, CellY = PendingY;
  PendingX = PendingY = NoPending;
  PendingCommit = false;
}

// Turning, idling and moving have versions numbered after the base action. A human in state 2 uses
// the base plus 2, up to state 5; other kinds have a separate version only when dead.
std::int32_t TCharClass::Variant(std::int32_t aAction) const {
  const std::int32_t state = Feature.State();
  const bool family = aAction == ActTurn || aAction == ActTurnning || aAction == ActMove;
  if (!family) return aAction;
  if (Feature.Kind() == KindHuman) return state <= 5 ? aAction + state : aAction;
  return state == StateDead ? aAction + StateDead : aAction;
}

void TCharClass::StartAction(std::int32_t aAction, std::int32_t aKind) {
  const std::int32_t action = Variant(aAction);
  if (aAction == ActTurn) HoldLastFrame = false;
  ActionKind = aKind;
  Record = nullptr;
  if (Table) {
    for (const auto& r : Table->Records) {
      if (r.Action == action && r.Direction == Direction) {
        Record = &r;
        break;
      }
    }
  }
  // A record without frames counts as missing, so Frames[0] below is read only when a frame
  // exists. With Record null, the next Update goes idle.
  if (!Record || Record->FrameCount <= 0) {
    Record = nullptr;
    ActionKind = KindIdle;
    return;
  }
  FrameIndex = 0;
  FrameNumber = Record->Frames[0];
  FrameStart = services_.Clock();
}

void TCharClass::GoIdle(std::int32_t aTick) {
  ActionOverlay.clear();
  // The idle variation plays when more than 200 ticks have passed since the last one; otherwise
  // the character simply stands.
  if (aTick - LastIdleVariation > kIdleVariationTime) {
    LastIdleVariation = aTick;
    StartAction(ActTurnning, KindIdle);
    HoldLastFrame = false;  // going idle ends a held hit either way
  } else {
    StartAction(ActTurn, KindIdle);
  }
  ActionKind = KindIdle;
}

// The cell becomes the destination at the commit, not step by step; the walk seen on screen comes
// from the record's frame offsets, which Place adds.
void TCharClass::Move(std::int32_t aDirection, std::int16_t aX, std::int16_t aY) {
  PendingX = aX, PendingY = aY;
  if (state_.CommitsDeferred) {
    PendingCommit = true;
  } else {
    Commit();
  }
  // Must be set before StartAction, which matches records by direction.
  Direction = aDirection & 7;
  StartAction(ActMove, KindMoving);
}

void TCharClass::Turn(std::int32_t aDirection, std::int16_t aX, std::int16_t aY) {
  PendingX = aX, PendingY = aY;
  if (state_.CommitsDeferred) {
    PendingCommit = true;
  } else {
    Commit();
  }
  TurnInPlace(aDirection);
}

void TCharClass::TurnInPlace(std::int32_t aDirection) {
  Direction = aDirection & 7;
  StartAction(ActTurn, KindIdle);
}

void TCharClass::DoAction(std::int32_t aAction) {
  StartAction(aAction, KindAction);
  // StartAction sets KindIdle when it finds no record; this puts the action kind back, and Update
  // still goes idle because Record is null.
  ActionKind = KindAction;
  if (aAction == ActHit10R) HoldLastFrame = true;
}

void TCharClass::SetFeature(const TFeature& aNew) {
  ClearFrameCache();
  FrameCache[0].Image = std::make_unique<TA2Image>(FigureSize, FigureSize);
  if (aNew.TableNumber() != Feature.TableNumber() && !services_.Animations.Tables.empty())
    Table = &services_.Animations.GetAnimation(aNew.TableNumber());
  const std::uint8_t oldState = Feature.State();
  TFeature next = aNew;
  ShopFlag = next.State() == StateSeatedShop;
  if (ShopFlag) next.SetState(StateSeated);
  const std::uint8_t newState = next.State();
  // Assigned before the transitions below because StartAction reads the state from Feature; the
  // old state had to be saved first.
  Feature = next;
  if (newState == StateSeated && oldState != StateSeated) {
    StartAction(ActSeatDown, KindAction);
  } else if (oldState == StateSeated && newState != StateSeated) {
    StartAction(ActStandUp, KindAction);
  } else if (newState == StateDead && oldState != StateDead) {
    StartAction(ActDie, KindAction);
  }
  if (Feature.AttachedEffect() != 0)
    AttachEffect(Feature.AttachedEffect() - 1, static_cast<std::uint8_t>(Feature.AttachedKind() & 0xFF), 0,
                 services_.Clock());
}

void TCharClass::ShowHealth(int aPercent) {
  HealthPercent = aPercent;
  HealthShownAt = services_.Clock();
  HealthShown = true;
}

void TCharClass::Say(const std::string& aText) {
  SpeechLines = SplitSpeech(aText);
  SpeechTime = services_.Clock();
  SpeechColor = 0x7FFF;
  SpeechSticky = false;
}

void TCharClass::AttachEffect(std::int32_t aEffectNumber, std::uint8_t aKind, std::int32_t aDuration,
                              std::int32_t aTick) {
  Effects.Add(Direction, PixelX, aDuration, aKind, aEffectNumber, PixelY, aTick);
  // Clears the stored number so that StartPendingEffect does not start the same effect again.
  Feature.SetU16(46, 0);
}

// Stored plus one because 0 means no effect: effect 7 is kept as 8 and started as 7 by
// StartPendingEffect.
void TCharClass::SetAttachedEffect(std::int32_t aEffectNumber, std::uint8_t aKind) {
  Feature.SetU16(46, static_cast<std::uint16_t>(aEffectNumber + 1));
  Feature.Bytes[48] = aKind;
}

void TCharClass::StartPendingEffect(std::int32_t aTick) {
  if (Feature.AttachedEffect() == 0) return;
  AttachEffect(Feature.AttachedEffect() - 1, Feature.Bytes[48], 0, aTick);
}

void TCharClass::KnockBack(std::int32_t aDx, std::int32_t aDy) {
  KnockX = aDx, KnockY = aDy;
  KnockTime = services_.Clock();
}

bool TCharClass::IsIdleForInput() const {
  if (!Record) return true;
  const std::uint8_t state = Feature.State();
  if (state == StateSeated || state == StateDead) return false;
  // A running action also accepts input on its last frame but one, index 4 of 6. A record of one
  // frame has no such index.
  return ActionKind == KindIdle || FrameIndex == Record->FrameCount - 2;
}

// Returns true when the picture's frame changed or a finished action went idle, but not when
// idling starts from no record. A pending cell is committed before Place so that the pixels use
// it.
bool TCharClass::Update(std::int32_t aTick) {
  if (!SpeechSticky && !SpeechLines.empty() && aTick - SpeechTime > kSpeechTime) SpeechLines.clear();
  if (HealthShown && aTick - HealthShownAt > kHealthTime) HealthShown = false;
  if (PendingCommit) Commit();
  bool changed = false;
  if (!Record) {
    GoIdle(aTick);
  } else if (aTick - FrameStart > Record->FrameTime) {
    std::int32_t next = FrameIndex + 1;
    if (StaysOnLastFrame(Record->Action) && next >= Record->FrameCount) next = Record->FrameCount - 1;
    if (next < Record->FrameCount) {
      // An action held on its last frame comes here with the same index and number, so it reports
      // no change.
      changed = next != FrameIndex || FrameNumber != Record->Frames[static_cast<std::size_t>(next)];
      FrameIndex = next;
      FrameNumber = Record->Frames[static_cast<std::size_t>(next)];
      FrameStart = aTick;
    } else {
      GoIdle(aTick);
      changed = true;
    }
  }
  Place(aTick);
  // Follows Place because the view is centred on the pixels just computed.
  if (IsPlayer()) PlacePlayer();
  return changed;
}

void TCharClass::Place(std::int32_t aTick) {
  PixelX = CellPointX(CellX), PixelY = CellPointY(CellY);
  if (Record) {
    PixelX += Record->FramePx[static_cast<std::size_t>(FrameIndex)];
    PixelY += Record->FramePy[static_cast<std::size_t>(FrameIndex)];
  }
  PixelX += KnockX, PixelY += KnockY;
  // The knock fades by halves each time more than 10 ticks have passed: 20, 10, 5, 2, 1, 0.
  // Division rounds towards zero, so negative offsets die out too.
  if (aTick - KnockTime > kKnockStep) {
    KnockX /= 2, KnockY /= 2;
    KnockTime = aTick;
  }
}

void TCharClass::PlacePlayer() {
  state_.PlayerCellX = CellX, state_.PlayerCellY = CellY;
  if (services_.Screen) services_.Screen->SetView(PixelX, PixelY);
  if (services_.Map) services_.Map->SetCenter(CellX, CellY);
}

// Without a comma find returns npos, and the whole string is the name.
std::string TCharClass::Name() const { return DisplayString.substr(0, DisplayString.find(',')); }

}  // namespace client
