/*
 * Tests the chat history window on top of a real TChatManager and a skin archive built in memory.
 * Lines added to the manager reach the window's list by themselves, and the tests then check its
 * rows, its scroll position and the painted pixels. Mouse events go through Input, while
 * WheelScroll is called directly, as wheel events sent to the window must not scroll the list.
 * Other tests cover how a speaker's name is taken from a line and how window and manager stay
 * linked until the window is destroyed.
 */
#include "client/windows/FHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using client::MakeRGB555;
using client::TA2Image;
using client::TChatLine;
using client::TChatManager;
using client::TfrmHistory;
using plat::Event;
using plat::EventType;

// As a text colour this keeps PickSpeaker from finding a name at all; as a background it lets
// through just names of the form "Bob (Dawn)".
constexpr std::uint16_t kNotice = 0x4210;
constexpr int kRowWidth = 436 - 16;  // the list less its scroll bar

// Picture i of the archive is a plain picture in a colour of its own.
std::uint16_t PictureColour(int i) { return MakeRGB555(2 + i, 30 - i, 7); }

// The named file is not expected to exist, so ShowMessage is silenced and the pictures are added
// by hand. Their order matters, since the window picks them by index: 13 to 16 are the frame, 17
// the list's background, and 4, 7 and 9 belong to the scroll bar.
std::unique_ptr<client::TEtcNvzClass> ViewArchive() {
  client::TImageLibServices quiet;
  quiet.ShowMessage = [](const std::string&, const std::string&) {};
  auto view = std::make_unique<client::TEtcNvzClass>("absent.nvz", ".", quiet);
  const std::pair<int, int> sizes[] = {{16, 16}, {16, 16},  {16, 16},  {16, 16},  {16, 24},  {16, 24},
                                       {16, 16}, {16, 16},  {16, 16},  {16, 16},  {4, 4},    {4, 4},
                                       {4, 4},   {460, 20}, {16, 320}, {16, 320}, {460, 23}, {436, 320}};
  // The bound must match the number of sizes above. Up to index 17 the colour parts stay within 5
  // bits: red ends at 19 and green at 13.
  for (int i = 0; i < 18; ++i) {
    auto picture = std::make_unique<TA2Image>(sizes[i].first, sizes[i].second);
    picture->Clear(PictureColour(i));
    view->Lib.AddImage(std::move(picture));
  }
  return view;
}

Event Mouse(EventType type, int x, int y, int wheel = 0) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.wheel = wheel;
  e.clicks = type == EventType::MouseDown ? 1 : 0;
  e.button = type == EventType::MouseDown || type == EventType::MouseUp ? plat::MouseButton::Left
                                                                        : plat::MouseButton::None;
  return e;
}

// Gives each test a window on its own store, with a clock that stands still at 1000. The window
// starts hidden, so tests that look at it call ShowHistory first.
class TfrmHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TfrmHistory>(chat_, *view_, [] { return 1000u; });
  }
  // The number to start from lets a test go on where it stopped, so a row's text tells which line
  // it holds.
  void AddLines(int n, int from = 0) {
    for (int i = from; i < from + n; ++i) chat_.AddChatLines("line " + std::to_string(i), 1, 0);
  }
  // Aims at the text part of a row: the list starts at 16, 20 and rows are 16 high, so row 1 is
  // pressed at y = 20 + 16 + 6 = 42.
  void Click(int row) {
    const int x = 16 + 60, y = 20 + 16 * row + 6;
    window_->Input(Mouse(EventType::MouseMove, x, y));
    window_->Input(Mouse(EventType::MouseDown, x, y));
    window_->Input(Mouse(EventType::MouseUp, x, y));
  }
  TA2Image Painted() {
    TA2Image screen(640, 480);
    window_->Paint(screen);
    return screen;
  }
  // The window refers to both the store and the pictures. Members are destroyed in reverse order,
  // so window_ has to stay last.
  TChatManager chat_;
  std::unique_ptr<client::TEtcNvzClass> view_ = ViewArchive();
  std::unique_ptr<TfrmHistory> window_;
};

TEST_F(TfrmHistoryTest, FrameAndListAsDesigned) {
  EXPECT_EQ(window_->Name(), "TfrmHistory");
  EXPECT_EQ(window_->Bounds(), (plat::Rect{0, 0, 458, 361}));
  EXPECT_FALSE(window_->Visible());
  struct Case {
    const char* name;
    int left, top, width, height, picture;
  } const frames[] = {{"lblTop", 0, 0, 460, 20, 13},
                      {"lblLeft", 0, 20, 16, 320, 14},
                      {"lblRight", 452, 20, 16, 320, 15},
                      {"lblBottom", 0, 340, 460, 23, 16}};
  window_->ShowHistory();
  const TA2Image screen = Painted();
  for (int i = 0; i < 4; ++i) {
    const Case& c = frames[i];
    const client::TA2Label& label = window_->Frame(i);
    EXPECT_EQ(label.Name, c.name);
    EXPECT_EQ((std::vector<int>{label.Left, label.Top, label.Width, label.Height}),
              (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.name;
    // Three pixels in from the corner is still inside the window, even for lblRight, which is
    // sampled at x 455 and reaches past the window's width of 458.
    EXPECT_EQ(screen.Pixel(c.left + 3, c.top + 3), PictureColour(c.picture)) << c.name;
  }
  client::TA2ListBox& list = window_->List();
  EXPECT_EQ(list.Name, "listHistory");
  EXPECT_EQ((std::vector<int>{list.Left, list.Top, list.Width, list.Height}),
            (std::vector<int>{16, 20, 436, 320}));
  EXPECT_EQ(list.ItemHeight, 16);
  // 320 / 16 = 20 rows; the scroll positions expected in the other tests follow from this.
  EXPECT_EQ(list.PageSize(), 20);
  // The list's own background and the skinned scroll bar: up 7, thumb 4, down 9.
  EXPECT_EQ(screen.Pixel(16 + 100, 20 + 100), PictureColour(17));
  EXPECT_EQ(screen.Pixel(16 + 428, 20 + 5), PictureColour(7));
  EXPECT_EQ(screen.Pixel(16 + 428, 20 + 16 + 5), PictureColour(4));
  EXPECT_EQ(screen.Pixel(16 + 428, 20 + 310), PictureColour(9));
}

TEST_F(TfrmHistoryTest, ShowingPutsTheNewest20InViewAndTheWindowInFront) {
  int fronts = 0;
  window_->OnBringToFront = [&] { ++fronts; };
  AddLines(30);
  EXPECT_EQ(window_->List().Count(), 30);
  window_->ShowHistory();
  EXPECT_TRUE(window_->Visible());
  // 30 lines less the 20 in view leaves row 10 at the top.
  EXPECT_EQ(window_->List().TopIndex(), 10);
  EXPECT_EQ(fronts, 1);
  window_->HideHistory();
  EXPECT_FALSE(window_->Visible());
  // Fewer lines than rows: from the first.
  TChatManager few;
  TfrmHistory small(few, *view_, [] { return 0u; });
  few.AddChatLines("only", 1, 0);
  small.ShowHistory();
  EXPECT_EQ(small.List().TopIndex(), 0);
}

TEST_F(TfrmHistoryTest, TheListFollowsTheNewestLineOnlyWhileItWasInView) {
  AddLines(25);
  window_->ShowHistory();
  ASSERT_EQ(window_->List().TopIndex(), 5);
  // The 26th line moves the top from 5 to 6, because the newest line was in view before it came.
  AddLines(1, 25);
  EXPECT_EQ(window_->List().TopIndex(), 6);
  // Scrolled back, the view stays where the player put it.
  window_->WheelScroll(120);
  EXPECT_EQ(window_->List().TopIndex(), 5);
  AddLines(3, 26);
  EXPECT_EQ(window_->List().TopIndex(), 5);
  // Hidden, the list does not move either.
  window_->HideHistory();
  AddLines(1, 29);
  EXPECT_EQ(window_->List().TopIndex(), 5);
}

TEST_F(TfrmHistoryTest, TheListMirrorsTheStoreAcrossItsLimit) {
  AddLines(480);
  window_->ShowHistory();
  AddLines(40, 480);
  ASSERT_EQ(chat_.Lines().size(), 501u);
  EXPECT_EQ(window_->List().Count(), 501);
  EXPECT_EQ(window_->List().GetItem(0), "line 19");
  EXPECT_EQ(window_->List().GetItem(500), "line 519");
  EXPECT_EQ(window_->List().TopIndex(), 481);
  // A window made later starts with what the store holds.
  TfrmHistory late(chat_, *view_, [] { return 0u; });
  EXPECT_EQ(late.List().Count(), 501);
  EXPECT_EQ(late.List().GetItem(0), "line 19");
}

TEST_F(TfrmHistoryTest, RowsShowTheirColoursAndTheSelectedRowIsBold) {
  const std::uint16_t fg = MakeRGB555(31, 28, 2), bg = MakeRGB555(0, 4, 12);
  chat_.AddChatLines("Ann : ~\x1FU8:\xE4\xBD\xA0\xE5\xA5\xBD", fg, bg);  // UTF-8 behind the marker
  chat_.AddChatLines("\xA7\x41\xA6\x6E", fg, bg);                        // 你好 in the code page
  chat_.AddChatLines("see-through", fg, 0);
  window_->ShowHistory();
  // Builds the expected row with the client's own text drawing, so no glyphs need to be stored.
  // Bold is the same text drawn a second time one pixel to the right.
  const auto expectedRow = [&](const std::u16string& text, bool bold) {
    TA2Image row(kRowWidth, 16);
    row.Clear(bg);
    client::WTextOut(row, 2, 2, fg, text);
    if (bold) client::WTextOut(row, 3, 2, fg, text);
    return row;
  };
  // Compares whole rows up to the scroll bar, so a wrong background fails as well as wrong text.
  const auto rowMatches = [&](const TA2Image& screen, int index, const TA2Image& row) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < kRowWidth; ++x)
        if (screen.Pixel(16 + x, 20 + 16 * index + y) != row.Pixel(x, y)) return false;
    return true;
  };
  TA2Image screen = Painted();
  EXPECT_TRUE(rowMatches(screen, 0, expectedRow(u"Ann : 你好", false)));
  EXPECT_TRUE(rowMatches(screen, 1, expectedRow(u"你好", false)));
  // Shows that the plain and the bold row really differ; without it the bold match after the click
  // would prove little.
  EXPECT_FALSE(rowMatches(screen, 1, expectedRow(u"你好", true)));
  // A background of 0 lets the list's picture through; rows past the lines show it too.
  EXPECT_EQ(screen.Pixel(16 + 300, 20 + 32 + 8), PictureColour(17));
  EXPECT_EQ(screen.Pixel(16 + 300, 20 + 48 + 8), PictureColour(17));

  Click(1);
  EXPECT_EQ(window_->List().ItemIndex, 1);
  screen = Painted();
  EXPECT_TRUE(rowMatches(screen, 1, expectedRow(u"你好", true)));
  EXPECT_TRUE(rowMatches(screen, 0, expectedRow(u"Ann : 你好", false)));
}

TEST(PickSpeakerTest, NamesFromWhispersAndSpeakers) {
  // A ">" or a quote right after the name marks a whisper and wins over a later colon, unless a
  // notice colour is used. Otherwise the name stands before the colon, without outer spaces and
  // one pair of brackets. A name with a space in it is refused, except in the "Bob (Dawn)" form on
  // a notice background.
  struct Case {
    const char* text;
    std::uint16_t fg, bg;
    const char* name;
  } const cases[] = {
      {"Ann> hi", 1, 0, "Ann"},
      {"Ann\" hi", 1, 0, "Ann"},
      {"Ann> time: 5", 1, 0, "Ann"},
      {"Ann> hi", kNotice, 0, ""},  // notice colours: not a whisper partner
      {"Ann> hi", 1, kNotice, ""},
      {"Ann> a: b", kNotice, 0, ""},
      {"Bob : hello", 1, 0, "Bob"},
      {"  Bob  : hello", 1, 0, "Bob"},
      {"[Bob] : shout", 1, 0, "Bob"},
      {"[[Bob]] : shout", 1, 0, ""},  // one pair of brackets only
      {"Bob : hi", 1, kNotice, ""},
      {"Bob (Dawn) : hi", 1, kNotice, "Bob (Dawn)"},
      {"Bob : hi", kNotice, 0, ""},
      {"Bob (Dawn) : hi", kNotice, kNotice, ""},
      {"no colon at all", 1, 0, ""},
      {"Ann Lee: hi", 1, 0, ""},
      {"<Guild> Ann: hi", 1, 0, ""},
      {"[\xA4\x5D : x", 1, 0, ""},  // 也 ends in the byte of ']'
      {"\xA7\x41 : hi", 1, 0, "\xA7\x41"},
  };
  for (const Case& c : cases) {
    // One word carries both colours, the text colour in the low 16 bits and the background in the
    // high 16.
    const TChatLine line{c.text, c.fg | (static_cast<std::uint32_t>(c.bg) << 16)};
    EXPECT_EQ(client::PickSpeaker(line), c.name) << c.text;
  }
}

TEST_F(TfrmHistoryTest, APressPicksTheSpeakerAndTheReleaseReturnsTheFocus) {
  std::vector<std::string> picked;
  int focus = 0;
  window_->OnPickSpeaker = [&](const std::string& name) { picked.push_back(name); };
  window_->OnRequestChatFocus = [&] { ++focus; };
  chat_.AddChatLines("Bob : hello", MakeRGB555(28, 28, 28), 0);
  chat_.AddChatLines("nobody speaks", 1, 0);
  chat_.AddChatLines("Bob (Dawn) : restart", 1, kNotice);
  window_->ShowHistory();
  Click(0);
  Click(1);
  Click(2);
  Click(5);  // below the last line
  EXPECT_EQ(picked, (std::vector<std::string>{"Bob", "Bob (Dawn)"}));
  // Every click returns the focus, also those on a line without a speaker or on no line, while
  // just two of the four pick a name.
  EXPECT_EQ(focus, 4);
  window_->Activated();
  EXPECT_EQ(focus, 5);
}

TEST_F(TfrmHistoryTest, OnlyTheBarsWheelScrollsTheList) {
  AddLines(30);
  window_->ShowHistory();
  ASSERT_EQ(window_->List().TopIndex(), 10);
  window_->Input(Mouse(EventType::MouseMove, 100, 100));
  window_->Input(Mouse(EventType::MouseWheel, 100, 100, 120));
  EXPECT_EQ(window_->List().TopIndex(), 10);
  struct Step {
    // The bottom position is 10, so the second -120 changes nothing. The size of a step does not
    // count, just its sign: 360 also moves a single line, and 0 none.
    int delta, top;
  } const steps[] = {{120, 9}, {-120, 10}, {-120, 10}, {360, 9}, {0, 9}};
  for (const Step& s : steps) {
    window_->WheelScroll(s.delta);
    EXPECT_EQ(window_->List().TopIndex(), s.top) << s.delta;
  }
  // From 9, more steps than there are lines above, to show that the list stops at 0.
  for (int i = 0; i < 15; ++i) window_->WheelScroll(120);
  EXPECT_EQ(window_->List().TopIndex(), 0);
  // Hidden, or with no more than 20 lines, the wheel does nothing.
  window_->HideHistory();
  // A visible list would go from 0 to 1 here, so the unchanged 0 shows that the hidden window
  // ignores the wheel.
  window_->WheelScroll(-120);
  EXPECT_EQ(window_->List().TopIndex(), 0);
  TChatManager few;
  TfrmHistory small(few, *view_, [] { return 0u; });
  for (int i = 0; i < 20; ++i) few.AddChatLines("x", 1, 0);
  small.ShowHistory();
  small.WheelScroll(-120);
  EXPECT_EQ(small.List().TopIndex(), 0);
}

TEST_F(TfrmHistoryTest, TheScrollBarButtonsScrollByALine) {
  AddLines(30);
  window_->ShowHistory();
  const auto press = [&](int y) {
    window_->Input(Mouse(EventType::MouseMove, 16 + 428, 20 + y));
    window_->Input(Mouse(EventType::MouseDown, 16 + 428, 20 + y));
    window_->Input(Mouse(EventType::MouseUp, 16 + 428, 20 + y));
  };
  press(5);  // up
  EXPECT_EQ(window_->List().TopIndex(), 9);
  // The down button fills the last 16 of the list's 320 pixels, so 315 hits it. The next press
  // finds the list at its end and must leave it at 10.
  press(315);  // down
  EXPECT_EQ(window_->List().TopIndex(), 10);
  press(315);
  EXPECT_EQ(window_->List().TopIndex(), 10);
  EXPECT_EQ(window_->List().ItemIndex, -1);  // the bar picks no line
}

TEST(HistoryFactoryTest, MakesTheWindowAndHandsItOver) {
  TChatManager chat;
  const auto view = ViewArchive();
  client::TfrmHistory* made = nullptr;
  const auto factory = client::HistoryWindowFactory(
      chat, *view, [] { return 0u; }, [&](TfrmHistory& h) { made = &h; });
  // The callback sets made while the factory runs. It is a plain pointer into the window that form
  // owns, so it must not be used after form.reset().
  std::unique_ptr<client::TFormShell> form = factory();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(form.get(), made);
  EXPECT_EQ(form->Name(), "TfrmHistory");
  // The manager reaches the window while it lives, and not after.
  made->ShowHistory();
  chat.AddChatLines("seen", 1, 0);
  EXPECT_EQ(made->List().Count(), 1);
  // Draws the overlay onto a fresh scene and counts the pixels that are no longer 0, so 0 means
  // the manager drew nothing.
  const auto overlayPixels = [&] {
    client::TA2Image scene(640, 480);
    chat.DrawOverlay(scene);
    int n = 0;
    for (int i = 0; i < scene.Width() * scene.Height(); ++i) n += scene.Bits()[i] != 0;
    return n;
  };
  EXPECT_EQ(overlayPixels(), 0);  // the history is shown
  form.reset();
  // With the window destroyed, the manager must have let go of it, or this line would reach a dead
  // object. The overlay comes back too, although HideHistory was never called.
  chat.AddChatLines("after", 1, 0);
  EXPECT_EQ(chat.Lines().size(), 2u);
  EXPECT_GT(overlayPixels(), 0);
}

}  // namespace
