// The list's steps of the scene pass: flat items and spells before the rows, then per row the
// dynamic objects, characters (dead first) with their effects, standing items; overlays last.
#include "client/actors/CharList.h"

namespace client {

namespace {

TEffectScreen EffectScreenOf(TBackScreen& aScreen, std::int32_t aTick) {
  return {&aScreen.Surface, TBackScreen::ViewWidth / 2 - aScreen.ViewX,
          TBackScreen::ViewHeight / 2 - aScreen.ViewY, aTick};
}

// The white plate of an item or object name, 16 pixels above its anchor.
void DrawPlainPlate(TBackScreen& aScreen, const std::string& aName, std::int32_t wx, std::int32_t wy) {
  if (aName.empty()) return;
  const int x = aScreen.ScreenX(wx) - ATextWidth(aName) / 2, y = aScreen.ScreenY(wy) - 16;
  ATextOut(aScreen.Surface, x + 1, y + 1, MakeRGB555(3, 3, 3), aName);
  ATextOut(aScreen.Surface, x, y, MakeRGB555(31, 31, 31), aName);
}

}  // namespace

void TCharList::DrawFlatItems(TBackScreen& aScreen, std::int32_t) {
  frameScreen_ = &aScreen;
  for (const auto& i : items_) {
    if (i->Active && i->Kind != ItemKindStanding) i->Draw(aScreen);
  }
}

void TCharList::DrawFlyingSpells(TBackScreen& aScreen, std::int32_t aTick) {
  for (const auto& m : magics_) m->Draw(aScreen, aTick);
}

void TCharList::PrepareRows() {
  // In place and stable, so a frame costs no allocation.
  std::size_t front = 0;
  for (std::size_t i = 0; i < characters_.size(); ++i) {
    if (!characters_[i]->Active || !characters_[i]->IsDead()) continue;
    if (i != front) {
      std::rotate(characters_.begin() + static_cast<std::ptrdiff_t>(front),
                  characters_.begin() + static_cast<std::ptrdiff_t>(i),
                  characters_.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
    ++front;
  }
}

void TCharList::DrawRowDynamicObjects(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) {
  for (const auto& o : objects_) {
    if (o->Active && o->IsDrawn() && o->CellY == aRow) o->Draw(aScreen, aTick, State.ItemHighlight);
  }
}

void TCharList::DrawRowCharacters(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) {
  for (const auto& c : characters_) {
    if (c->Active && (c->PixelY + 23) / 24 == aRow) c->DrawWithEffects(aScreen, aTick);
  }
}

void TCharList::DrawRowStandingItems(TBackScreen& aScreen, std::int32_t aRow, std::int32_t) {
  for (const auto& i : items_) {
    if (i->Active && i->Kind == ItemKindStanding && i->CellY == aRow) i->Draw(aScreen);
  }
}

void TCharList::UpdateEffects(std::int32_t aTick) {
  // The effects step comes after the rows: effects standing at world points are drawn over
  // everything on the ground of this frame's screen, then advance with the others.
  if (frameScreen_ && !standing_.Effects().empty()) {
    const TEffectScreen screen = EffectScreenOf(*frameScreen_, aTick);
    // Each at its own point, whatever its kind.
    for (const auto& e : standing_.Effects()) e->Draw(screen, 0, e->X, e->Y, LayerBitB);
    for (const auto& e : standing_.Effects()) e->Draw(screen, 0, e->X, e->Y, LayerBitsOver);
  }
  frameScreen_ = nullptr;
  for (auto& c : characters_) {
    if (c->Active) c->UpdateEffects(aTick);
  }
  for (auto& o : objects_) {
    if (o->Active && o->Effect) o->Effect->Tick(0, aTick);
  }
  standing_.Update(aTick);
}

void TCharList::DrawOverlays(TBackScreen& aScreen, std::int32_t) {
  if (const TItemClass* item = State.HoverItemId ? FindItem(State.HoverItemId) : nullptr)
    DrawPlainPlate(aScreen, item->Name, item->PixelX, item->PixelY);
  if (const TDynamicObject* o = State.HoverObjectId ? FindObject(State.HoverObjectId) : nullptr)
    DrawPlainPlate(aScreen, o->Name, o->PixelX, o->PixelY);
  if (const TCharClass* c = State.HoverCharId ? FindChar(State.HoverCharId) : nullptr) {
    if (c->Feature.Visibility() == VisibleNormal) c->DrawNamePlate(aScreen);
  }
  for (const auto& c : characters_) {
    if (c->Active && c->IsShown()) c->DrawBubble(aScreen);
  }
}

}  // namespace client
