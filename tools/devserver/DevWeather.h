// The devserver's weather: now and then a character in the world gets a spell of rain or
// snow, as the client's screen effect message.
#pragma once
#include <cstdint>
#include <random>

#include "client/net/uServerMessages.h"

namespace tools::devserver {

struct TDevWeatherOptions {
  bool enabled = true;
  // The wait between two spells, on the server loop's clock.
  std::uint32_t minGapMs = 60000;
  std::uint32_t maxGapMs = 120000;
  std::uint32_t seed = 0;  // 0: a different sky every run
};

class TDevWeather {
 public:
  static constexpr std::uint8_t kRain = 0;
  static constexpr std::uint8_t kSnow = 1;

  explicit TDevWeather(const TDevWeatherOptions& aOptions);

  // How long until the next spell.
  std::uint32_t NextGapMs();
  // A spell of 20 to 40 seconds (in hundredths): rain falls fast and dense; snow is slow and
  // sparser, each flake at its own speed.
  client::TSmScreenEffect NextSpell();

 private:
  std::uint32_t Between(std::uint32_t aLow, std::uint32_t aHigh);

  TDevWeatherOptions options_;
  std::mt19937 random_;
};

}  // namespace tools::devserver
