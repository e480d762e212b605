// The 32 x 32 pictures of inventory and magic entries: the dyed item or the magic's frame and
// icon, the lock mark and the function-key badge.
#pragma once
#include <cstdint>
#include <functional>

#include "client/image/A2Img.h"

namespace client {

struct TEntryImages {
  // Sprite archive pictures by image number; null: none.
  std::function<const TA2Image*(std::int32_t)> Sprite;
  // funcimg: 10 + n the badge of F5 + n, 24 and 25 the lock marks. Not owned; may be null.
  const TA2ImageLib* Badges = nullptr;
};

inline constexpr int kEntrySize = 32;

// keySlot -1: no key bound.
TA2Image DrawItemEntry(const TEntryImages& aImages, std::int32_t aImage, int aDye, int aLock, int aKeySlot);
TA2Image DrawMagicEntry(const TEntryImages& aImages, std::int32_t aIcon, int aKeySlot);

}  // namespace client
