// Every code, with bodies too short, too long and random, through the running client's whole
// message table (shell, world, actors, chat, sound, the main form's codes, the windows' ways
// in) over the real world objects: nothing crashes, the character list stays consistent while
// the frames go on, only well-formed answers are sent, and everything still works afterwards.
#include <algorithm>
#include <random>
#include <set>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/shell/DispatchFixture.h"
#include "tests/client/sound/SoundFixtures.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class MainDispatchAllTest : public shell_test::DispatchFixture {
 protected:
  void SetUp() override {
    using namespace world_test;
    Write("Grass.til", TileLibrary({FlatTile(1, 0x0123)}));
    Write("Grass.map", MapFile(60, 60, [](int, int) { return client::TMapCell{1}; }));
    Write("sprite/z1.nvz", actor_test::Library({actor_test::Solid(8, 8, 0x1234, -4, -4)}));
    Write("wav/effect.nvw", sound_test::Library({{"hit.wav", sound_test::Wave(4)}}));
    Start();
    // Every window there, taking what it is given.
    for (const auto& row : client::WindowCodeTable())
      for (const auto& t : row.Targets)
        entries_.*t.Entry = [this](std::span<const std::uint8_t> m) {
          EXPECT_FALSE(m.empty());
          ++windowMessages_;
          return true;
        };
    entries_.HideExchange = [this] { ++hides_; };
    entries_.HideDepository = [this] { ++hides_; };
  }
  Bytes Enter() const {
    return client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "", "Grass.til", ""}.Build();
  }

  int windowMessages_ = 0;
  int hides_ = 0;
};

TEST_F(MainDispatchAllTest, EveryCodeWithDamagedBodiesLeavesTheClientWorking) {
  ASSERT_TRUE(router_.Dispatch(Enter()));
  client::TSmShow show;
  show.id = 1, show.x = 20, show.y = 20, show.display = "a";
  show.feature[0] = client::KindMonster, show.feature[37] = 1;
  ASSERT_TRUE(router_.Dispatch(show.Build()));

  std::mt19937 random(20261225);
  const auto body = [&random](std::uint8_t code, std::size_t size) {
    return actor_test::DamagedMessage(random, code, size, 8);
  };
  for (int code = 0; code < 256; ++code) {
    // The map entry's random names are refused; re-entering the map keeps the world drawn.
    for (const std::size_t size : {1, 2, 3, 5, 6, 9, 13, 14, 22, 27, 64, 104, 201, 300})
      for (int round = 0; round < 3; ++round) router_.Dispatch(body(static_cast<std::uint8_t>(code), size));
    Frame();
    actor_test::ExpectConsistent(Frm().CharList(), code);
  }
  EXPECT_GT(windowMessages_, 0);
  EXPECT_GT(hides_, 0);
  // Whatever went out is a whole answer the client may send.
  const std::set<std::uint8_t> answers{client::CM_CHECKFILES, client::CM_QUERYREPLY,
                                       client::BuildProbeAnswer()[0]};
  for (const Bytes& m : sent_) {
    ASSERT_FALSE(m.empty());
    EXPECT_TRUE(answers.contains(m[0])) << int(m[0]);
    if (m[0] == client::CM_CHECKFILES) {
      EXPECT_EQ(m.size(), 6u);
    } else if (m[0] == client::CM_QUERYREPLY) {
      EXPECT_EQ(m, (Bytes{47, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
  }

  // Still working: the map entry, a character, the answers, the state and a sound.
  ASSERT_TRUE(router_.Dispatch(Enter()));
  EXPECT_EQ(Frm().World().Map().FileName, "Grass.map");
  show.id = 2;
  ASSERT_TRUE(router_.Dispatch(show.Build()));
  EXPECT_NE(Frm().CharList().FindChar(2), nullptr);
  sent_.clear();
  ASSERT_TRUE(router_.Dispatch(Bytes{client::SM_QUERY}));
  ASSERT_EQ(sent_.size(), 1u);
  ASSERT_TRUE(router_.Dispatch(client::TSmClickLock{0}.Build()));
  EXPECT_TRUE(state_.ModifierClicksAllowed);
  ASSERT_TRUE(router_.Dispatch(client::TSmInputMode{7, 4}.Build()));
  EXPECT_EQ(state_.InputMode, 4);
  const auto plays = [this] {
    return std::count_if(SoundLines().begin(), SoundLines().end(),
                         [](const std::string& line) { return line.starts_with("play "); });
  };
  Frm().ApplySoundFocus(true);
  const auto before = plays();
  ASSERT_TRUE(router_.Dispatch(client::TSmSound{"hit.wav", 20, 20}.Build()));
  EXPECT_EQ(plays(), before + 1);
  Frame();
}

}  // namespace
