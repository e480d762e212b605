// The main form's own codes: the state they leave for the other parts, the exact answers to
// the server's two questions, the positional effect and the hooks into the windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/net/uServerMessages.h"
#include "client/shell/FMain.h"
#include "client/shell/MainDispatch.h"
#include "tests/client/sound/SoundFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One code byte and three 32-bit fields make 13 bytes, the only length the handler accepts.
Bytes Attacked(std::uint32_t attacker, std::int32_t minDistance, std::int32_t maxDistance) {
  return client::TSmAttacked{attacker, minDistance, maxDistance}.Build();
}

// Registers the main handlers on a bare router, with hooks that write into the fixture's fields. A
// test dispatches a message and then looks at state_ and at these records, without a main form,
// window or sound device.
class MainCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client::TMainHandlerHooks h;
    h.Log = [this](int level, std::string_view line) { logged_.push_back({level, std::string(line)}); };
    // Read anew at each call, so a test moves time simply by assigning now_.
    h.Clock = [this] { return now_; };
    // A span doesn't own its bytes, so they are copied to outlast the call.
    h.Send = [this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    };
    h.Own = &own_;
    h.OwnCellX = [this] { return cellX_; };
    h.PlayEffect = [this](const std::string& name, int pan) { played_.push_back({name, pan}); };
    h.GameRoot = root_.Path().string();
    // Four different bytes, so that the time answer shows its byte order.
    h.SystemMs = [] { return 0x12345678u; };
    h.Replacement = [](std::string_view word) {
      // Other words come back unchanged. The event text test needs the two to differ: "SKILL" is
      // suppressed as a replacement, while the word it replaces is shown.
      return word == "\xA7\xDE\xAF\xE0" ? "SKILL" : std::string(word);
    };
    h.EventLabel = [this](const std::string& text) { label_ = text; };
    h.BottomEvent = [this](const std::string& text, std::int32_t tick) { bottom_.push_back({text, tick}); };
    h.NoteAttacker = [this](std::uint32_t a, std::int32_t lo, std::int32_t hi) {
      attackers_.push_back({a, lo, hi});
    };
    h.Hotkeys = [this](std::span<const std::uint8_t> m) { hotkeys_.assign(m.begin(), m.end()); };
    h.GuildEnergy = [this](std::uint16_t level) { guildEnergy_.push_back(level); };
    client::RegisterMainHandlers(router_, state_, std::move(h));
  }
  // The tests need only that a regular file of this name exists, so its content is a single filler
  // byte.
  void Touch(const std::string& name) { root_.Write(name, "x"); }

  eontest::TempDir root_;
  client::TMessageRouter router_;
  client::TMainState state_;
  // Id 7 is the one an input mode message must carry to be taken.
  client::TOwnCharacter own_{7, "Hero"};
  std::int32_t now_ = 100;
  int cellX_ = 10;
  std::vector<std::pair<int, std::string>> logged_;
  std::vector<Bytes> sent_;
  std::vector<std::pair<std::string, int>> played_;
  std::string label_;
  std::vector<std::pair<std::string, std::int32_t>> bottom_;
  std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t>> attackers_;
  Bytes hotkeys_;
  std::vector<std::uint16_t> guildEnergy_;
};

TEST_F(MainCodesTest, TheStateCodesSetWhatTheOtherPartsRead) {
  // Made once, before any message, so the changing results below show that the readers look at the
  // live state and not at a copy.
  const auto readers = client::ReadersOf(state_);
  EXPECT_TRUE(readers.ModifierClicksAllowed());
  // Click lock: 0 allows, anything else refuses.
  for (const auto& [value, allowed] : std::vector<std::pair<std::uint16_t, bool>>{
           {1, false}, {0, true}, {0xFFFF, false}, {0x0100, false}, {0, true}}) {
    // 0x0100 is in the list because its low byte is zero: a handler testing only that byte would
    // wrongly allow the clicks.
    ASSERT_TRUE(router_.Dispatch(client::TSmClickLock{value}.Build()));
    EXPECT_EQ(readers.ModifierClicksAllowed(), allowed) << value;
  }
  // Input mode: only the own character's counts.
  for (const auto& [id, mode, expected] : std::vector<std::tuple<std::uint32_t, std::uint8_t, std::uint8_t>>{
           {7, 3, 3}, {8, 5, 3}, {0, 6, 3}, {7, 0, 0}, {7, 255, 255}}) {
    // A refused message keeps the last accepted mode: after 3 for id 7, the messages for ids 8 and
    // 0 leave 3 standing. The value isn't limited, as 255 passes through.
    ASSERT_TRUE(router_.Dispatch(client::TSmInputMode{id, mode}.Build()));
    EXPECT_EQ(readers.OwnInputMode(), expected) << id << " " << int(mode);
  }
  // Energy: name and level from now on, with the tick it came at.
  now_ = 500;
  ASSERT_TRUE(router_.Dispatch(client::TSmEnergy{"Dragon", 12}.Build()));
  ASSERT_TRUE(state_.Energy.has_value());
  EXPECT_EQ(state_.Energy->Name, "Dragon");
  EXPECT_EQ(state_.Energy->Level, 12);
  EXPECT_EQ(state_.Energy->Since, 500);

  // Event text: label, time stamp and bottom bar, unless it is the skill word's replacement.
  EXPECT_FALSE(state_.EventTextSince.has_value());
  now_ = 600;
  ASSERT_TRUE(router_.Dispatch(client::TSmText{"Boss appears", client::SM_EVENTTEXT}.Build()));
  EXPECT_EQ(label_, "Boss appears");
  EXPECT_EQ(state_.EventTextSince, 600);
  EXPECT_EQ(bottom_, (std::vector<std::pair<std::string, std::int32_t>>{{"Boss appears", 600}}));
  now_ = 700;
  ASSERT_TRUE(router_.Dispatch(client::TSmText{"SKILL", client::SM_EVENTTEXT}.Build()));
  EXPECT_EQ(label_, "Boss appears");
  // The suppressed text leaves even the time stamp alone: it stays at 600 although the clock says
  // 700.
  EXPECT_EQ(state_.EventTextSince, 600);
  EXPECT_EQ(bottom_.size(), 1u);
  // The word itself is not its replacement here, so it is shown.
  ASSERT_TRUE(router_.Dispatch(client::TSmText{"\xA7\xDE\xAF\xE0", client::SM_EVENTTEXT}.Build()));
  EXPECT_EQ(state_.EventTextSince, 700);
  // Another character's input mode and a suppressed text are well-formed messages, so they are not
  // logged as ignored.
  EXPECT_TRUE(logged_.empty());
}

TEST_F(MainCodesTest, TheHooksGetTheirMessagesAndOnlyAThirteenByteAttackCounts) {
  const Bytes keys = client::TSmHotkeys{{1, 2, 3, 4, 5, 6, 7, 8}}.Build();
  ASSERT_TRUE(router_.Dispatch(keys));
  EXPECT_EQ(hotkeys_, keys);
  ASSERT_TRUE(router_.Dispatch(client::TSmGuildEnergy{9}.Build()));
  EXPECT_EQ(guildEnergy_, std::vector<std::uint16_t>{9});

  ASSERT_TRUE(router_.Dispatch(Attacked(5, -2, 9)));
  Bytes longer = Attacked(6, 1, 2);
  longer.push_back(0);
  Bytes shorter = Attacked(6, 1, 2);
  shorter.pop_back();
  // These have 14 and 12 bytes. Both are refused, so only the first attack reaches NoteAttacker.
  router_.Dispatch(longer);
  router_.Dispatch(shorter);
  EXPECT_EQ(attackers_, (std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t>>{{5, -2, 9}}));
  ASSERT_EQ(logged_.size(), 2u);
  // The number in the line is a running total, so the second refusal reads 2.
  EXPECT_EQ(logged_[1], (std::pair<int, std::string>{1, "malformed attack notice ignored (2 so far)"}));
}

TEST_F(MainCodesTest, ARefusedMessageChangesNothingAndIsCountedAtLevelOne) {
  const std::vector<Bytes> cut{
      {client::SM_EVENTTEXT, 5, 0, 'a'},  // the count runs past the end
      {client::SM_CLICKLOCK, 1},         {client::SM_SOUND, 0, 0, 'a'},      {client::SM_CHECKFILES},
      {client::SM_ENERGY, 'a', 0},       {client::SM_INPUTMODE, 7, 0, 0, 0}, {client::SM_HOTKEYS, 1, 2, 3},
      {client::SM_GUILDENERGY, 1},
  };
  // Dispatch returns true although the body is refused, so its result doesn't tell whether a
  // message was acted on.
  for (const Bytes& m : cut) EXPECT_TRUE(router_.Dispatch(m)) << int(m[0]);
  EXPECT_TRUE(label_.empty());
  // The cut click lock message carries a 1, which would have turned this false had it been
  // accepted.
  EXPECT_TRUE(state_.ModifierClicksAllowed);
  EXPECT_FALSE(state_.Energy.has_value());
  EXPECT_FALSE(state_.EventTextSince.has_value());
  EXPECT_TRUE(sent_.empty() && played_.empty() && hotkeys_.empty() && guildEnergy_.empty());
  ASSERT_EQ(logged_.size(), cut.size());
  // One counter serves all the codes: the eight refusals come from eight different codes and are
  // numbered 1 to 8.
  for (std::size_t i = 0; i < logged_.size(); ++i) {
    EXPECT_EQ(logged_[i].first, 1);
    EXPECT_TRUE(logged_[i].second.ends_with("ignored (" + std::to_string(i + 1) + " so far)"))
        << logged_[i].second;
  }
}

TEST_F(MainCodesTest, TheAnswersHaveTheirExactBytes) {
  // The four south map files, found whatever their case on disk.
  for (const char* f : {"south.MAP", "SOUTHOBJ.OBJ", "southrof.obj", "SouthTil.til"}) Touch(f);
  // An answer is the code 31, the sub-kind echoed, and a four-byte value with the low byte first.
  // For the files that value is 1 or 0; for the time 0x12345678 becomes 78 56 34 12.
  const Bytes present{31, 1, 1, 0, 0, 0}, missing{31, 1, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::function<void()> change;
    Bytes message, answer;
  };
  // The rows share one folder and build on each other, so their order matters: the file is
  // removed, a folder takes its name, then a file returns. The 0xEE in the fourth row shows that
  // bytes after the sub-kind are ignored.
  const std::vector<Case> cases{
      {"all four", [] {}, {client::SM_CHECKFILES, 1}, present},
      {"one gone",
       [this] { std::filesystem::remove(root_.File("SOUTHOBJ.OBJ")); },
       {client::SM_CHECKFILES, 1},
       missing},
      {"a folder in its place",
       [this] { std::filesystem::create_directory(root_.File("Southobj.obj")); },
       {client::SM_CHECKFILES, 1},
       missing},
      {"back again",
       [this] {
         // The folder has to go first, since a file can't be created under a name a folder holds.
         std::filesystem::remove(root_.File("Southobj.obj"));
         Touch("Southobj.obj");
       },
       {client::SM_CHECKFILES, 1, 0xEE},
       present},
      {"the time", [] {}, {client::SM_CHECKFILES, 2}, {31, 2, 0x78, 0x56, 0x34, 0x12}},
      {"other sub-kinds answer zeros", [] {}, {client::SM_CHECKFILES, 0}, {31, 0, 0, 0, 0, 0}},
      {"", [] {}, {client::SM_CHECKFILES, 9}, {31, 9, 0, 0, 0, 0}},
      {"the query", [] {}, {client::SM_QUERY}, {47, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"the query with bytes after", [] {}, {client::SM_QUERY, 1, 2}, {47, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    c.change();
    // Emptied for each row, so that a size of 1 proves exactly one answer to this message.
    sent_.clear();
    ASSERT_TRUE(router_.Dispatch(c.message)) << c.what;
    ASSERT_EQ(sent_.size(), 1u) << c.what;
    EXPECT_EQ(sent_[0], c.answer) << c.what;
  }
}

TEST_F(MainCodesTest, TheSoundPansFromTheOwnCellAndTakesOnlyBareWaveNames) {
  // The pan is (x - own cell) * 500 with the own cell at 10: 13 gives 1500 and 7 gives -1500. It
  // isn't clamped here, so 65535 gives 32762500. A leading ".\" is dropped from the name, while
  // its case is kept.
  const std::vector<std::tuple<std::string, std::int16_t, int, std::string>> good{
      {"hit.wav", 13, 1500, "hit.wav"},
      {"HIT.WAV", 7, -1500, "HIT.WAV"},
      {"hit.wav", 10, 0, "hit.wav"},
      {".\\hit.wav", 12, 1000, "hit.wav"},
      // The x counts as unsigned: -1 is far to the right.
      {"hit.wav", -1, (65535 - 10) * 500, "hit.wav"},
  };
  for (const auto& [name, x, pan, played] : good) {
    played_.clear();
    // The y of 99 has no part in the expected pan.
    ASSERT_TRUE(router_.Dispatch(client::TSmSound{name, x, 99}.Build()));
    EXPECT_EQ(played_, (std::vector<std::pair<std::string, int>>{{played, pan}})) << name << " " << x;
  }
  played_.clear();
  // The refused names hold a folder or drive part, a Windows device name in either case, an
  // extension other than .wav or none, or a control character.
  for (const char* bad : {"../x.wav", "/etc/passwd", "C:\\x.wav", "con.wav", "CON.wav", "a\\b.wav", "hit.mp3",
                          "hit", "..", "x\x01.wav"})
    router_.Dispatch(client::TSmSound{bad, 13, 0}.Build());
  EXPECT_TRUE(played_.empty());
  // One line for each of the ten names: a refusal is logged, not passed over in silence.
  EXPECT_EQ(logged_.size(), 10u);
  EXPECT_EQ(logged_.back(),
            (std::pair<int, std::string>{1, "sound with an unsafe name ignored (10 so far)"}));
}

// The real main form's effects: nothing sounds while the application is not active.
TEST(MainCodesSoundTest, TheEffectSoundsOnlyWhileTheApplicationIsActive) {
  sound_test::GameFolder dir;
  dir.Write("wav/effect.nvw", sound_test::Library({{"hit.wav", sound_test::Wave(6)}}));
  plat::ManualClock clock;
  plat::EventLoop loop{&clock};
  auto device = std::make_unique<plat::NullAudioDevice>();
  // Taken before the device moves into the form, to read its log later; it is valid only while the
  // form lives.
  plat::NullAudioDevice* d = device.get();
  client::TFrmMSound sound;
  sound.loop = &loop;
  sound.device = std::move(device);
  sound.active = false;
  client::TFrmM frm(dir.Dir().Path().string(), std::move(sound));
  frm.CharList().State.PlayerCellX = 20;
  // The sound message gets by with these two hooks; the others stay unset.
  client::TMainHandlerHooks hooks;
  hooks.OwnCellX = [&frm] { return static_cast<int>(frm.CharList().State.PlayerCellX); };
  hooks.PlayEffect = [&frm](const std::string& name, int pan) { frm.PlayServerEffect(name, pan); };
  client::TMessageRouter router;
  client::TMainState state;
  client::RegisterMainHandlers(router, state, std::move(hooks));
  // The device logs other things too, so only its "play " lines are counted.
  const auto plays = [d] {
    std::vector<std::string> out;
    for (const auto& line : d->GetLog().lines)
      if (line.starts_with("play ")) out.push_back(line);
    return out;
  };
  ASSERT_TRUE(router.Dispatch(client::TSmSound{"hit.wav", 17, 0}.Build()));
  EXPECT_TRUE(plays().empty());
  frm.ApplySoundFocus(true);
  ASSERT_TRUE(router.Dispatch(client::TSmSound{"hit.wav", 17, 0}.Build()));
  // One and not two: the sound that came while inactive was dropped, not held back until the focus
  // returned.
  ASSERT_EQ(plays().size(), 1u);
  // The own cell is 20 here, so x 17 gives (17 - 20) * 500 = -1500.
  EXPECT_TRUE(plays()[0].ends_with("pan -1500")) << plays()[0];
  frm.ApplySoundFocus(false);
  ASSERT_TRUE(router.Dispatch(client::TSmSound{"hit.wav", 23, 0}.Build()));
  // Still the single earlier play: losing the focus silences new effects again, though the message
  // itself is handled.
  EXPECT_EQ(plays().size(), 1u);
}

}  // namespace
