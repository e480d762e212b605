// Drawing a character: the monster picture or the composed figure by visibility, the action
// overlay, the shop sign, the health bar, effects around the figure, name plate and bubble.
#include <algorithm>

#include "client/actors/CharClass.h"
#include "client/text/GameChatEncoding.h"
#include "platform/CodePage.h"

namespace client {

namespace {

constexpr int kGameCodePage = 950;
constexpr int kTitleWidth = 80;

// The offsets are half the view size less the view position, so adding them to a world point at
// (ViewX, ViewY) gives the middle of the view.
TEffectScreen EffectScreenOf(TBackScreen& aScreen, std::int32_t aTick) {
  return {&aScreen.Surface, TBackScreen::ViewWidth / 2 - aScreen.ViewX,
          TBackScreen::ViewHeight / 2 - aScreen.ViewY, aTick};
}

// A hidden character is drawn only for the player, as the same ripple that shimmer uses.
// Visibility values not listed here draw nothing.
void DrawByVisibility(TBackScreen& aScreen, const TA2Image* aImage, std::int32_t wx, std::int32_t wy,
                      std::uint8_t aVisibility, bool aPlayer) {
  switch (aVisibility) {
    case VisibleNormal:
      aScreen.DrawShadowed(aImage, wx, wy);
      break;
    case VisibleHidden:
      if (aPlayer) aScreen.DrawRipple(aImage, wx, wy, 4, 3);
      break;
    case VisibleShimmer:
      aScreen.DrawRipple(aImage, wx, wy, 4, 3);
      break;
    case VisibleRipple:
      aScreen.DrawRipple(aImage, wx, wy, 4, 0);
      break;
    default:
      break;
  }
}

// A shop title as text: the marked form is UTF-8, the rest game text; cut to 80 pixels.
std::u16string ShopTitle(const std::string& aTitle) {
  if (aTitle.rfind(TitleMarker, 0) == 0) {
    // Text that fails to convert from UTF-8 becomes an empty title. This form is shortened without
    // a closing dot.
    std::u16string text = plat::CodePage::Utf8ToUtf16(aTitle.substr(TitleMarker.size())).value_or(u"");
    while (!text.empty() && WTextWidth(text) > kTitleWidth) text.pop_back();
    return text;
  }
  std::u16string text = plat::CodePage::DecodeLenient(aTitle, kGameCodePage);
  // The dot is measured along with the text, so a shortened title including its dot stays within
  // 80 pixels. If no character fits beside it, the dot alone is returned.
  if (WTextWidth(text) <= kTitleWidth) return text;
  while (!text.empty() && WTextWidth(text + u".") > kTitleWidth) text.pop_back();
  return text + u".";
}

}  // namespace

// Reports what DrawChar last left in MonsterImage or CacheSlot, so it follows the drawn frame and
// not a newer FrameNumber. When it returns null, aLeft and aTop are left untouched.
const TA2Image* TCharClass::CurrentPicture(std::int32_t& aLeft, std::int32_t& aTop) const {
  if (Feature.Kind() == KindMonster) {
    if (!MonsterImage) return nullptr;
    aLeft = PixelX + MonsterImage->Px, aTop = PixelY + MonsterImage->Py;
    return MonsterImage;
  }
  if (CacheSlot < 0) return nullptr;
  const TA2Image* image = FrameCache[static_cast<std::size_t>(CacheSlot)].Image.get();
  if (!image || FrameCache[static_cast<std::size_t>(CacheSlot)].Frame < 0) return nullptr;
  // The character's position is point (80, 80) of the composed canvas. With PixelX 400 and Px 60
  // the left edge is 380.
  aLeft = PixelX - 80 + image->Px, aTop = PixelY - 80 + image->Py;
  return image;
}

void TCharClass::DrawChar(TBackScreen& aScreen, std::int32_t aTick) {
  const std::uint8_t visibility = Feature.Visibility();
  // Monsters have a single library without groups, so only the index part is used: frame 1007
  // shows image 7.
  const std::int32_t index = FrameNumber % 500;
  if (Feature.Kind() == KindMonster) {
    const std::string number = std::to_string(Feature.MonsterLib());
    TA2ImageLib* lib = SpriteLib(services_, "z" + number + ".nvz", aTick);
    MonsterImage = lib ? lib->Images(index) : nullptr;
    // When the picture is missing, Bounds keeps the values of the last one found.
    if (MonsterImage)
      Bounds = {MonsterImage->Px, MonsterImage->Py, MonsterImage->Px + MonsterImage->Width(),
                MonsterImage->Py + MonsterImage->Height()};
    DrawByVisibility(aScreen, MonsterImage, PixelX, PixelY, visibility, IsPlayer());
    if (TA2ImageLib* overlay = SpriteLib(services_, "z" + number + "m.nvz", aTick))
      aScreen.DrawLighten(overlay->Images(index), PixelX, PixelY, 20);
  } else {
    // The figure is composed whatever the visibility, so CurrentPicture has a picture even when
    // nothing is drawn.
    const TA2Image* figure = ComposeFrame(FrameNumber, aTick);
    DrawByVisibility(aScreen, figure, PixelX - 80, PixelY - 80, visibility, IsPlayer());
    if (visibility == VisibleNormal) {
      // Reset on each normal draw, so that an overlay does not outlast its action. Only actions 30
      // to 39 show one, and it is picked by FrameIndex, not by the FrameNumber that selects the
      // figure.
      OverlayImage = nullptr;
      const std::int32_t action = Record ? Record->Action : 0;
      if (!ActionOverlay.empty() && action >= 30 && action <= 39) {
        if (TA2ImageLib* lib = SpriteLib(services_, ActionOverlay, aTick))
          OverlayImage = lib->Images(FrameIndex);
      }
      if (OverlayImage) aScreen.DrawLighten(OverlayImage, PixelX, PixelY, 20);
      if (ShopFlag) DrawShopSign(aScreen);
    }
  }
  DrawHealthBar(aScreen);
}

void TCharClass::DrawShopSign(TBackScreen& aScreen) const {
  const TA2Image* sign = services_.View ? services_.View->Get(11) : nullptr;
  if (!sign) return;
  aScreen.DrawPlain(sign, PixelX, PixelY, true);
  const std::u16string title = ShopTitle(Title);
  // Centres the title on the sign: a 60 pixel title on a 100 pixel sign starts 20 pixels in. A
  // title wider than the sign sticks out equally on both sides.
  const int x = aScreen.ScreenX(PixelX) + sign->Px + (sign->Width() - WTextWidth(title)) / 2;
  const int y = aScreen.ScreenY(PixelY) + sign->Py + 6;
  // The dark copy, one pixel down and right, must come first so that the white text lies on top of
  // it.
  WTextOut(aScreen.Surface, x + 1, y + 1, 0, title);
  WTextOut(aScreen.Surface, x, y, ColorToRGB555(16777215), title);
}

void TCharClass::DrawHealthBar(TBackScreen& aScreen) const {
  if (HealthShown) aScreen.DrawBar(PixelX, PixelY, HealthPercent, 36);
}

void TCharClass::DrawWithEffects(TBackScreen& aScreen, std::int32_t aTick) {
  // Starting the pending effect first lets its layers take part in this same frame.
  StartPendingEffect(aTick);
  const bool effects = IsPlayer() || Feature.Visibility() != VisibleHidden;
  const TEffectScreen screen = EffectScreenOf(aScreen, aTick);
  // Layer B goes under the figure, the other three over it, so DrawChar has to stand between them.
  // For a hidden character other than the player all four are skipped.
  if (effects) Effects.Draw(screen, Direction, PixelX, PixelY, LayerBitB);
  DrawChar(aScreen, aTick);
  if (effects) {
    Effects.Draw(screen, Direction, PixelX, PixelY, LayerBitA);
    Effects.Draw(screen, Direction, PixelX, PixelY, LayerBitC);
    Effects.Draw(screen, Direction, PixelX, PixelY, LayerBitD);
  }
}

void TCharClass::DrawNamePlate(TBackScreen& aScreen) const {
  const std::size_t comma = DisplayString.find(',');
  // Without a comma the count is npos and the whole string becomes the name.
  const std::string name = DisplayString.substr(0, comma);
  const int ax = aScreen.ScreenX(PixelX), ay = aScreen.ScreenY(PixelY);
  const int x = ax - ATextWidth(name) / 2, y = ay - 16;
  // IconIndex counts from one: 1 takes picture 0. Zero or a number above the library's count means
  // no icon.
  const TA2Image* icon = (services_.Sets && IconIndex >= 1 && IconIndex <= services_.Sets->Lib.Count())
                             ? services_.Sets->Get(IconIndex - 1)
                             : nullptr;
  if (icon) aScreen.Surface.DrawImage(icon, x - icon->Width(), y + (16 - icon->Height()) / 2, true);
  ATextOut(aScreen.Surface, x + 1, y + 1, MakeRGB555(3, 3, 3), name);
  ATextOut(aScreen.Surface, x, y, NameColor(Feature.NameColorIndex()), name);
  if (comma == std::string::npos) return;
  // Takes the text up to the next comma: in "Ann,Guild,x" the commas are at 3 and 9, which leaves
  // 5 characters, "Guild". With no second comma the count is huge and substr stops at the end of
  // the string.
  const std::string second = DisplayString.substr(comma + 1, DisplayString.find(',', comma + 1) - comma - 1);
  const int x2 = ax - ATextWidth(second) / 2, y2 = ay - 32;
  ATextOut(aScreen.Surface, x2 + 1, y2 + 1, MakeRGB555(2, 2, 2), second);
  ATextOut(aScreen.Surface, x2, y2, MakeRGB555(31, 31, 31), second);
}

void TCharClass::DrawBubble(TBackScreen& aScreen) const {
  if (SpeechLines.empty()) return;
  int widest = 0, lineHeight = 0;
  for (const auto& line : SpeechLines) {
    widest = std::max(widest, WTextWidth(line));
    lineHeight = std::max(lineHeight, WTextHeight(line));
  }
  const int lines = static_cast<int>(SpeechLines.size());
  // One pixel separates the lines, with none after the last: three lines of height 12 need 3 * 13
  // - 1 = 38 pixels.
  const int textHeight = lines * (lineHeight + 1) - 1;
  TA2Image& bubble = bubble_;
  // The bubble is kept between draws, so it is resized only when the measurements change. It must
  // still be filled each time, or earlier text would remain.
  if (bubble.Width() != widest + 8 || bubble.Height() != textHeight + 6)
    bubble.SetSize(widest + 8, textHeight + 6);
  bubble.Clear(31);
  int y = 3;
  for (const auto& line : SpeechLines) {
    WTextOut(bubble, 8, y + 1, MakeRGB555(3, 3, 3), line);
    WTextOut(bubble, 7, y, SpeechColor, line);
    y += lineHeight + 1;
  }
  const int x = aScreen.ScreenX(PixelX) - bubble.Width() / 2;
  // The canvas is textHeight + 6 high, so its lower edge stays 36 pixels above the character's
  // position and more lines grow upwards.
  const int top = aScreen.ScreenY(PixelY) - (textHeight + 42);
  aScreen.Surface.DrawImageShadow(&bubble, x, top, ShadowKeyColor, DarkTable4());
}

}  // namespace client
