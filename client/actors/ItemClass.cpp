/*
 * Builds and draws the pictures of ground items, and animates, hit-tests and draws dynamic
 * objects. An item owns a picture composed once by BuildPicture, while an object only borrows an
 * image from its sprite library. Animate must run before Draw, which shows whatever the last step
 * left.
 */
#include "client/actors/ItemClass.h"

#include "client/actors/CharFeature.h"

namespace client {

namespace {

constexpr std::int32_t kObjectStep = 15;
constexpr std::int32_t kHealthTime = 200;

TEffectScreen EffectScreenOf(TBackScreen& aScreen, std::int32_t aTick) {
  return {&aScreen.Surface, TBackScreen::ViewWidth / 2 - aScreen.ViewX,
          TBackScreen::ViewHeight / 2 - aScreen.ViewY, aTick};
}

}  // namespace

// The old picture goes first, so an item whose icon is missing draws nothing instead of its former
// look.
void TItemClass::BuildPicture(TNvzClass& aSprites) {
  Picture.reset();
  const TA2Image* icon = aSprites.GetItemImage(ImageNumber);
  if (!icon) return;
  std::uint16_t color = 0;
  int bright = 0;
  DyeColor(ColorIndex, color, bright);
  auto picture = std::make_unique<TA2Image>(ItemPictureSize, ItemPictureSize);
  picture->DrawImageDyed(icon, 70 - icon->Width() / 2, 70 - icon->Height() / 2, color, bright);
  picture->Trim();
  Picture = std::move(picture);
}

void TItemClass::Draw(TBackScreen& aScreen) const {
  if (Picture) aScreen.DrawPlain(Picture.get(), PixelX - 70, PixelY - 70, true);
}

bool TDynamicObject::IsDrawn() const {
  // Widened to 64 bits so the subtraction cannot overflow. 10015 gives 5 and is drawn; 9995 gives
  // -5 and is not.
  const std::int64_t r = (std::int64_t{Id} - 10000) % 10;
  return r == 5;
}

bool TDynamicObject::Occupies(std::int32_t aX, std::int32_t aY) const {
  if (!IsDrawn()) return false;
  if (aX == CellX && aY == CellY) return true;
  // Count is a byte and may exceed the ten stored offsets, so it is clamped before indexing.
  const int n = std::min<int>(Shape.Count, ShapeCells);
  for (int k = 0; k < n; ++k) {
    if (aX == CellX + Shape.X[static_cast<std::size_t>(k)] &&
        aY == CellY + Shape.Y[static_cast<std::size_t>(k)])
      return true;
  }
  return false;
}

void TDynamicObject::Animate(const TActorServices& aServices, std::int32_t aTick) {
  if (HealthShown && aTick - HealthShownAt > kHealthTime) HealthShown = false;
  if (aTick - LastStep <= kObjectStep) return;
  LastStep = aTick;
  Picture = nullptr;
  TA2ImageLib* lib = SpriteLib(aServices, "x" + std::to_string(SpriteNumber) + ".nvz", aTick);
  // Mode 0 holds the last image. Mode 1 loops: with images 2 to 4 it shows 2, 3, 4, 2. Other modes
  // leave Picture null.
  if (Mode == 0) {
    if (CurrentImage > LastImage) CurrentImage = LastImage;
  } else if (Mode == 1) {
    if (CurrentImage > LastImage) CurrentImage = FirstImage;
  } else {
    return;
  }
  if (lib) Picture = lib->Images(CurrentImage);
  ++CurrentImage;
}

void TDynamicObject::Draw(TBackScreen& aScreen, std::int32_t aTick, bool aHighlight) const {
  const TEffectScreen screen = EffectScreenOf(aScreen, aTick);
  // Layer B goes behind the picture, the over layers in front of it and the health bar.
  if (Effect) Effect->Draw(screen, 0, PixelX, PixelY + 24, LayerBitB);
  aScreen.DrawShadowed(Picture, PixelX, PixelY);
  if (aHighlight && Picture) aScreen.DrawLighten(&TileHighlightImage(), PixelX, PixelY, 30);
  if (HealthShown) aScreen.DrawBar(PixelX, PixelY, HealthPercent, 55);
  if (Effect) Effect->Draw(screen, 0, PixelX, PixelY, LayerBitsOver);
}

void TDynamicObject::StartEffect(std::int32_t aNumber, std::uint8_t aKind, std::int32_t aTick) {
  if (!Effect) Effect = std::make_unique<TEffectClass>(effectData_);
  Effect->Start(0, PixelX, 0, aTick, aKind, aNumber, PixelY);
}

// " Sword : 5" gives "Sword"; without a colon the whole name is trimmed, and a blank one gives an
// empty string.
std::string PickupName(const std::string& aName) {
  std::string name = aName.substr(0, aName.find(':'));
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

}  // namespace client
