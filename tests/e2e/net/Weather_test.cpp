// The devserver's weather reaches a client in the world as a screen effect the client's own
// layout reads, on the server's clock.
#include <algorithm>

#include "tests/e2e/net/NetFixture.h"
#include "tools/devserver/DevWeather.h"

namespace nettest {
namespace {

using namespace client;

class WeatherTest : public NetFixture {
 protected:
  // Logs in, creates and selects a character; true once the map entry arrived.
  bool EnterWorld(tools::devserver::TDevServer& server) {
    MakeClient(Entry("127.0.0.1", server.Port()));
    connection_->ConnectToEntry(0);
    if (!LoginEnabled()) return false;
    if (!connection_->Send(BuildLogin("alice", "secret", MakeMachineId()))) return false;
    if (!RunUntil([&] { return !dispatcher_.WithCode(SM_CHARCARD).empty(); }, 3000)) return false;
    const auto places = TSmBirthplaces::Parse(dispatcher_.WithCode(SM_CHARCARD)[0]);
    if (!places || places->count < 1 || !SendPaced(BuildNewChar("Hero", false, places->names[0])))
      return false;
    if (!RunUntil([&] { return dispatcher_.WithCode(SM_CHARLIST).size() == 2; }, 3000)) return false;
    if (!connection_->Send(BuildSelChar("Hero:Dev"))) return false;
    return RunUntil([&] { return !dispatcher_.WithCode(SM_NEWMAP).empty(); }, 3000);
  }
  // Big steps of the hand-driven clock, with loopback traffic let through after each.
  void Skip(std::uint64_t ms) {
    for (std::uint64_t t = 0; t < ms; t += 1000) {
      clock_.Advance(1000);
      for (int i = 0; i < 4; ++i) loop_.RunOnce(1);
    }
  }
};

TEST_F(WeatherTest, ACharacterInTheWorldGetsRainOrSnowNowAndThen) {
  auto options = GateOptions();
  options.weather.seed = 7;
  auto& server = AddServer(options);
  Skip(200000);  // no weather for anybody before a character is in the world
  ASSERT_TRUE(EnterWorld(server));
  EXPECT_TRUE(dispatcher_.WithCode(SM_SCREENEFFECT).empty());
  Skip(59000);
  EXPECT_TRUE(dispatcher_.WithCode(SM_SCREENEFFECT).empty());
  Skip(61000);
  ASSERT_TRUE(RunUntil([&] { return !dispatcher_.WithCode(SM_SCREENEFFECT).empty(); }, 1000));
  // Later spells follow within the same gaps.
  Skip(240000);
  const auto spells = dispatcher_.WithCode(SM_SCREENEFFECT);
  ASSERT_GE(spells.size(), 3u);
  for (const auto& m : spells) {
    const auto spell = TSmScreenEffect::Parse(m);
    ASSERT_TRUE(spell);
    EXPECT_EQ(m.size(), 18u);
    ASSERT_LE(spell->weatherKind, 1);
    EXPECT_GE(spell->duration, 2000u);
    EXPECT_LE(spell->duration, 4000u);
    EXPECT_GT(spell->maxParticles, 0u);
    EXPECT_LE(spell->maxParticles, 240u);
    // Snow drifts; rain falls several times faster.
    if (spell->weatherKind == 1)
      EXPECT_LE(spell->fallSpeed, 3u);
    else
      EXPECT_GE(spell->fallSpeed, 14u);
  }
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                          [](const std::string& l) { return l == "rain for Hero" || l == "snow for Hero"; }));
}

TEST_F(WeatherTest, SwitchedOffMeansAClearSky) {
  auto options = GateOptions();
  options.weather.enabled = false;
  auto& server = AddServer(options);
  ASSERT_TRUE(EnterWorld(server));
  Skip(300000);
  EXPECT_TRUE(dispatcher_.WithCode(SM_SCREENEFFECT).empty());
}

// The spells and the gaps stay in their ranges, and both kinds come up.
TEST(DevWeather, SpellsAndGapsStayInTheirRanges) {
  tools::devserver::TDevWeather weather({true, 60000, 120000, 11});
  int rain = 0, snow = 0;
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t gap = weather.NextGapMs();
    EXPECT_GE(gap, 60000u);
    EXPECT_LE(gap, 120000u);
    const TSmScreenEffect spell = weather.NextSpell();
    const auto back = TSmScreenEffect::Parse(spell.Build());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, spell);
    (spell.weatherKind == 0 ? rain : snow)++;
  }
  EXPECT_GT(rain, 0);
  EXPECT_GT(snow, 0);
}

}  // namespace
}  // namespace nettest
