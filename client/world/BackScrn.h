// The back screen: the 640 x 480 picture the world is composed on, the view onto the world,
// the screen shake, the weather particles and the operations that place world pictures.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "client/image/A2Img.h"
#include "client/image/NvzCls.h"

namespace client {

class TMap;

// A uniform integer in 0 ... n - 1; 0 when n is not positive.
using TRandomInt = std::function<int(int n)>;
// A seeded generator for the back screen's default.
TRandomInt MakeRandomInt(std::uint32_t aSeed);

struct TParticle {
  std::int32_t StartX = 0, StartY = 0;
  std::int32_t X = 0, Y = 0;
  std::int32_t Image = 0;
  std::int32_t Lighten = 0;
  std::int32_t FallSpeed = 0;
  std::int32_t Sway = 0;
};

inline constexpr std::array<int, 40> SnowSway = {0,  0,  0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,
                                                 4,  4,  4,  4,  4,  4,  0,  0,  0,  0,  -1, -1, -1, -1,
                                                 -2, -2, -3, -3, -3, -4, -4, -4, -4, -4, -4, -4};

class TBackScreen {
 public:
  static constexpr int ScreenWidth = 640;
  static constexpr int ScreenHeight = 480;
  static constexpr int ViewWidth = 448;
  static constexpr int ViewHeight = 363;
  // The server picks the particle count; more than this would only eat memory.
  static constexpr std::int32_t ParticleLimit = 4000;

  // aRain and aSnow (not owned, may be null) are the weather pictures.
  TBackScreen(TTickSource aClock, TRandomInt aRandom, const TA2ImageLib* aRain = nullptr,
              const TA2ImageLib* aSnow = nullptr);

  TA2Image Surface{ScreenWidth, ScreenHeight};
  std::int32_t ViewX = 224, ViewY = 181;
  std::int64_t ShakeUntil = 0;
  std::int32_t ShakeAmplitude = 4;

  bool WeatherOn = false;
  std::int32_t WeatherKind = 0;  // 0 rain, 1 snow
  std::int32_t FallSpeed = 15;
  std::int32_t MaxParticles = 200;
  std::int32_t RainPercent = 50;
  std::int64_t WeatherUntil = 0;
  std::vector<TParticle> Particles;

  void SetView(std::int32_t aX, std::int32_t aY);
  void Shake(std::int64_t aDuration, std::int32_t aAmplitude);
  void SetWeather(bool aOn, std::int32_t aSpeed, std::int32_t aKind, std::int64_t aDuration,
                  std::int32_t aPercent, std::int32_t aMax);

  // World point to screen point, before the picture's own offsets.
  int ScreenX(std::int32_t aWorldX) const { return aWorldX + ViewWidth / 2 - ViewX; }
  int ScreenY(std::int32_t aWorldY) const { return aWorldY + ViewHeight / 2 - ViewY; }

  void DrawShadowed(const TA2Image* aImage, std::int32_t wx, std::int32_t wy);
  void DrawPlain(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, bool aTransparent);
  void DrawLighten(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, int aPercent);
  void DrawRipple(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, int aShift, std::uint16_t aAdd);
  void DrawDibBlend(const TXDib* aDib, std::int32_t wx, std::int32_t wy, const TBlendTable& aTable);
  void DrawDib(const TXDib* aDib, std::int32_t wx, std::int32_t wy, bool aDarken);
  // A health bar 20 pixels wide, two rows high, aRise pixels above the point.
  void DrawBar(std::int32_t wx, std::int32_t wy, int aPercent, int aRise);
  // Spawns, moves and draws the rain or snow; aMap (may be null) tells where roofs stop drops.
  void DrawWeather(const TMap* aMap);

 private:
  // The top-left screen corner of aImage at the world point; false when it misses the screen.
  bool Place(const TA2Image* aImage, std::int32_t wx, std::int32_t wy, int& x, int& y) const;
  void Spawn();
  bool OverRoof(const TMap* aMap, const TParticle& aParticle) const;
  void EndFall(const TMap* aMap, TParticle& aParticle) const;

  TTickSource clock_;
  TRandomInt random_;
  const TA2ImageLib* rain_;
  const TA2ImageLib* snow_;
};

}  // namespace client
