/*
 * Builds entry pictures by layering sprites on a cleared square: first the item or the magic's
 * frame and icon, then the marks. The key badge goes on last in both functions so that it stays
 * visible over the rest. A missing sprite or badge skips its layer, and a picture is still
 * returned.
 */
#include "client/windows/AttribEntryDraw.h"

#include "client/actors/CharFeature.h"

namespace client {

namespace {

const TA2Image* Badge(const TEntryImages& aImages, int aIndex) {
  return aImages.Badges ? aImages.Badges->Images(aIndex) : nullptr;
}

void DrawBadge(TA2Image& aPicture, const TEntryImages& aImages, int aKeySlot) {
  if (aKeySlot < 0) return;
  // Key slot 0 takes badge picture 10 and slot 7 takes 17.
  if (const TA2Image* b = Badge(aImages, 10 + aKeySlot)) aPicture.DrawImage(b, 1, 1, true);
}

}  // namespace

TA2Image DrawItemEntry(const TEntryImages& aImages, std::int32_t aImage, int aDye, int aLock, int aKeySlot) {
  TA2Image picture(kEntrySize, kEntrySize);
  picture.Clear(0);
  const TA2Image* item = aImage != 0 && aImages.Sprite ? aImages.Sprite(aImage) : nullptr;
  if (item) {
    // Centres the item: a 20 pixel wide one starts at x 6, and one larger than the entry gets a
    // negative offset.
    const int x = (kEntrySize - item->Width()) / 2, y = (kEntrySize - item->Height()) / 2;
    if (aDye != 0) {
      std::uint16_t colour = 0;
      int bright = 0;
      DyeColor(aDye, colour, bright);
      picture.DrawImageDyed(item, x, y, colour, bright);
    } else {
      picture.DrawImage(item, x, y, true);
    }
  }
  if (aLock == 1 || aLock == 2) {
    if (const TA2Image* mark = Badge(aImages, aLock == 1 ? 24 : 25))
      picture.DrawImage(mark, kEntrySize - 14, kEntrySize - 12, true);
  }
  DrawBadge(picture, aImages, aKeySlot);
  return picture;
}

TA2Image DrawMagicEntry(const TEntryImages& aImages, std::int32_t aIcon, int aKeySlot) {
  TA2Image picture(kEntrySize, kEntrySize);
  picture.Clear(0);
  // Calling an empty std::function throws, so Sprite is tested before use.
  if (aImages.Sprite) {
    if (const TA2Image* frame = aImages.Sprite(0)) picture.DrawImage(frame, 0, 0, true);
    if (const TA2Image* icon = aIcon != 0 ? aImages.Sprite(aIcon) : nullptr)
      picture.DrawImage(icon, 4, 3, true);
  }
  DrawBadge(picture, aImages, aKeySlot);
  return picture;
}

}  // namespace client
