/*
 * Composes one frame of the world onto the back screen, back to front: ground, flat items and
 * flying spells, then the map rows from top to bottom, then signs, roofs and overlays. What is
 * drawn later covers what came before, so the order of the calls in ComposeScene is the depth
 * order. Place signs are text pictures that TPlaceSigns keeps until SetTexts brings new texts.
 */
#include "client/world/Scene.h"

#include <algorithm>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "platform/FontRenderer.h"

namespace client {

namespace {

// X and Y are map cells of 32 x 24 pixels, Text is the index of the sign's text within the record,
// and the other fields go to DrawTextSpread as they are.
struct TSignPlace {
  std::int32_t X, Y;
  int Text, StartX, StartY, Spread, Gap;
  bool Vertical;
  int Size;
};

constexpr std::array<TSignPlace, TPlaceSigns::SignCount> kSigns = {{
    {663, 245, 1, 8, 20, 3, 1, true, 14},
    {698, 519, 4, 1, 3, 3, 1, false, 14},
    {653, 756, 2, 8, 12, 3, 1, true, 14},
    {529, 678, 0, 10, 0, 3, 3, true, 16},
    {821, 623, 3, 4, 14, 3, 1, true, 18},
    {255, 221, 5, 8, 17, 3, 1, true, 10},
    {654, 702, 6, 10, 6, 3, 1, true, 11},
    {383, 619, 7, 6, 20, 3, 1, true, 16},
    {389, 387, 8, 6, -2, 3, 1, true, 16},
    {570, 311, 9, 8, 6, 3, 1, true, 14},
}};

constexpr const char* kSignFace = "楷體_GB2312";
constexpr int kSignPicture = 300;

}  // namespace

void TPlaceSigns::SetTexts(std::span<const std::uint8_t> aRecord) {
  // Clearing first keeps the tail of a longer earlier record out of a shorter new one; bytes
  // beyond the array are dropped.
  record_.fill(0);
  std::copy_n(aRecord.begin(), std::min(aRecord.size(), record_.size()), record_.begin());
  for (auto& p : pictures_) p.reset();
}

std::string TPlaceSigns::Text(int k) const {
  if (k < 0 || k >= SignCount) return {};
  // Slots are 19 bytes apart after one leading byte: k = 2 starts at 39.
  const std::size_t start = 1 + 19 * static_cast<std::size_t>(k);
  std::size_t end = start;
  while (end < record_.size() && record_[end] != 0) ++end;
  return std::string(record_.begin() + static_cast<std::ptrdiff_t>(start),
                     record_.begin() + static_cast<std::ptrdiff_t>(end));
}

// aSign must lie in 0 ... SignCount - 1, as Draw's loop ensures.
const TA2Image& TPlaceSigns::Picture(int aSign) {
  auto& picture = pictures_[static_cast<std::size_t>(aSign)];
  if (!picture) {
    // Rendering glyphs costs far more than a frame; a sign is drawn once per text.
    const TSignPlace& s = kSigns[static_cast<std::size_t>(aSign)];
    picture = std::make_unique<TA2Image>(kSignPicture, kSignPicture);
    DrawTextSpread(*picture, s.StartX, s.StartY, MakeRGB555(0, 31, 31), Text(s.Text), kSignFace,
                   plat::kFontBold, s.Size, s.Spread, s.Gap, s.Vertical);
  }
  return *picture;
}

void TPlaceSigns::Draw(TBackScreen& aScreen, std::int32_t aLeft, std::int32_t aTop, std::int32_t aRight,
                       std::int32_t aBottom) {
  for (int i = 0; i < SignCount; ++i) {
    const TSignPlace& s = kSigns[static_cast<std::size_t>(i)];
    // Only the sign's own cell is tested, bounds included, so a picture is first rendered when
    // that cell comes into range.
    if (s.X < aLeft || s.X > aRight || s.Y < aTop || s.Y > aBottom) continue;
    aScreen.DrawPlain(&Picture(i), s.X * 32, s.Y * 24, true);
  }
}

void DrawRowObjects(const TSceneParts& aParts, std::int32_t aRow, std::int32_t aTick) {
  const TMap& map = aParts.Map;
  for (std::int32_t x = map.CenterX - 19; x <= map.CenterX + 11; ++x) {
    const TMapCell c = map.GetCell(x, aRow);
    if (c.Object == 0) continue;
    const TObjectRecord* record = aParts.Objects.GetRecord(c.Object);
    // An object id without a record is still drawn: GetImage returns the blank picture for it.
    const std::int32_t frame = record ? record->FrameAt(aTick) : 0;
    aParts.Screen.DrawShadowed(aParts.Objects.GetImage(c.Object, frame, aTick), x * 32, aRow * 24);
  }
}

void ComposeScene(const TSceneParts& aParts, std::int32_t aTick) {
  TMap& map = aParts.Map;
  TSceneActors& actors = aParts.Actors;
  map.DrawGround(aParts.Screen, aParts.Tiles, aTick);
  actors.DrawFlatItems(aParts.Screen, aTick);
  actors.DrawFlyingSpells(aParts.Screen, aTick);
  actors.PrepareRows();
  const std::int32_t top = map.CenterY - 12, bottom = map.CenterY + 21;
  for (std::int32_t row = top; row <= bottom; ++row) {
    DrawRowObjects(aParts, row, aTick);
    actors.DrawRowDynamicObjects(aParts.Screen, row, aTick);
    actors.DrawRowCharacters(aParts.Screen, row, aTick);
    actors.DrawRowStandingItems(aParts.Screen, row, aTick);
  }
  if (aParts.Signs && map.GetMapName() == "south.map")
    aParts.Signs->Draw(aParts.Screen, map.CenterX - 19, top, map.CenterX + 11, bottom);
  actors.UpdateEffects(aTick);
  // Roofs are left out while the centre cell is itself roofed, so they do not hide what is under
  // them.
  if (!map.IsRoofed(map.CenterX, map.CenterY)) map.DrawRoofs(aParts.Screen, aParts.Roofs, aTick);
  actors.DrawOverlays(aParts.Screen, aTick);
}

}  // namespace client
