// The composed human figure: the body and up to ten dyed parts drawn into one of twelve cached
// 160 x 160 frames, in the per-direction order that puts the back part under or over the arms.
#include <string>
#include <string_view>

#include "client/actors/CharClass.h"

namespace client {

namespace {

// Each digit answers for one frame index within the group: '1' draws part 9 before parts 6 to 8,
// '0' after them. Adding or dropping a digit shifts the order of every later frame.
constexpr std::string_view kOrderGroup0 =
    "111111000000000000000000000000111111111111111111111111000000000000000000000000111111111111"
    "111111111000000000000111111111111111000000000000000000000000111111111111111111111000000000"
    "000111111111111100000000000000001111111111110000000000000000001111111111111111111111110000"
    "00111000000000000111111111";
constexpr std::string_view kOrderGroup2 =
    "100111111000011110000011110000011110100000001110000001111100000111100001";
constexpr std::string_view kOrderGroup3 = "1001111100011111000111110000110000000000110000001110000010010011";
constexpr std::string_view kOrderGroup4 = "1111100000000000000000000111111111111111";

bool BackPartFirst(std::int32_t aGroup, std::int32_t aIndex) {
  std::string_view table;
  switch (aGroup) {
    case 0:
      table = kOrderGroup0;
      break;
    case 2:
      table = kOrderGroup2;
      break;
    case 3:
      table = kOrderGroup3;
      break;
    case 4:
      table = kOrderGroup4;
      break;
    default:
      return false;
  }
  // An index past the end of its table counts as '0', so such frames draw part 9 last.
  return aIndex >= 0 && static_cast<std::size_t>(aIndex) < table.size() &&
         table[static_cast<std::size_t>(aIndex)] == '1';
}

}  // namespace

// The numbers are joined without padding: a man with image 5 in group 0 gives "050.nvz".
std::string BodyLibraryName(bool aFemale, int aImage, std::int32_t aGroup) {
  return std::string(aFemale ? "1" : "0") + std::to_string(aImage) + std::to_string(aGroup) + ".nvz";
}

std::string PartLibraryName(bool aFemale, int aPart, int aImage, std::int32_t aGroup) {
  // Part 2 is 'c' for men and 'p' for women.
  const char letter = static_cast<char>((aFemale ? 'n' : 'a') + aPart);
  return std::string(1, letter) + std::to_string(aImage) + std::to_string(aGroup) + ".nvz";
}

// Prefers a picture marked stale by Frame -1, whose buffer can be drawn over, then an empty slot,
// and only then gives up a valid frame. Without Random that is slot 0.
int TCharClass::ChooseSlot() {
  for (int s = 0; s < FrameCacheSlots; ++s) {
    if (FrameCache[static_cast<std::size_t>(s)].Image && FrameCache[static_cast<std::size_t>(s)].Frame == -1)
      return s;
  }
  // Empty slots are filled in order before any is evicted.
  for (int s = 0; s < FrameCacheSlots; ++s) {
    if (!FrameCache[static_cast<std::size_t>(s)].Image) return s;
  }
  return services_.Random ? services_.Random(FrameCacheSlots - 1) : 0;
}

// Slots are keyed by frame number alone, so a changed appearance needs the cache cleared or the
// old look comes back. The slot keeps ownership, and the returned picture lasts only until its
// slot is redrawn. Both paths set CacheSlot, which CurrentPicture reads.
const TA2Image* TCharClass::ComposeFrame(std::int32_t aFrame, std::int32_t aTick) {
  for (int s = 0; s < FrameCacheSlots; ++s) {
    TFrameSlot& slot = FrameCache[static_cast<std::size_t>(s)];
    if (slot.Image && slot.Frame == aFrame) {
      CacheSlot = s;
      return slot.Image.get();
    }
  }
  const int s = ChooseSlot();
  TFrameSlot& slot = FrameCache[static_cast<std::size_t>(s)];
  // DrawFigure places everything around (80, 80) on a full canvas, so a picture of another size is
  // replaced. A reused one is cleared, or its former frame would show through.
  if (slot.Image && slot.Image->Width() == FigureSize && slot.Image->Height() == FigureSize) {
    slot.Image->Clear(0);
    slot.Image->Px = slot.Image->Py = 0;
  } else {
    slot.Image = std::make_unique<TA2Image>(FigureSize, FigureSize);
  }
  slot.Frame = aFrame;
  CacheSlot = s;
  DrawFigure(*slot.Image, aFrame, aTick);
  return slot.Image.get();
}

void TCharClass::DrawFigure(TA2Image& aImage, std::int32_t aFrame, std::int32_t aTick) {
  // Frame 1507 is image 7 of the group 3 libraries.
  const std::int32_t group = aFrame / 500, index = aFrame % 500;
  const bool female = Feature.Female();
  if (TA2ImageLib* body = SpriteLib(services_, BodyLibraryName(female, Feature.PartImage(0), group), aTick)) {
    const TA2Image* image = body->Images(index);
    if (image) aImage.DrawImage(image, image->Px + 80, image->Py + 80, false);
  }
  // A hover height of 1 to 31 lifts the parts but not the body: at 10 they are drawn at 70 less a
  // random amount, taken anew for each part. The cached frame keeps the lift it was composed with.
  const int hover = Feature.HoverHeight();
  const auto part = [&](int j) {
    TA2ImageLib* lib = SpriteLib(services_, PartLibraryName(female, j, Feature.PartImage(j), group), aTick);
    const TA2Image* image = lib ? lib->Images(index) : nullptr;
    if (!image) return;
    int y0 = 80;
    if (hover >= 1 && hover <= 31) y0 = 80 - hover - (services_.Random ? services_.Random(2) : 0);
    const int dye = Feature.PartDye(j);
    if (dye != 0) {
      std::uint16_t color = 0;
      int bright = 0;
      DyeColor(dye, color, bright);
      aImage.DrawImageDyed(image, image->Px + 80, image->Py + y0, color, bright);
    } else {
      aImage.DrawImage(image, image->Px + 80, image->Py + y0, true);
    }
  };
  for (int j = 0; j <= 5; ++j) part(j);
  // Later parts cover earlier ones, so part 9 lies under parts 6 to 8 when drawn first and over
  // them when drawn last.
  if (BackPartFirst(group, index)) {
    part(9), part(6), part(7), part(8);
  } else {
    part(6), part(7), part(8), part(9);
  }
  aImage.Trim();
}

}  // namespace client
