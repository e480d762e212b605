/*
 * Holds the characters, ground items, dynamic objects, moving magics and standing effects of the
 * scene, and answers questions about them such as what lies under the pointer, which cell is free
 * and whom to target. Characters, items and objects live in pools: removal marks an entry inactive
 * and a later add reuses it, so a kept pointer stays valid but may come to describe something
 * else. Update advances magics, characters and objects once per frame. State is shared with the
 * characters and carries the player's id and cell, the hover ids and the deferral of commits. Hit
 * tests use the pictures that characters and objects currently hold.
 */
#include "client/actors/CharList.h"

#include <algorithm>
#include <cstdlib>

#include "client/net/uRequests.h"

namespace client {

namespace {

constexpr std::int64_t kPickupPace = 500;
constexpr std::int64_t kPickupAfterRequest = 300;
constexpr int kPickupRange = 3;
constexpr int kNoPicture = 69;

// Searches in list order and skips inactive entries, so an id left in a removed entry is not
// found. Returns null when there is no match.
template <class T>
T* FindActive(const std::vector<std::unique_ptr<T>>& aList, std::int32_t aId) {
  for (const auto& o : aList) {
    if (o->Active && o->Id == aId) return o.get();
  }
  return nullptr;
}

std::string Trimmed(const std::string& aText) {
  const auto first = aText.find_first_not_of(" \t");
  // Text of blanks and tabs alone ends here, as there is no last character to measure to. For "
  // ring " first is 2, the last is 5 and 4 characters are kept.
  if (first == std::string::npos) return {};
  return aText.substr(first, aText.find_last_not_of(" \t") - first + 1);
}

}  // namespace

TCharList::TCharList(const TActorServices& aServices)
    : services_(aServices), standing_(aServices.EffectData, nullptr) {}

// Takes the first inactive entry before making a new one, and Init must then overwrite what its
// former user left. The id is not compared with active entries: if it is already present, FindChar
// goes on returning whichever comes first in the list.
TCharClass* TCharList::AddChar(std::int32_t aId, const std::string& aDisplayString, std::int32_t aIconIndex,
                               const TFeature& aFeature, std::int16_t aX, std::int16_t aY,
                               std::int32_t aDirection) {
  TCharClass* c = nullptr;
  for (const auto& o : characters_) {
    if (!o->Active) {
      c = o.get();
      break;
    }
  }
  if (!c) {
    characters_.push_back(std::make_unique<TCharClass>(services_, State));
    c = characters_.back().get();
  }
  c->Init(aId, aDisplayString, aIconIndex, aFeature, aX, aY, aDirection);
  return c;
}

void TCharList::RemoveChar(std::int32_t aId) {
  if (TCharClass* c = FindActive(characters_, aId)) c->Deactivate();
}

TCharClass* TCharList::FindChar(std::int32_t aId) { return FindActive(characters_, aId); }

// For id 0 or an unknown character aX and aY keep their values, so the caller should set them
// beforehand.
void TCharList::GetCharPos(std::int32_t aId, std::int32_t& aX, std::int32_t& aY) {
  if (aId == 0) return;
  if (const TCharClass* c = FindChar(aId)) aX = c->PixelX, aY = c->PixelY;
}

// Pooled entries are only made inactive, while magics are destroyed, so pointers from AddMagic end
// here.
void TCharList::Clear() {
  for (auto& c : characters_) {
    if (c->Active) c->Deactivate();
  }
  for (auto& i : items_) i->Active = false, i->Picture.reset();
  for (auto& o : objects_) o->Active = false, o->FreeEffect();
  magics_.clear();
  standing_.Clear();
}

// A shorter block is padded with zeros and a longer one cut. Commits stay deferred until an Update
// finds a non-zero byte in the block, so an empty or all-zero block does not release them.
void TCharList::SetProbe(std::span<const std::uint8_t> aBlock) {
  State.ProbeBlock.fill(0);
  std::copy_n(aBlock.begin(), std::min(aBlock.size(), State.ProbeBlock.size()), State.ProbeBlock.begin());
  State.CommitsDeferred = true;
}

TItemClass* TCharList::AddItem(std::int32_t aId, const std::string& aName, std::uint8_t aKind,
                               std::int32_t aImageNumber, std::int32_t aColorIndex, std::int32_t aX,
                               std::int32_t aY) {
  TItemClass* item = nullptr;
  for (const auto& o : items_) {
    if (!o->Active) {
      item = o.get();
      break;
    }
  }
  if (!item) {
    items_.push_back(std::make_unique<TItemClass>());
    item = items_.back().get();
  }
  item->Active = true;
  item->Id = aId, item->Name = aName, item->Kind = aKind;
  item->ImageNumber = aImageNumber, item->ColorIndex = aColorIndex;
  item->CellX = aX, item->CellY = aY;
  // Cells are 32 by 24 pixels and the position is the cell's centre: cell (10, 5) gives (336,
  // 132).
  item->PixelX = aX * 32 + 16, item->PixelY = aY * 24 + 12;
  // Comes after the image number and colour are stored, because the item builds its picture from
  // its own fields.
  item->BuildPicture(services_.Sprites);
  return item;
}

TItemClass* TCharList::FindItem(std::int32_t aId) { return FindActive(items_, aId); }

void TCharList::RemoveItem(std::int32_t aId) {
  if (TItemClass* item = FindItem(aId)) {
    item->Active = false;
    item->Name.clear();
    item->Kind = ItemKindRemoved;
  }
}

void TCharList::SetItemLook(std::int32_t aId, std::int32_t aImageNumber, std::int32_t aColorIndex) {
  if (TItemClass* item = FindItem(aId)) {
    item->ImageNumber = aImageNumber, item->ColorIndex = aColorIndex;
    // Without the rebuild the item would keep showing the picture of its former look.
    item->BuildPicture(services_.Sprites);
  }
}

void TCharList::SetItemName(std::int32_t aId, const std::string& aName) {
  if (TItemClass* item = FindItem(aId)) item->Name = aName;
}

TDynamicObject* TCharList::AddObject(std::int32_t aId, const std::string& aName, const TObjectShape& aShape,
                                     std::int32_t aMode, std::int32_t aLastImage, std::int32_t aFirstImage,
                                     std::int32_t aSpriteNumber, std::int32_t aX, std::int32_t aY) {
  TDynamicObject* o = nullptr;
  for (const auto& d : objects_) {
    if (!d->Active) {
      o = d.get();
      break;
    }
  }
  if (!o) {
    objects_.push_back(std::make_unique<TDynamicObject>(services_.EffectData));
    o = objects_.back().get();
  }
  o->Active = true;
  o->Id = aId, o->Name = aName, o->Shape = aShape, o->Mode = aMode;
  o->LastImage = aLastImage, o->FirstImage = aFirstImage, o->SpriteNumber = aSpriteNumber;
  // In mode 1 the first image is random, so objects added together need not animate in step.
  // Without Random they start at image 0.
  o->CurrentImage = aMode == 1 ? (services_.Random ? services_.Random(aFirstImage + 5) : 0) : aFirstImage;
  o->LastStep = 0;
  o->Picture = nullptr;
  o->CellX = aX, o->CellY = aY;
  o->PixelX = aX * 32 + 16, o->PixelY = aY * 24 + 12;
  o->HealthShown = false;
  // A reused entry may still hold the effect of the object it described before.
  o->FreeEffect();
  return o;
}

TDynamicObject* TCharList::FindObject(std::int32_t aId) { return FindActive(objects_, aId); }

void TCharList::RemoveObject(std::int32_t aId) {
  if (TDynamicObject* o = FindObject(aId)) {
    o->Active = false;
    o->Name.clear();
    o->Picture = nullptr;
    o->Id = 0;
    o->FreeEffect();
  }
}

// Changes only the range and mode; CurrentImage is left where it was.
void TCharList::SetObjectFrames(std::int32_t aId, std::int32_t aMode, std::int32_t aFirstImage,
                                std::int32_t aLastImage) {
  if (TDynamicObject* o = FindObject(aId))
    o->Mode = aMode, o->FirstImage = aFirstImage, o->LastImage = aLastImage;
}

void TCharList::StartObjectEffect(std::int32_t aId, std::int32_t aNumber, std::uint8_t aKind) {
  if (TDynamicObject* o = FindObject(aId)) o->StartEffect(aNumber, aKind, services_.Clock());
}

void TCharList::ShowObjectHealth(std::int32_t aId, int aPercent) {
  if (TDynamicObject* o = FindObject(aId)) {
    o->HealthPercent = aPercent, o->HealthShownAt = services_.Clock(), o->HealthShown = true;
  }
}

void TCharList::SetObjectName(std::int32_t aId, const std::string& aName) {
  if (TDynamicObject* o = FindObject(aId)) o->Name = aName;
}

// The list owns the magic and Update erases it once finished, so the returned pointer must not be
// kept across updates.
TMovingMagicClass* TCharList::AddMagic(const TMagicStart& aStart, std::int32_t aNow) {
  magics_.push_back(std::make_unique<TMovingMagicClass>(services_, aStart, aNow));
  return magics_.back().get();
}

void TCharList::AddStandingEffect(std::int32_t aNumber, std::uint8_t aKind, int aX, int aY,
                                  std::int32_t aNow) {
  standing_.Add(0, aX, 0, aKind, aNumber, aY, aNow);
}

// The function captures this list, so it must not outlive it. It yields null for a character that
// is no longer active.
TCharLookup TCharList::Lookup() {
  return [this](std::int32_t aId) { return FindChar(aId); };
}

bool TCharList::Update(std::int32_t aTick) {
  // Runs before the characters are updated, so they see the released state within the same frame.
  // The block is zeroed so that it counts only once.
  if (State.CommitsDeferred &&
      std::any_of(State.ProbeBlock.begin(), State.ProbeBlock.end(), [](std::uint8_t b) { return b != 0; })) {
    State.CommitsDeferred = false;
    State.ProbeBlock.fill(0);
  }
  bool changed = false;
  const TCharLookup find = Lookup();
  // Going backwards, an erase moves only entries already handled. The state is tested before the
  // update, so a magic that finishes in this pass stays in the list until the next one.
  for (std::size_t i = magics_.size(); i-- > 0;) {
    if (magics_[i]->State == MagicFinished) {
      magics_.erase(magics_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const std::int32_t before = magics_[i]->FrameCounter;
    magics_[i]->Update(aTick, find, spawned_);
    changed = changed || before != magics_[i]->FrameCounter;
  }
  // Magics spawned during the loop join afterwards and get their first update next frame. The
  // clear is needed because the moved pointers are null and would otherwise be appended again.
  for (auto& s : spawned_) magics_.push_back(std::move(s));
  spawned_.clear();
  for (auto& c : characters_) {
    // Update is called without testing changed first; a short cut there would freeze the
    // characters after the first one that changed.
    if (c->Active && c->Update(aTick)) changed = true;
  }
  // Object animation does not count towards the returned value.
  for (auto& o : objects_) {
    if (o->Active) o->Animate(services_, aTick);
  }
  return changed;
}

// A character blocks its cell even when dead or hidden, and the player's own cell counts as taken.
// Items block only when their kind is ItemKindStanding.
bool TCharList::IsCellFree(std::int32_t aX, std::int32_t aY) const {
  for (const auto& c : characters_) {
    if (c->Active && c->CellX == aX && c->CellY == aY) return false;
  }
  for (const auto& i : items_) {
    if (i->Active && i->Kind == ItemKindStanding && i->CellX == aX && i->CellY == aY) return false;
  }
  for (const auto& o : objects_) {
    if (o->Active && o->Occupies(aX, aY)) return false;
  }
  return true;
}

namespace {

bool HitsPicture(const TA2Image* aImage, std::int32_t aLeft, std::int32_t aTop, std::int32_t aX,
                 std::int32_t aY) {
  if (!aImage) return false;
  const int x = aX - aLeft, y = aY - aTop;
  // The first column and row count as outside: a picture 40 wide with its left edge at 100 can be
  // hit from 101 to 139.
  if (x <= 0 || y <= 0 || x >= aImage->Width() || y >= aImage->Height()) return false;
  // Pixels of value 0 are not hit, so the pointer reaches what lies behind the gaps in a picture.
  return aImage->Pixel(x, y) != 0;
}

}  // namespace

// Takes world pixels, like the picture corners. Each list sets its own id, so an item, an object
// and a character may be hovered at once; within a list the last hit wins.
void TCharList::HitTest(std::int32_t aX, std::int32_t aY) {
  State.HoverItemId = State.HoverObjectId = State.HoverCharId = 0;
  for (const auto& i : items_) {
    if (i->Active && i->Picture && HitsPicture(i->Picture.get(), i->Left(), i->Top(), aX, aY))
      State.HoverItemId = i->Id;
  }
  for (const auto& o : objects_) {
    if (!o->Active || !o->IsDrawn() || !o->Picture) continue;
    if (HitsPicture(o->Picture, o->PixelX + o->Picture->Px, o->PixelY + o->Picture->Py, aX, aY))
      State.HoverObjectId = o->Id;
  }
  for (const auto& c : characters_) {
    if (!c->Active || !c->IsShown()) continue;
    std::int32_t left = 0, top = 0;
    const TA2Image* picture = c->CurrentPicture(left, top);
    if (HitsPicture(picture, left, top, aX, aY)) State.HoverCharId = c->Id;
  }
}

bool TCharList::IsCandidate(const TCharClass& c) const {
  return c.Active && c.Targetable && !c.IsPlayer() && !c.IsDead() &&
         c.Feature.Visibility() != VisibleHidden && !c.Name().empty();
}

// The larger of the two axis distances, so a diagonal step counts as one: from (10, 10) to (13, 8)
// is 3.
int TCharList::CellDistance(const TCharClass& c) const {
  return std::max(std::abs(c.CellX - State.PlayerCellX), std::abs(c.CellY - State.PlayerCellY));
}

// Returns the index in aList of the candidate closest to the player, or -1 when the list is empty;
// on a tie the earlier entry stays. Without a Screen service, candidates outside the view are
// listed too.
int TCharList::ListTargets(std::vector<TTargetEntry>& aList, int aWidth, int aHeight) {
  aList.clear();
  int nearest = -1, best = 0;
  for (const auto& c : characters_) {
    if (!IsCandidate(*c)) continue;
    if (services_.Screen) {
      const int x = services_.Screen->ScreenX(c->PixelX), y = services_.Screen->ScreenY(c->PixelY);
      if (x < 0 || y < 0 || x >= aWidth || y >= aHeight) continue;
    }
    if (std::any_of(aList.begin(), aList.end(), [&](const TTargetEntry& e) { return e.Id == c->Id; }))
      continue;
    aList.push_back({c->Name() + " " + std::to_string(c->CellX) + ":" + std::to_string(c->CellY), c->Id});
    const int d = CellDistance(*c);
    if (nearest < 0 || d < best) nearest = static_cast<int>(aList.size()) - 1, best = d;
  }
  return nearest;
}

// Returns the first candidate in list order within aRange cells. Distances are not compared with
// each other, so a closer one may come later in the list.
TCharClass* TCharList::NearestTarget(int aRange) {
  for (const auto& c : characters_) {
    if (IsCandidate(*c) && CellDistance(*c) <= aRange) return c.get();
  }
  return nullptr;
}

bool TCharList::AutoPickup(const TPickupOptions& aOptions) {
  if (!aOptions.RealClock) return false;
  const std::int64_t now = aOptions.RealClock();
  // pickupStarted_ lets the first call through whatever the clock reads.
  if (pickupStarted_ && now < nextPickup_) return false;
  pickupStarted_ = true;
  // Set before the search, so a pass that finds nothing also waits. At clock 10000 the next pass
  // is due at 10500, or at 10800 when a request was made.
  nextPickup_ = now + kPickupPace;
  const TCharClass* player = FindChar(State.PlayerId);
  if (!player || player->IsDead()) return false;
  for (const auto& i : items_) {
    // RemoveItem writes this same kind, so it is the Active test that keeps removed items out.
    if (!i->Active || i->Kind != ItemKindRemoved || i->ImageNumber == kNoPicture) continue;
    if (std::max(std::abs(i->CellX - player->CellX), std::abs(i->CellY - player->CellY)) > kPickupRange)
      continue;
    const std::string name = PickupName(i->Name);
    const bool listed = std::any_of(aOptions.Names.begin(), aOptions.Names.end(),
                                    [&](const std::string& n) { return Trimmed(n) == name; });
    // With Exclusive set, the names are those to leave alone; otherwise they are the only ones
    // taken. An empty list thus takes everything in range or nothing.
    if (listed == aOptions.Exclusive) continue;
    TClickRequest click;
    click.windowType = 3;
    click.id = static_cast<std::uint32_t>(i->Id);
    // At most one item is requested per pass. It stays in the list, so later passes can request it
    // again until it is removed or falls out of range.
    if (aOptions.Send) aOptions.Send(BuildClick(click, false));
    nextPickup_ += kPickupAfterRequest;
    return true;
  }
  return false;
}

}  // namespace client
