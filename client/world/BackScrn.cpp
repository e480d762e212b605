/*
 * Maps world points to the 640 x 480 surface and draws pictures, bars and weather there. ViewX and
 * ViewY are shared state: SetView has to run before a frame's drawing, because ScreenX, ScreenY
 * and the roof test read them. The TA2Image calls that take a world point go through Place, which
 * adds the picture's offsets and drops what misses the screen. Weather particles live in screen
 * coordinates; DrawWeather spawns, draws, advances and removes them in one call.
 */
#include "client/world/BackScrn.h"

#include <algorithm>
#include <climits>

#include "client/world/clmap.h"

namespace client {

namespace {

// The server chooses the speeds; a sum past the int range saturates instead of wrapping.
std::int32_t Add(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

TRandomInt MakeRandomInt(std::uint32_t aSeed) {
  // std::function needs a copyable target, and copies share this engine through the pointer, so
  // they continue one sequence instead of repeating it.
  auto engine = std::make_shared<std::mt19937>(aSeed);
  return [engine](int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

TBackScreen::TBackScreen(TTickSource aClock, TRandomInt aRandom, const TA2ImageLib* aRain,
                         const TA2ImageLib* aSnow)
    : clock_(std::move(aClock)),
      random_(aRandom ? std::move(aRandom) : MakeRandomInt(std::random_device{}())),
      rain_(aRain),
      snow_(aSnow) {}

// With an amplitude of 4 the shift is random_(8) - 4, so -4 to 3 pixels. It goes into ViewX
// itself, which moves everything placed by ScreenX by the same amount.
void TBackScreen::SetView(std::int32_t aX, std::int32_t aY) {
  ViewX = aX;
  ViewY = aY;
  // The shake is horizontal only.
  if (clock_() < ShakeUntil) ViewX += random_(2 * ShakeAmplitude) - ShakeAmplitude;
}

void TBackScreen::Shake(std::int64_t aDuration, std::int32_t aAmplitude) {
  ShakeUntil = clock_() + aDuration;
  ShakeAmplitude = std::max(aAmplitude, 0);
}

void TBackScreen::SetWeather(bool aOn, std::int32_t aSpeed, std::int32_t aKind, std::int64_t aDuration,
                             std::int32_t aPercent, std::int32_t aMax) {
  WeatherOn = aOn;
  FallSpeed = aSpeed;
  WeatherKind = aKind;
  WeatherUntil = clock_() + aDuration;
  RainPercent = aPercent;
  MaxParticles = std::clamp(aMax, 0, ParticleLimit);
}

// A 32 pixel wide picture at x = -32 only touches the edge and counts as a miss; at x = -31 one
// column shows. Callers use x and y only on true.
bool TBackScreen::Place(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, int& x, int& y) const {
  if (!aImage) return false;
  x = ScreenX(wx) + aImage->Px;
  y = ScreenY(wy) + aImage->Py;
  return x < ScreenWidth && y < ScreenHeight && x + aImage->Width() > 0 && y + aImage->Height() > 0;
}

void TBackScreen::DrawShadowed(const TA2Image* aImage, std::int32_t wx, std::int32_t wy) {
  int x = 0, y = 0;
  if (Place(aImage, wx, wy, x, y)) Surface.DrawImageShadow(aImage, x, y, ShadowKeyColor, ShadowTable());
}

void TBackScreen::DrawPlain(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, bool aTransparent) {
  int x = 0, y = 0;
  if (Place(aImage, wx, wy, x, y)) Surface.DrawImage(aImage, x, y, aTransparent);
}

void TBackScreen::DrawLighten(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, int aPercent) {
  int x = 0, y = 0;
  if (Place(aImage, wx, wy, x, y)) Surface.DrawImageLighten(aImage, x, y, aPercent);
}

void TBackScreen::DrawRipple(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, int aShift,
                             std::uint16_t aAdd) {
  int x = 0, y = 0;
  if (Place(aImage, wx, wy, x, y)) Surface.DrawImageRipple(aImage, x, y, aShift, aAdd);
}

// A TXDib is drawn without Place, so no picture offsets are added and nothing is culled here.
void TBackScreen::DrawDibBlend(const TXDib* aDib, std::int32_t wx, std::int32_t wy,
                               const TBlendTable& aTable) {
  Surface.DrawXDibBlend(aDib, ScreenX(wx), ScreenY(wy), aTable);
}

void TBackScreen::DrawDib(const TXDib* aDib, std::int32_t wx, std::int32_t wy, bool aDarken) {
  Surface.DrawXDib(aDib, ScreenX(wx), ScreenY(wy), aDarken);
}

void TBackScreen::DrawBar(std::int32_t wx, std::int32_t wy, int aPercent, int aRise) {
  const int x = ScreenX(wx) - 10;
  const int y = ScreenY(wy) - aRise;
  Surface.FillRect({x, y, x + 20, y + 2}, MakeRGB555(5, 5, 5));
  // One pixel stands for 5 percent: 47 fills 9 pixels, 4 fills none and 120 stops at the full 20.
  const int filled = std::clamp(aPercent / 5, 0, 20);
  if (filled > 0) Surface.FillRect({x, y, x + filled, y + 2}, MakeRGB555(22, 5, 5));
}

void TBackScreen::Spawn() {
  if (static_cast<std::int32_t>(Particles.size()) >= MaxParticles) return;
  // With MaxParticles at 200 this adds 0 to 9 particles a frame; below 40 the result is 0.
  const int count = random_(MaxParticles / 20);
  for (int i = 0; i < count; ++i) {
    TParticle p;
    p.X = random_(700) - 30;
    p.Y = random_(480) - 200;
    p.StartX = p.X;
    p.StartY = p.Y;
    // Only snow falls at this speed of its own, 15 to 29 for a FallSpeed of 15; rain reads the
    // shared FallSpeed.
    p.FallSpeed = Add(FallSpeed, random_(FallSpeed));
    p.Lighten = random_(50);
    p.Sway = random_(20);
    Particles.push_back(p);
  }
}

bool TBackScreen::OverRoof(const TMap* aMap, const TParticle& aParticle) const {
  if (!aMap) return false;
  const std::int64_t wx = static_cast<std::int64_t>(ViewX) + aParticle.X - ViewWidth / 2;
  const std::int64_t wy = static_cast<std::int64_t>(ViewY) + aParticle.Y - ViewHeight / 2;
  // Plain division would put wx = -1 in column 0; here it gives -1, and -33 gives -2.
  const std::int64_t cx = wx >= 0 ? wx / 32 : -((-wx + 31) / 32);  // floor
  return aMap->IsRoofed(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(wy / 24));
}

void TBackScreen::EndFall(const TMap* aMap, TParticle& aParticle) const {
  const int images = rain_ ? rain_->Count() : 0;
  // An Image equal to the count is what DrawWeather's erase removes, so both must use the same
  // count. Over a roof the particle ends at once; elsewhere it moves on one image per frame until
  // the count is reached.
  aParticle.Image = OverRoof(aMap, aParticle) ? images : aParticle.Image + 1;
}

void TBackScreen::DrawWeather(const TMap* aMap) {
  if (!WeatherOn) return;
  if (clock_() >= WeatherUntil) WeatherOn = false;  // this frame is still drawn
  Spawn();
  const bool snow = WeatherKind == 1;
  int d = 0;
  for (TParticle& p : Particles) {
    const TA2Image* image =
        snow ? (snow_ ? snow_->Images(p.Image) : nullptr) : (rain_ ? rain_->Images(p.Image) : nullptr);
    if (image)
      Surface.DrawImageLighten(image, p.X + image->Px, p.Y + image->Py, snow ? p.Lighten : RainPercent);
    // At 15 pixels a frame, step 10 gives 150, which still falls, and step 11 gives 165. Y then
    // stays put, so EndFall runs in each later frame until removal.
    if (static_cast<std::int64_t>(p.Y) - p.StartY > 150) {
      EndFall(aMap, p);
    } else if (!snow) {
      p.Y = Add(p.Y, FallSpeed);
    } else {
      if (random_(4) == d) {
        p.X = p.StartX + SnowSway[static_cast<std::size_t>(p.Sway)];
        p.Sway = (p.Sway + 1) % static_cast<int>(SnowSway.size());
      }
      p.Y = Add(p.Y, p.FallSpeed);
      d = (d + 1) % 5;
    }
  }
  const int images = rain_ ? rain_->Count() : 0;
  std::erase_if(Particles, [images](const TParticle& p) { return p.Image >= images; });
}

}  // namespace client
