// One character on screen: its appearance record, animation on the game clock, position from
// its cell and the frame offsets, the composed figure cache, speech, health bar and effects.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/ActorServices.h"
#include "client/actors/CharFeature.h"
#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"
#include "client/image/NvzCls.h"

namespace client {

inline constexpr std::int32_t ActTurn = 10, ActTurnning = 40, ActMove = 20, ActDie = 1, ActSeatDown = 3,
                              ActStandUp = 4, ActHit10R = 51;
inline constexpr std::int32_t KindIdle = 15, KindMoving = 13, KindAction = 22;
inline constexpr std::int16_t NoPending = -30;
inline constexpr int FrameCacheSlots = 12;
inline constexpr int FigureSize = 160;

struct TFrameSlot {
  std::unique_ptr<TA2Image> Image;
  std::int32_t Frame = -1;
};

class TCharClass : public TEffectOwner {
 public:
  TCharClass(const TActorServices& aServices, TActorState& aState);

  // Initialisation by the list's AddChar.
  void Init(std::int32_t aId, const std::string& aDisplayString, std::int32_t aIconIndex,
            const TFeature& aFeature, std::int16_t aX, std::int16_t aY, std::int32_t aDirection);
  // Inactive and empty, ready for reuse.
  void Deactivate();

  void Move(std::int32_t aDirection, std::int16_t aX, std::int16_t aY);
  void Turn(std::int32_t aDirection, std::int16_t aX, std::int16_t aY);
  void TurnInPlace(std::int32_t aDirection);
  void DoAction(std::int32_t aAction);
  void SetActionOverlay(const std::string& aLibraryName) { ActionOverlay = aLibraryName; }
  void SetFeature(const TFeature& aNew);
  void SetTitle(const std::string& aText) { Title = aText; }
  void SetDisplayString(const std::string& aText) { DisplayString = aText; }
  void ShowHealth(int aPercent);
  void Say(const std::string& aText);
  void AttachEffect(std::int32_t aEffectNumber, std::uint8_t aKind, std::int32_t aDuration,
                    std::int32_t aTick);
  // Recorded in the feature record; the scene pass starts it before the figure is drawn.
  void SetAttachedEffect(std::int32_t aEffectNumber, std::uint8_t aKind);
  void StartPendingEffect(std::int32_t aTick);
  void KnockBack(std::int32_t aDx, std::int32_t aDy);
  bool IsIdleForInput() const;

  // Per frame; true when the frame changed.
  bool Update(std::int32_t aTick);
  void UpdateEffects(std::int32_t aTick) { Effects.Update(aTick); }

  // The figure and its bar; effects around it go through DrawWithEffects.
  void DrawChar(TBackScreen& aScreen, std::int32_t aTick);
  void DrawWithEffects(TBackScreen& aScreen, std::int32_t aTick);
  void DrawHealthBar(TBackScreen& aScreen) const;
  void DrawNamePlate(TBackScreen& aScreen) const;
  void DrawBubble(TBackScreen& aScreen) const;

  // The current picture and its top-left world corner (for hit tests); null when none.
  const TA2Image* CurrentPicture(std::int32_t& aLeft, std::int32_t& aTop) const;
  // The part of the display string before the first ",".
  std::string Name() const;
  bool IsPlayer() const { return Id == state_.PlayerId && Id != 0; }
  bool IsDead() const { return Feature.State() == StateDead; }
  bool IsShown() const { return Feature.Visibility() != VisibleHidden || IsPlayer(); }

  int EffectDirection() const override { return Direction; }
  int EffectAction() const override { return Record ? Record->Action : 0; }

  std::int32_t Id = 0;
  std::int32_t Direction = 0;
  std::string DisplayString;
  std::string Title;
  std::int32_t IconIndex = 0;
  bool Targetable = false;
  bool Active = false;
  bool ShopFlag = false;
  TFeature Feature;

  std::int16_t CellX = 0, CellY = 0;
  std::int16_t PendingX = NoPending, PendingY = NoPending;
  bool PendingCommit = false;
  std::int32_t PixelX = 0, PixelY = 0;
  TRect Bounds{0, 0, 1, 1};
  std::int32_t KnockX = 0, KnockY = 0, KnockTime = 0;

  const TAnimationTable* Table = nullptr;
  const TAnimationRecord* Record = nullptr;
  std::int32_t FrameIndex = 0;
  std::int32_t FrameStart = 0;
  std::int32_t FrameNumber = 0;
  std::int32_t ActionKind = -1;
  std::int32_t LastIdleVariation = 0;
  bool HoldLastFrame = false;

  std::string ActionOverlay;
  const TA2Image* OverlayImage = nullptr;

  std::array<TFrameSlot, FrameCacheSlots> FrameCache;
  int CacheSlot = -1;
  const TA2Image* MonsterImage = nullptr;

  int HealthPercent = 0;
  std::int32_t HealthShownAt = 0;
  bool HealthShown = false;

  std::vector<std::u16string> SpeechLines;
  std::int32_t SpeechTime = 0;
  std::uint16_t SpeechColor = 0x7FFF;
  bool SpeechSticky = false;

  TEffectList Effects;

  // The composed figure for frame aFrame, from the cache or built into a slot.
  const TA2Image* ComposeFrame(std::int32_t aFrame, std::int32_t aTick);
  void ClearFrameCache();

 private:
  void StartAction(std::int32_t aAction, std::int32_t aKind);
  void GoIdle(std::int32_t aTick);
  std::int32_t Variant(std::int32_t aAction) const;
  void Commit();
  void Place(std::int32_t aTick);
  void PlacePlayer();
  int ChooseSlot();
  void DrawFigure(TA2Image& aImage, std::int32_t aFrame, std::int32_t aTick);
  void DrawShopSign(TBackScreen& aScreen) const;

  const TActorServices& services_;
  TActorState& state_;
  mutable TA2Image bubble_;  // kept between frames so a standing bubble costs no allocation
};

// Each line of the speech bubble: chat-marked text splits into runs of at most 160 pixels that
// the simplified code page holds, game text at blanks within 80 pixels.
std::vector<std::u16string> SplitSpeech(const std::string& aText);

// "050.nvz": the sex digit, the body's image number, the group.
std::string BodyLibraryName(bool aFemale, int aImage, std::int32_t aGroup);
// "c121.nvz": the part's letter (a... for men, n... for women), its image number, the group.
std::string PartLibraryName(bool aFemale, int aPart, int aImage, std::int32_t aGroup);

}  // namespace client
