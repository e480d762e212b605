// The server's music message as the sound enters it in the main dispatcher's table.
#include "client/sound/SoundHandlers.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "client/net/uServerMessages.h"
#include "client/world/SafeFileName.h"
#include "platform/Clock.h"

namespace {

using sound_test::Wave;

class SoundHandlersTest : public ::testing::Test {
 protected:
  // The track exists only as wav/town.mp3, so a test that asks for town.wav proves the name is
  // mapped to the .mp3. secret.wav lies outside wav/, so a name that climbed out of that folder
  // would find a real file to play.
  void SetUp() override {
    for (const char* f : {"wav/logon.wav", "wav/town.mp3", "secret.wav"}) dir_.Write(f, Wave());
    client::RegisterSoundHandlers(router_, music_, Hooks());
  }
  client::TSoundHandlerHooks Hooks() {
    return {client::SafeDataFileName, [this](int level, std::string_view) { logged_.push_back(level); }};
  }
  const std::vector<std::string>& Lines() const { return device_.GetLog().lines; }

  // The order of these members matters: the folder is current before the sound objects are built,
  // and the device, clock and loop outlive the music that keeps their addresses.
  sound_test::GameFolder dir_;
  plat::NullAudioDevice device_;
  plat::ManualClock clock_;
  plat::EventLoop loop_{&clock_};
  client::TBaseSound music_{&device_, &loop_};
  client::TMessageRouter router_;
  std::vector<int> logged_;
};

TEST_F(SoundHandlersTest, TheMusicMessagePlaysRepeatingAndAnEmptyNameStopsAll) {
  ASSERT_TRUE(router_.Handles(client::SM_MUSIC));
  // One track plays beforehand, so the count of 2 below shows that the message adds a track
  // instead of replacing it, and the empty name has two to stop.
  music_.PlayMusic("wav\\logon.wav", true);
  EXPECT_TRUE(router_.Dispatch(client::TSmMusic{"town.wav"}.Build()));
  EXPECT_EQ(Lines().back(), "music play ./wav/town.mp3");
  ASSERT_EQ(music_.Records().size(), 2u);
  EXPECT_TRUE(music_.Records()[1].Player->Loop());
  EXPECT_TRUE(router_.Dispatch(client::TSmMusic{""}.Build()));
  EXPECT_TRUE(music_.Records().empty());
}

TEST_F(SoundHandlersTest, BadMessagesAndNamesThatAreNoPlainFileNamesPlayNothing) {
  std::vector<std::uint8_t> cut = client::TSmMusic{"town.wav"}.Build();
  cut.pop_back();  // the count runs past the message
  std::vector<std::vector<std::uint8_t>> messages{cut, {client::SM_MUSIC}};
  // con.wav is a reserved device name on Windows, and secret.txt has a plain name but no sound
  // extension.
  for (const char* name : {"../secret.wav", "..\\secret.wav", "a/b.wav", "/etc/hosts", "C:secret.wav", "..",
                           "con.wav", "secret.txt"})
    messages.push_back(client::TSmMusic{name}.Build());
  for (const auto& m : messages) router_.Dispatch(m);
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(music_.Records().empty());
  // Each one counted at level 1.
  EXPECT_EQ(logged_, std::vector<int>(messages.size(), 1));
}

TEST_F(SoundHandlersTest, AnMp3NameIsATrackToo) {
  EXPECT_TRUE(router_.Dispatch(client::TSmMusic{"town.mp3"}.Build()));
  EXPECT_EQ(Lines().back(), "music play ./wav/town.mp3");
}

TEST_F(SoundHandlersTest, TheMusicCodeHasOneOwner) {
  // SetUp has already registered the handler on this router, so this is the second registration.
  EXPECT_THROW(client::RegisterSoundHandlers(router_, music_, Hooks()), std::logic_error);
}

}  // namespace
