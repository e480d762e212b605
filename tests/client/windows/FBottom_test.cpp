#include "client/windows/FBottom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "client/image/NorvaleZip.h"
#include "client/net/uBottomRequests.h"
#include "client/windows/BottomText.h"
#include "platform/IniFile.h"
#include "platform/Png.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

namespace {

using client::GameText;
using client::TFrmBottom;
using Bytes = std::vector<std::uint8_t>;
namespace vk = plat::vk;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Word(const std::string& s) {
  Bytes out{static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(s.size() >> 8)};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}
Bytes U16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

class TFrmBottomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = std::make_unique<plat::IniFile>(dir_.File("ClientIni.ini"));
    bar_ = std::make_unique<TFrmBottom>(
        chat_, *ini_, [this] { return ms_; }, [this] { return tick_; });
    bar_->Links.Send = [this](const client::RequestBytes& r) { sent_.push_back(r); };
    bar_->SetVisible(true);
  }
  void Key(std::uint16_t key, std::uint8_t mods = 0) {
    bar_->KeyHandler(key, mods);
    ms_ += 1000;
    tick_ += 100;
  }
  void Type(const std::string& line) { bar_->EdChat().SetText(line); }

  eontest::TempDir dir_;
  client::TChatManager chat_;
  std::unique_ptr<plat::IniFile> ini_;
  std::unique_ptr<TFrmBottom> bar_;
  std::uint32_t ms_ = 10000, tick_ = 1000;
  std::vector<client::RequestBytes> sent_;
};

TEST_F(TFrmBottomTest, ControlsSitWhereTheBarWasDesigned) {
  EXPECT_EQ(bar_->Bounds(), (plat::Rect{0, 362, 638, 118}));
  struct Place {
    const char* name;
    int left, top, width, height;
  } const places[] = {
      {"EdChat", 156, 93, 285, 15},     {"EdChatX", 156, 124, 285, 15},   {"LbChat", 154, 29, 330, 56},
      {"lblShortcut0", 167, 0, 24, 24}, {"lblShortcut3", 248, 0, 24, 24}, {"lblShortcut4", 352, 0, 24, 24},
      {"lblShortcut7", 433, 0, 24, 24}, {"PGSkillLevel1", 36, 10, 50, 3}, {"PGSkillLevel2", 36, 15, 50, 3},
      {"PGEnergy", 570, 20, 58, 5},     {"PGInPower", 568, 34, 58, 5},    {"PgOutPower", 568, 48, 58, 5},
      {"PgMagic", 571, 61, 59, 6},      {"PgLife", 574, 75, 59, 6},       {"LbPos", 50, 96, 40, 15},
      {"BtnSelMagic", 101, 88, 48, 29}, {"BtnWAttrib", 448, 88, 52, 29},  {"A2Button1", 458, -2, 27, 27},
      {"BtnItem", 499, 93, 23, 21},     {"BtnExit", 614, 93, 23, 21},     {"BtnSkill", 591, 93, 23, 21},
      {"UseMagic1", 15, 35, 80, 12},    {"UseMagic4", 15, 71, 80, 12},    {"EnergyLabel", 296, -18, 36, 36},
  };
  for (const Place& p : places) {
    const client::TA2Control* c = bar_->Find(p.name);
    ASSERT_NE(c, nullptr) << p.name;
    EXPECT_EQ((plat::Rect{c->Left, c->Top, c->Width, c->Height}),
              (plat::Rect{p.left, p.top, p.width, p.height}))
        << p.name;
  }
  EXPECT_EQ(bar_->EdChat().MaxLength, 90);
  EXPECT_EQ(bar_->LbChat().ItemHeight, 14);
  EXPECT_EQ(bar_->LbChat().Count(), 4);
  EXPECT_EQ(bar_->Gauge("PGSkillLevel2").MaxValue(), 9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bar_->Shortcut(i).Tag, i);
}

TEST_F(TFrmBottomTest, PositionLabelShowsTheCell) {
  bar_->SetPosition(123, 45);
  EXPECT_EQ(bar_->LbPos().Caption(), "123:45");
  bar_->SetPosition(-1, 0);
  EXPECT_EQ(bar_->LbPos().Caption(), "-1:0");
}

TEST(ShortcutFormatTest, ValuesAndSectionNames) {
  EXPECT_EQ(client::ShortcutSection("Dawn", "Bob"), "KEYSET.4461776E.426F62");
  EXPECT_EQ(client::ShortcutSection("\xA4\x40", "a"), "KEYSET.A440.61");
  EXPECT_EQ(client::ShortcutValue({12, "Fire"}), "hex:46697265,12");
  EXPECT_EQ(client::ShortcutValue({7, ""}), ",7");
  struct Case {
    const char* value;
    std::optional<client::TShortcutSlot> slot;
  } const cases[] = {
      {"hex:46697265,12", client::TShortcutSlot{12, "Fire"}},
      {"hex:46697265,1,5", std::nullopt},  // the last comma splits: "hex:46697265,1" is not hex
      {"Plain,3", client::TShortcutSlot{3, "Plain"}},
      {"hex:4669726,12", std::nullopt},   // odd digits
      {"hex:46697265,-1", std::nullopt},  // negative image
      {"hex:zz,1", std::nullopt},
      {"hex:,1", std::nullopt},
      {",4", std::nullopt},
      {"hex:41414141414141414141414141414141414141,0", client::TShortcutSlot{0, std::string(19, 'A')}},
      {"hex:4141414141414141414141414141414141414141,0", std::nullopt},  // 20 bytes
      {"AAAAAAAAAAAAAAAAAAAA,0", std::nullopt},
      {"nocomma", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(client::ParseShortcutValue(c.value), c.slot) << c.value;
}

TEST_F(TFrmBottomTest, ShortcutsAreSavedAndLoadedPerServerAndCharacter) {
  const std::string section = "KEYSET.4461776E.426F62";
  ini_->WriteString(section, "1", "hex:46697265,12");
  ini_->WriteString(section, "2", "hex:4669726,12");
  ini_->WriteString(section, "3", "Ice,-3");
  ini_->WriteString(section, "8", "Wind,9");
  const client::TA2Image icon(24, 24);
  bar_->Links.ShortcutIcon = [&](std::int32_t image) { return image == 12 ? &icon : nullptr; };
  bar_->SetVisible(false);
  bar_->EnterMap("Dawn", "Bob");
  EXPECT_TRUE(bar_->Visible());
  EXPECT_TRUE(bar_->EdChat().Focused());
  EXPECT_EQ(bar_->ShortcutSectionName(), section);
  EXPECT_EQ(bar_->Shortcuts()[0], (client::TShortcutSlot{12, "Fire"}));
  EXPECT_EQ(bar_->Shortcuts()[1], client::TShortcutSlot{});
  EXPECT_EQ(bar_->Shortcuts()[2], client::TShortcutSlot{});
  EXPECT_EQ(bar_->Shortcuts()[7], (client::TShortcutSlot{9, "Wind"}));
  EXPECT_NE(bar_->Shortcut(0).Image(), nullptr);
  EXPECT_EQ(bar_->Shortcut(1).Image(), nullptr);

  // A drop from the second magic page fills the slot and writes it at once.
  bar_->Links.MagicAt = [](int entry) -> std::optional<client::TMagicEntry> {
    if (entry == 33) return client::TMagicEntry{"Storm", 40, "hint"};
    return std::nullopt;
  };
  EXPECT_FALSE(bar_->DropOnShortcut(1, 29, 3));
  EXPECT_FALSE(bar_->DropOnShortcut(1, 5, 3));  // entry 3 has no name
  EXPECT_TRUE(bar_->DropOnShortcut(1, 4, 3));
  plat::IniFile reread(dir_.File("ClientIni.ini"));
  EXPECT_EQ(reread.ReadString(section, "2", ""), "hex:53746F726D,40");
  bar_->ClearShortcut(0);
  plat::IniFile again(dir_.File("ClientIni.ini"));
  EXPECT_EQ(again.ReadString(section, "1", ""), ",0");

  // The same character again keeps the slots; another one reloads them all.
  ini_->WriteString(section, "2", "");
  bar_->LoadShortcuts("Dawn", "Bob");
  EXPECT_EQ(bar_->Shortcuts()[1].Name, "Storm");
  bar_->LoadShortcuts("Dawn", "Ann");
  for (const auto& slot : bar_->Shortcuts()) EXPECT_TRUE(slot.Name.empty());
}

plat::Event Mouse(plat::EventType type, int x, int y) {
  plat::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = type == plat::EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left;
  return e;
}

TEST_F(TFrmBottomTest, AFilledSlotDraggedOutStartsAShortcutDrag) {
  ini_->WriteString("KEYSET.44.42", "2", "Fire,1");
  bar_->LoadShortcuts("D", "B");
  std::vector<std::pair<int, int>> drags;
  bar_->Links.StartDrag = [&](int kind, int index) { drags.emplace_back(kind, index); };
  const int top = TFrmBottom::kTop;
  for (const int slotX : {167, 194}) {  // the empty slot 0, then slot 1
    bar_->Input(Mouse(plat::EventType::MouseMove, slotX + 5, top + 5));
    bar_->Input(Mouse(plat::EventType::MouseDown, slotX + 5, top + 5));
    bar_->Input(Mouse(plat::EventType::MouseMove, slotX + 10, top + 6));
    bar_->Input(Mouse(plat::EventType::MouseMove, slotX + 10, top + 40));
    bar_->Input(Mouse(plat::EventType::MouseUp, slotX + 10, top + 40));
  }
  EXPECT_EQ(drags, (std::vector<std::pair<int, int>>{{29, 1}}));
  bar_->ClearShortcut(1);
  EXPECT_TRUE(bar_->Shortcuts()[1].Name.empty());
}

TEST_F(TFrmBottomTest, HotKeysAndFunctionKeysSendTheirRequests) {
  struct Case {
    std::uint16_t key;
    std::uint8_t mods;
    Bytes request;
  } const cases[] = {
      {vk::F1, 0, Concat({{41}, Word("open")})},
      {vk::F1 + 1, 0, {19, 113, 0}},
      {vk::F1 + 2, 0, {19, 114, 0}},
      {vk::F1 + 3, 0, {19, 115, 0}},
      {'M', plat::kModAlt, {38, 0, 0}},
      {'S', plat::kModAlt, {44, 1, 0}},
      {'7', plat::kModAlt, {44, 1, 0}},
  };
  for (const Case& c : cases) {
    sent_.clear();
    Key(c.key, c.mods);
    ASSERT_EQ(sent_.size(), 1u) << c.key;
    EXPECT_EQ(sent_[0], c.request) << c.key;
  }
  // With the mini-map shown Alt+M only hides it; with the skill window open the button closes it.
  bool miniMap = true, skill = true;
  bar_->Links.MiniMapShown = [&] { return miniMap; };
  bar_->Links.HideMiniMap = [&] { miniMap = false; };
  bar_->Links.SkillWindowShown = [&] { return skill; };
  bar_->Links.HideSkillWindow = [&] { skill = false; };
  sent_.clear();
  Key('M', plat::kModAlt);
  Key('S', plat::kModAlt);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(miniMap);
  EXPECT_FALSE(skill);
  bar_->Links.SkillBlockingWindowOpen = [] { return true; };
  bar_->SkillButton();
  EXPECT_TRUE(sent_.empty());

  // F4 also plays the own character's animation when it stands idle; F5 and up use bound magic.
  bool idle = false;
  int animations = 0;
  std::vector<std::uint16_t> magicKeys;
  bar_->Links.OwnCharacterIdle = [&] { return idle; };
  bar_->Links.StartOwnAnimation5 = [&] { ++animations; };
  bar_->Links.FunctionKeyMagic = [&](std::uint16_t k) { magicKeys.push_back(k); };
  Key(vk::F1 + 3);
  idle = true;
  Key(vk::F1 + 3);
  Key(vk::F1 + 4);
  Key(vk::F12);
  EXPECT_EQ(animations, 1);
  EXPECT_EQ(magicKeys, (std::vector<std::uint16_t>{vk::F1 + 4, vk::F12}));
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(TFrmBottomTest, FunctionKeysWithin25TicksAndRepeatsWithin500MsAreDropped) {
  std::uint16_t key = vk::F1 + 1;
  bar_->KeyHandler(key, 0);
  tick_ += 24;
  ms_ += 600;
  key = vk::F1 + 2;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(sent_.size(), 1u);
  tick_ += 1;
  ms_ += 600;
  key = vk::F1 + 2;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(sent_.size(), 2u);

  // Enter twice within 500 ms sends once; the press after the ignored one counts again.
  sent_.clear();
  Type("hello");
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  Type("again");
  ms_ += 100;
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(sent_.size(), 1u);
  ms_ += 100;
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1], Concat({{12}, Word("again")}));
}

TEST_F(TFrmBottomTest, EnterSendsTheLineAndKeepsFiftyInHistory) {
  Type("hi all");
  Key(0x0D);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word("hi all")}));
  EXPECT_EQ(bar_->EdChat().Text(), "");
  // Local commands are not sent, whatever their case.
  std::vector<std::string> local;
  bar_->Links.LocalCommand = [&](const std::string& w) { local.push_back(w); };
  Type("@PMCLEAR now");
  Key(0x0D);
  Type("@fontclear");
  Key(0x0D);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(local, (std::vector<std::string>{"@PMCLEAR", "@fontclear"}));
  for (int i = 0; i < 51; ++i) {
    Type("line " + std::to_string(i));
    Key(0x0D);
  }
  ASSERT_EQ(bar_->LineHistory().size(), 50u);
  EXPECT_EQ(bar_->LineHistory().front(), "line 50");
  EXPECT_EQ(bar_->LineHistory().back(), "line 1");
  // Ctrl+Up walks back, Ctrl+Down forward, ending on an empty line.
  Key(vk::Up, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 50");
  Key(vk::Up, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 49");
  Key(vk::Down, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 49");
  Key(vk::Down, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 50");
  Key(vk::Down, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "");
}

TEST_F(TFrmBottomTest, ChatFieldSubmitSendsWhispersAndPlainLines) {
  const std::string word = GameText(u"@紙條");
  EXPECT_TRUE(bar_->SubmitUnicodeLine(u"@紙條 Bob hello"));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word(word + " Bob hello")}));
  ms_ += 1000;
  EXPECT_TRUE(bar_->SubmitUnicodeLine(u"good day"));
  ASSERT_EQ(sent_.size(), 2u);
  // An ordinary line goes as UTF-8 behind the chat marker.
  EXPECT_EQ(sent_[1], Concat({{12}, Word("~\x1FU8:good day")}));
  ASSERT_EQ(bar_->UnicodeHistory().size(), 2u);
  EXPECT_EQ(bar_->UnicodeHistory().front(), "good day");
  for (int i = 0; i < 51; ++i) {
    ms_ += 1000;
    ASSERT_TRUE(bar_->SubmitUnicodeLine(u"n" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))));
  }
  EXPECT_EQ(bar_->UnicodeHistory().size(), 50u);
  EXPECT_EQ(bar_->LineHistory().size(), 50u);
  // A line over the limit stays with a message.
  std::string title;
  bar_->Links.ShowMessage = [&](const std::string& t, const std::string&) { title = t; };
  ms_ += 1000;
  EXPECT_FALSE(bar_->SubmitUnicodeLine(u"/" + std::u16string(200, u'x')));
  EXPECT_EQ(title, GameText(u"聊天"));
  EXPECT_EQ(sent_.size(), 53u);
  EXPECT_EQ(bar_->UnicodeHistory().front(), "nY");
}

TEST_F(TFrmBottomTest, SlashesAndWhisperTargetsCycleThroughPartners) {
  const std::string word = GameText(u"@紙條");
  Type("/");
  EXPECT_TRUE(bar_->SlashReply(u'/'));
  EXPECT_EQ(bar_->EdChat().Text(), word + " ");
  chat_.RecordPartner("Ann", true);
  chat_.RecordPartner("Bob", false);
  chat_.RecordPartner("Cid", false);
  Type("/");
  EXPECT_TRUE(bar_->SlashReply(u'/'));
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann ");
  Type("x/");
  EXPECT_FALSE(bar_->SlashReply(u'/'));

  Type(word + " Bob hi there");
  Key(vk::Up);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann hi there");
  Key(vk::Up);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann hi there");
  Type(word + " Cid");
  Key(vk::Down);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Cid ");
  Key(vk::Up);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Bob ");
  // Not a whisper line: the most recent partner.
  Type("hello");
  Key(vk::Down);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Cid ");
  // Our own server's part is dropped.
  bar_->SetServerName("Dawn");
  bar_->SetWhisperTarget("Eve (dawn)");
  EXPECT_EQ(bar_->EdChat().Text(), word + " Eve ");
  EXPECT_TRUE(sent_.empty());
}

TEST_F(TFrmBottomTest, ChatLockPrefixesAndSlots) {
  std::vector<int> used;
  bar_->Links.FindMagic = [](const std::string& n) -> std::optional<int> {
    return n == "Fire" ? std::optional<int>(7) : std::nullopt;
  };
  bar_->Links.UseMagic = [&](int e) { used.push_back(e); };
  ini_->WriteString("KEYSET.44.42", "5", "hex:46697265,1");
  bar_->LoadShortcuts("D", "B");
  Key('K', plat::kModAlt);
  EXPECT_TRUE(bar_->ChatLocked());
  EXPECT_TRUE(bar_->EdChat().ReadOnly);
  Key('Q');  // slot 4 while locked
  Key('5', plat::kModCtrl);
  EXPECT_EQ(used, (std::vector<int>{7, 7}));
  Key('2', plat::kModShift);
  EXPECT_FALSE(bar_->ChatLocked());
  EXPECT_EQ(bar_->EdChat().Text(), "@");
  // While the lock is on, a sent line locks the chat again; Enter alone only unlocks it.
  Type("@hello");
  Key(0x0D);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(bar_->ChatLocked());
  Key(0x0D);
  EXPECT_FALSE(bar_->ChatLocked());
  EXPECT_EQ(sent_.size(), 1u);
  Key('K', plat::kModAlt);
  EXPECT_TRUE(bar_->ChatLocked());
  Key('K', plat::kModAlt);
  EXPECT_FALSE(bar_->ChatLocked());
  EXPECT_FALSE(bar_->ChatLockOn());
  Type("plain");
  Key(0x0D);
  EXPECT_FALSE(bar_->ChatLocked());
}

plat::Event KeyEvent(std::uint16_t vk, std::uint8_t mods = 0) {
  plat::Event e;
  e.type = plat::EventType::KeyDown;
  e.vk = vk;
  e.mods = mods;
  return e;
}
plat::Event TextEvent(const std::string& text) {
  plat::Event e;
  e.type = plat::EventType::TextInput;
  e.text = text;
  return e;
}

TEST_F(TFrmBottomTest, TypedKeysReachTheLineOnceAndDoubleSlashAddressesTheLastWhisperer) {
  const std::string word = GameText(u"@紙條");
  chat_.RecordPartner("Ann", true);
  bar_->FocusChat();
  // Locked: '/' starts the line, and its character is not typed a second time.
  Key('K', plat::kModAlt);
  bar_->Input(KeyEvent(vk::OemSlash));
  bar_->Input(TextEvent("/"));
  EXPECT_EQ(bar_->EdChat().Text(), "/");
  // The second slash, typed, turns the line into a whisper to the last whisperer.
  bar_->Input(KeyEvent(vk::OemSlash));
  bar_->Input(TextEvent("/"));
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann ");
  bar_->Input(TextEvent("hi"));
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann hi");
  bar_->Input(KeyEvent(0x0D));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word(word + " Ann hi")}));
}

TEST_F(TFrmBottomTest, BarMessagesSetGaugesLabelsAndChat) {
  // Energy 150 of 100: the excess in the reddish colours.
  const Bytes attrib = Concat({{5},
                               U16(1234),
                               U32(150),
                               U32(100),
                               U16(30),
                               U16(60),
                               U16(5),
                               U16(0),
                               U16(70),
                               U16(80),
                               U16(90),
                               U16(100),
                               Text("Amy"),
                               {0}});
  std::string age;
  bar_->Links.SetAgeText = [&](const std::string& a) { age = a; };
  ASSERT_TRUE(bar_->HandleBarMessage(attrib));
  const client::TA2Gauge& energy = bar_->Gauge("PGEnergy");
  EXPECT_EQ(energy.MaxValue(), 100);
  EXPECT_EQ(energy.Progress(), 50);
  EXPECT_EQ(energy.BackColor(), 0x444444u);
  EXPECT_EQ(energy.ForeColor(), 0x444488u);
  EXPECT_EQ(energy.Hint, "1.50/1.00");
  EXPECT_EQ(bar_->Gauge("PGInPower").Progress(), 30);
  EXPECT_EQ(bar_->Gauge("PGInPower").Hint, "0.30/0.60");
  EXPECT_EQ(bar_->Gauge("PgOutPower").MaxValue(), 1);  // a maximum of 0
  EXPECT_EQ(bar_->Gauge("PgLife").MaxValue(), 100);
  EXPECT_EQ(age, "12.34");

  ASSERT_TRUE(bar_->HandleBarMessage(Concat({{25}, U16(42)})));
  EXPECT_EQ(bar_->Gauge("PgLife").Progress(), 42);
  EXPECT_EQ(bar_->Gauge("PgLife").Hint, "42/100");

  bar_->Links.MagicLevelText = [](const std::string& n) { return n == "Fist" ? "23.45" : ""; };
  ASSERT_TRUE(bar_->HandleBarMessage(Concat({{32}, Word("Fist,Kick,,Step")})));
  EXPECT_EQ(bar_->UseMagic(0).Caption(), "Fist");
  EXPECT_EQ(bar_->UseMagic(1).Caption(), "Kick");
  EXPECT_EQ(bar_->UseMagic(2).Caption(), "");
  EXPECT_EQ(bar_->UseMagic(3).Caption(), "Step");
  EXPECT_EQ(bar_->Gauge("PGSkillLevel2").Progress(), 3);
  EXPECT_EQ(bar_->Gauge("PGSkillLevel1").Progress(), 45);

  const Bytes whisper = Concat({{83}, Bytes(19, 0), Word("Bob> see you")});
  ASSERT_TRUE(bar_->HandleBarMessage(whisper));
  ASSERT_EQ(chat_.Lines().size(), 1u);
  EXPECT_EQ(chat_.Lines().back().Text, "Bob> see you");
  EXPECT_EQ(chat_.Lines().back().TextColor(), client::MakeRGB555(22, 22, 0));
  EXPECT_EQ(chat_.LastSender(), "Bob");
  EXPECT_EQ(bar_->LbChat().GetItem(0), "Bob> see you");
}

TEST_F(TFrmBottomTest, MalformedBarMessagesChangeNothing) {
  const Bytes cases[] = {
      {5, 1, 2, 3},                                        // attributes cut short
      {25, 7},                                             // life without its word
      Concat({{32}, U16(10), Text("abc")}),                // text runs past the end
      Concat({{83}, Bytes(19, 0), Word("no separator")}),  // not a whisper line
      Concat({{83}, Bytes(10, 0)}),                        // cut inside the name field
      {},
  };
  for (const Bytes& m : cases) EXPECT_FALSE(bar_->HandleBarMessage(m)) << m.size();
  EXPECT_EQ(bar_->Gauge("PGEnergy").Progress(), 0);
  EXPECT_EQ(bar_->Gauge("PgLife").Progress(), 0);
  EXPECT_EQ(bar_->UseMagic(0).Caption(), "");
  EXPECT_TRUE(chat_.Lines().empty());
}

// The Unicode field as the bar sees it, recording what the bar asks of it.
class FakeField final : public client::TBottomChatField {
 public:
  std::u16string Text() const override { return text; }
  void SetText(const std::u16string& t) override { text = t; }
  void Clear() override { text.clear(); }
  bool Composing() const override { return composing; }
  bool HandleTab() override { return tabSelects; }
  bool DeleteAtCaret(bool backspace) override {
    deletes.push_back(backspace);
    return !text.empty();
  }
  void SelectAll() override { calls += "A"; }
  void Copy() override { calls += "C"; }
  void Cut() override { calls += "X"; }
  void Undo() override { calls += "Z"; }
  bool PasteFirstLine() override {
    calls += "V";
    return clipboardHasText;
  }
  std::u16string text;
  std::string calls;
  bool clipboardHasText = false;
  bool composing = false, tabSelects = false;
  std::vector<bool> deletes;
};

TEST_F(TFrmBottomTest, ChatFieldHotKeysAndEnterGoThroughTheBar) {
  FakeField field;
  bar_->AttachChatField(&field);
  chat_.RecordPartner("Ann", true);
  chat_.RecordPartner("Bob", false);
  // Up takes the field's text as the line and readdresses the whisper.
  field.text = u"@紙條 Bob hi";
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Up, false, false, false));
  EXPECT_EQ(field.text, u"@紙條 Ann hi");
  EXPECT_EQ(bar_->EdChat().Text(), GameText(u"@紙條 Ann hi"));
  // Enter submits the field: sent in the code page, history kept, field emptied.
  std::uint16_t key = 0x0D;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(key, 0);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word(GameText(u"@紙條 Ann hi"))}));
  EXPECT_TRUE(field.text.empty());
  ASSERT_EQ(bar_->UnicodeHistory().size(), 1u);
  // Ctrl+Up shows the newest sent line, Ctrl+Down walks back to an empty field.
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Up, true, false, false));
  EXPECT_EQ(field.text, u"@紙條 Ann hi");
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Down, true, false, false));
  EXPECT_EQ(field.text, u"@紙條 Ann hi");
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Down, true, false, false));
  EXPECT_EQ(field.text, u"");
  // What the field holds is what the surface shows.
  bar_->ChatFieldTextChanged(u"半形 ok");
  EXPECT_EQ(bar_->EdChat().Text(), GameText(u"半形 ok"));

  struct Case {
    std::uint16_t key;
    bool ctrl, alt, shift, taken;
  } const cases[] = {
      {'K', true, true, false, false},   // Ctrl and Alt together
      {'A', false, true, false, false},  // not an Alt hot key
      {'Z', true, false, false, false}, {vk::Escape, false, false, false, false},
      {'5', true, false, false, true},  {vk::F1 + 4, false, false, false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(bar_->HotKeyFilter(c.key, c.ctrl, c.alt, c.shift), c.taken) << c.key;
  ms_ += 1000;
  EXPECT_TRUE(bar_->HotKeyFilter('K', false, true, false));
  EXPECT_TRUE(bar_->ChatLocked());
  field.tabSelects = true;
  EXPECT_TRUE(bar_->HotKeyFilter(0x09, false, false, false));
  EXPECT_FALSE(bar_->OverlayShown());  // the field took the Tab

  // Backspace goes to the field first; composing leaves Enter alone.
  field.text = u"ab";
  key = 0x08;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(field.deletes, std::vector<bool>{true});
  field.composing = true;
  sent_.clear();
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(field.text, u"ab");
}

TEST_F(TFrmBottomTest, CtrlKeysEditTheFieldAndTheChatDialogSubmitsThroughIt) {
  FakeField field;
  bar_->AttachChatField(&field);
  // With an empty field only the paste works (and unlocks the chat).
  for (const std::uint16_t k : {'A', 'C', 'X', 'Z', 'V'}) Key(k, plat::kModCtrl);
  EXPECT_EQ(field.calls, "V");
  field.text = u"abc";
  for (const std::uint16_t k : {'A', 'C', 'X', 'Z'}) Key(k, plat::kModCtrl);
  EXPECT_EQ(field.calls, "VACXZ");
  Key('K', plat::kModAlt);
  ASSERT_TRUE(bar_->ChatLocked());
  field.clipboardHasText = true;
  Key('V', plat::kModCtrl);
  EXPECT_FALSE(bar_->ChatLocked());

  std::optional<std::u16string> dialog = u"";
  bar_->Links.ChatDialog = [&] { return dialog; };
  Key(0x0D, plat::kModCtrl | plat::kModShift);
  EXPECT_TRUE(sent_.empty());
  dialog = u"from the dialog";
  Key(0x0D, plat::kModCtrl | plat::kModShift);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word("~\x1FU8:from the dialog")}));
  EXPECT_TRUE(field.text.empty());
}

TEST_F(TFrmBottomTest, ChatBoxShowsTheFourNewestLines) {
  const std::string cases[][4] = {
      {"a", "", "", ""},
      {"a", "b", "c", ""},
      {"b", "c", "d", "e"},
  };
  const char* const lines[] = {"a", "b", "c", "d", "e"};
  const std::size_t after[] = {1, 3, 5};
  std::size_t added = 0;
  for (std::size_t n = 0; n < std::size(after); ++n) {
    while (added < after[n]) chat_.AddChatLines(lines[added++], 31, 0);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(bar_->LbChat().GetItem(row), cases[n][row]) << n << row;
  }
}

TEST_F(TFrmBottomTest, MarkedMagicsFlashFor150Ticks) {
  bar_->HandleBarMessage(Concat({{32}, Word("Fist,Kick")}));
  tick_ = 5000;
  bar_->MarkEvent("Kick");
  EXPECT_EQ(bar_->UseMagic(0).Tag, 0);
  EXPECT_NE(bar_->UseMagic(1).Tag, 0);
  bar_->FlashTick(5149);
  EXPECT_NE(bar_->UseMagic(1).Tag, 0);
  bar_->FlashTick(5151);
  EXPECT_EQ(bar_->UseMagic(1).Tag, 0);
  EXPECT_EQ(bar_->UseMagic(1).FontColor, client::MakeRGB555(31, 31, 31));
  // A new list of magics stops the flashing.
  bar_->MarkEvent("Fist");
  bar_->HandleBarMessage(Concat({{32}, Word("Fist")}));
  EXPECT_EQ(bar_->UseMagic(0).Tag, 0);
}

TEST_F(TFrmBottomTest, ButtonsReachTheirWindowsThroughTheLinks) {
  std::vector<std::string> pages;
  bar_->Links.OpenCharacterPage = [&](const std::string& t) { pages.push_back(t); };
  int exits = 0;
  bar_->Links.AskLeaveGame = [&] { ++exits; };
  bar_->ItemButton();
  bar_->BestMagicButton();
  Key('3', plat::kModAlt);
  Key('W', plat::kModAlt);
  Key('X', plat::kModAlt);
  bar_->ExitButton();
  EXPECT_EQ(pages, (std::vector<std::string>{GameText(u"物品"), GameText(u"絕世武功"), GameText(u"基本武功"),
                                             GameText(u"絕世武功")}));
  EXPECT_EQ(exits, 2);
  bar_->SkillButton();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{44, 1, 0}));
  // The assist button saves while its page is shown and says so in the chat, else opens it.
  bool assistShown = false;
  int saves = 0, opens = 0;
  bar_->Links.AssistPageShown = [&] { return assistShown; };
  bar_->Links.SaveAssistSettings = [&] { ++saves; };
  bar_->Links.OpenAssistPage = [&] { ++opens; };
  bar_->AssistButton();
  assistShown = true;
  bar_->AssistButton();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(chat_.Lines().size(), 1u);
  EXPECT_EQ(chat_.Lines().back().Text, GameText(u"已儲存設定"));
  EXPECT_EQ(chat_.Lines().back().TextColor(), client::MakeRGB555(22, 22, 0));
  // Windows not wired yet are simply not opened.
  bar_->SelMagicButton();
  bar_->WAttribButton();
  EXPECT_EQ(sent_.size(), 1u);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(TFrmBottomTest, CaptureWritesBitmapCaptureFileAndPng) {
  client::TA2Image picture(8, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) picture.Bits()[y * 8 + x] = client::MakeRGB555(x * 4, y * 10, 31 - x);
  bar_->Links.ScreenPicture = [&] { return &picture; };
  bar_->Links.LocalTime = [] {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5;
    return t;
  };
  bar_->SetClientRoot(dir_.Path().string());
  bar_->SetServerName("Dawn");
  bar_->SetMapName("start.map");
  bar_->SetCharName("Bob");
  bar_->SetLocalIp("10.0.0.1");
  chat_.AddChatLines("first", 31, 0);
  ASSERT_TRUE(bar_->HandleBarMessage(Concat({{82}, Word("why")})));
  const std::string stem = (dir_.Path() / "capture" / "2026年01月02日03時04分05秒").string();

  const auto bmp = ReadAll(stem + ".bmp");
  ASSERT_EQ(bmp.size(), 54u + 24 * 3);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(bmp[18], 8);
  EXPECT_EQ(bmp[22], 3);
  const auto pixelOf = [&](int x, int y) {
    const std::size_t at = 54 + 24 * static_cast<std::size_t>(2 - y) + 3 * x;  // bottom-up, BGR
    return std::array<int, 3>{bmp[at + 2], bmp[at + 1], bmp[at]};
  };
  const auto widen = [](int v) { return (v << 3) | (v >> 2); };
  EXPECT_EQ(pixelOf(0, 0), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(pixelOf(5, 2), (std::array<int, 3>{widen(20), widen(20), widen(26)}));

  const auto png = plat::Png::ReadRgba(stem + ".png");
  ASSERT_EQ(png.width, 8);
  ASSERT_EQ(png.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) {
      const auto p = pixelOf(x, y);
      const std::size_t at = (static_cast<std::size_t>(y) * 8 + x) * 4;
      EXPECT_EQ((std::array<int, 3>{png.pixels[at], png.pixels[at + 1], png.pixels[at + 2]}), p) << x << y;
    }

  const auto cib = client::ReadCIBFile(ReadAll(stem + ".cib"));
  EXPECT_EQ(cib.Picture, bmp);
  EXPECT_NE(cib.Text.find("first\r\n"), std::string::npos);
  EXPECT_NE(cib.Text.find("why\r\n"), std::string::npos);
  EXPECT_NE(cib.Text.find("ID : Bob\r\n"), std::string::npos);
  EXPECT_NE(cib.Text.find("SERVER : Dawn\r\n"), std::string::npos);
  ASSERT_EQ(chat_.Lines().size(), 2u);
  EXPECT_EQ(chat_.Lines().back().Text, GameText(u"截圖（2026年01月02日03時04分05秒)"));
  // Without a picture nothing is written.
  bar_->Links.ScreenPicture = [] { return nullptr; };
  EXPECT_FALSE(bar_->CaptureScreen("x"));
}

TEST_F(TFrmBottomTest, BarPictureWithGaugesSlotsAndChat) {
  client::TA2Image icon(24, 24);
  icon.Clear(client::MakeRGB555(28, 12, 4));
  bar_->Links.ShortcutIcon = [&](std::int32_t) { return &icon; };
  ini_->WriteString("KEYSET.44.42", "1", "Fire,1");
  ini_->WriteString("KEYSET.44.42", "6", "Ice,2");
  bar_->LoadShortcuts("D", "B");
  bar_->HandleBarMessage(Concat({{5},
                                 U16(0),
                                 U32(80),
                                 U32(100),
                                 U16(30),
                                 U16(60),
                                 U16(50),
                                 U16(100),
                                 U16(70),
                                 U16(80),
                                 U16(90),
                                 U16(100),
                                 {0}}));
  bar_->HandleBarMessage(Concat({{32}, Word("Fist,Kick")}));
  chat_.AddChatLines("Ann : hello", client::MakeRGB555(28, 28, 28), 0);
  chat_.AddChatLines("[Bob] shout", client::MakeRGB555(31, 31, 0), client::MakeRGB555(8, 0, 0));
  bar_->SetPosition(120, 64);
  bar_->EdChat().SetText("typing");
  client::TA2Image screen(640, 480);
  // The upper picture goes 33 pixels above the bar; its key colour lets the scene show.
  client::TA2Image upper(640, 40);
  upper.Clear(client::MakeRGB555(5, 10, 15));
  upper.Bits()[0] = 0;
  screen.Bits()[329 * 640] = 77;
  bar_->DrawBar(screen, &upper);
  EXPECT_EQ(screen.Bits()[329 * 640], 77);
  EXPECT_EQ(screen.Bits()[329 * 640 + 1], client::MakeRGB555(5, 10, 15));
  EXPECT_EQ(screen.Bits()[328 * 640 + 1], 0);
  client::TA2Image strip(640, 118);
  strip.DrawImage(&screen, 0, -362, false);
  EXPECT_TRUE(
      eontest::MatchesGolden(eontest::PictureOf(strip), "tests/golden/client/windows/bottom-bar.png"));
}

}  // namespace
