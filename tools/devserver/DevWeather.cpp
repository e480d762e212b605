/*
 * Draws random waits and spells of rain or snow from one seeded generator.
 */
#include "tools/devserver/DevWeather.h"

#include <algorithm>

namespace tools::devserver {

TDevWeather::TDevWeather(const TDevWeatherOptions& aOptions)
    : options_(aOptions), random_(aOptions.seed ? aOptions.seed : std::random_device{}()) {}

std::uint32_t TDevWeather::Between(std::uint32_t aLow, std::uint32_t aHigh) {
  // A high bound below the low one is outside what the distribution allows, so it is raised to the
  // low one.
  return std::uniform_int_distribution<std::uint32_t>(aLow, std::max(aLow, aHigh))(random_);
}

std::uint32_t TDevWeather::NextGapMs() { return Between(options_.minGapMs, options_.maxGapMs); }

client::TSmScreenEffect TDevWeather::NextSpell() {
  const std::uint32_t duration = Between(2000, 4000);
  // One spell in three is snow.
  if (Between(0, 2) == 0) return {Between(2, 3), Between(120, 160), 50, duration, kSnow};
  return {Between(14, 18), Between(180, 240), Between(40, 60), duration, kRain};
}

}  // namespace tools::devserver
