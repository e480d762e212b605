/*
 * Drives the chat dialog without a real screen: events go straight into HandleEvent, or through a
 * NullWindow queue into ShowChatDialog, and the checks read back rectangles, text and the result
 * code. Place has to run first, since it sets the rectangles from which the mouse and caret checks
 * take their coordinates. The fixture gives each of its tests a placed and focused dialog, while
 * each modal case gets its own window, so queued events and layers cannot pass from one case to
 * the next.
 */
#include "client/ui/UnicodeChatDialog.h"

#include <gtest/gtest.h>

#include "client/ui/FullscreenView.h"
#include "platform/Clipboard.h"

namespace client {
namespace {

using plat::EventType;

plat::Event Ev(EventType t, int x = 0, int y = 0) {
  plat::Event e;
  e.type = t;
  e.x = x;
  e.y = y;
  e.button = plat::MouseButton::Left;
  return e;
}
plat::Event KeyEv(std::uint16_t vk) {
  plat::Event e = Ev(EventType::KeyDown);
  e.vk = vk;
  return e;
}
plat::Event TextEv(EventType t, const std::string& utf8) {
  plat::Event e = Ev(t);
  e.text = utf8;
  // For "ni" the composition cursor stands between the two letters.
  e.editStart = 1;
  return e;
}

TEST(UnicodeChatDialog, LaidOutAtTheAreasScale) {
  struct Case {
    plat::Rect area;
    int scale;
    plat::Rect box, edit, send;
  };
  // The box is centred: for 1920x1080, (1920 - 1028) / 2 = 446 and (1080 - 237) / 2 = 421, rounded
  // down. The last area is smaller than the box: the scale stays at 480 and the box hangs over the
  // edge at (200 - 458) / 2 = -129.
  const Case cases[] = {
      {{0, 0, 640, 480}, 480, {91, 187, 458, 106}, {104, 226, 432, 24}, {460, 257, 76, 25}},
      {{0, 0, 1280, 960}, 960, {183, 374, 914, 211}, {208, 452, 864, 48}, {920, 514, 152, 50}},
      {{0, 0, 1920, 1080}, 1080, {446, 421, 1028, 237}, {474, 509, 972, 54}, {1275, 579, 171, 56}},
      {{0, 0, 200, 100}, 480, {-129, -3, 458, 106}, {-116, 36, 432, 24}, {240, 67, 76, 25}},
  };
  plat::NullWindow window;
  plat::MemoryClipboard clipboard;
  for (const Case& c : cases) {
    TUnicodeChatDialog d(window, clipboard);
    d.Place(c.area);
    EXPECT_EQ(d.ScaleHeight(), c.scale);
    EXPECT_EQ(d.WindowRect(), c.box) << c.scale;
    EXPECT_EQ(d.EditRect(), c.edit) << c.scale;
    EXPECT_EQ(d.SendRect(), c.send) << c.scale;
    EXPECT_EQ(d.LayerPixels().size(), static_cast<std::size_t>(c.box.w) * c.box.h);
  }
}

struct DialogFixture : ::testing::Test {
  // The dialog is built on the window and the clipboard, so both are declared before it and
  // outlive it.
  plat::NullWindow window{plat::WindowOptions{"", 1280, 960}};
  plat::MemoryClipboard clipboard;
  TUnicodeChatDialog d{window, clipboard};
  void SetUp() override {
    d.Place({0, 0, 1280, 960});
    d.Field().ShowAndFocus();
  }
};

TEST_F(DialogFixture, EnterSendsButNotWhileComposing) {
  d.HandleEvent(TextEv(EventType::TextEditing, "ni"), 0);
  // During a composition Enter belongs to the input method. The TextInput below commits the text
  // and ends the composition, so the second Enter sends.
  d.HandleEvent(KeyEv(plat::vk::Return), 0);
  EXPECT_EQ(d.Result(), TUnicodeChatDialog::ResultNone);
  d.HandleEvent(TextEv(EventType::TextInput, "\xE4\xBD\xA0"), 0);
  EXPECT_EQ(d.Text(), u"你");
  d.HandleEvent(KeyEv(plat::vk::Return), 0);
  EXPECT_EQ(d.Result(), TUnicodeChatDialog::ResultOk);
}

TEST_F(DialogFixture, MouseSendsClosesAndDrags) {
  const plat::Rect s = d.SendRect(), box = d.WindowRect();
  // Pressed on Send but released elsewhere: nothing.
  d.HandleEvent(Ev(EventType::MouseDown, s.x + 2, s.y + 2), 0);
  d.HandleEvent(Ev(EventType::MouseUp, s.x - 5, s.y + 2), 0);
  EXPECT_EQ(d.Result(), TUnicodeChatDialog::ResultNone);
  // The title band drags.
  d.HandleEvent(Ev(EventType::MouseDown, box.x + 10, box.y + 5), 0);
  d.HandleEvent(Ev(EventType::MouseMove, box.x + 40, box.y + 25), 0);
  d.HandleEvent(Ev(EventType::MouseUp, box.x + 40, box.y + 25), 0);
  EXPECT_EQ(d.WindowRect().x, box.x + 30);
  EXPECT_EQ(d.WindowRect().y, box.y + 20);
  // The rectangle in s dates from before the drag, so the button's place is asked for again.
  const plat::Rect send = d.SendRect();
  d.HandleEvent(Ev(EventType::MouseDown, send.x + 2, send.y + 2), 0);
  d.HandleEvent(Ev(EventType::MouseUp, send.x + 3, send.y + 3), 0);
  EXPECT_EQ(d.Result(), TUnicodeChatDialog::ResultOk);
  // d already holds ResultOk, so closing needs a dialog that has no result yet.
  TUnicodeChatDialog close(window, clipboard);
  close.Place({0, 0, 1280, 960});
  const plat::Rect b = close.WindowRect();
  // The close corner acts on the press alone, whereas Send waits for a release on the button.
  close.HandleEvent(Ev(EventType::MouseDown, b.x + b.w - close.Scaled(14), b.y + close.Scaled(13)), 0);
  EXPECT_EQ(close.Result(), TUnicodeChatDialog::ResultCancel);
}

TEST_F(DialogFixture, ResizeLaysTheBoxOutAgain) {
  plat::Event e = Ev(EventType::Resized);
  e.width = 640;
  e.height = 480;
  d.HandleEvent(e, 0);
  EXPECT_EQ(d.ScaleHeight(), 480);
  EXPECT_EQ(d.WindowRect(), (plat::Rect{91, 187, 458, 106}));
}

TEST_F(DialogFixture, CandidateFollowsTheCaretInTheBox) {
  d.PlaceCandidate();
  const plat::Rect edit = d.EditRect();
  // An empty line: the caret stands at the edit's left edge, inside the edit's rows.
  EXPECT_EQ(window.TextInputRect().x, edit.x);
  EXPECT_GE(window.TextInputRect().y, edit.y);
  EXPECT_LE(window.TextInputRect().y + window.TextInputRect().h, edit.y + edit.h);
  EXPECT_EQ(window.TextInputRect().w, 2);
}

TEST(UnicodeChatDialogModal, ReturnsTheTypedTextOnlyWhenSent) {
  struct Case {
    const char* name;
    std::vector<plat::Event> events;
    bool ok;
    std::u16string text;
  };
  // An unsent line is still handed back: "quit" returns false with "x" in the text. Callers must
  // go by the return value.
  const Case cases[] = {
      {"sent", {TextEv(EventType::TextInput, "hi"), KeyEv(plat::vk::Return)}, true, u"hi"},
      {"empty", {KeyEv(plat::vk::Return)}, false, u""},
      {"quit", {TextEv(EventType::TextInput, "x"), Ev(EventType::Quit)}, false, u"x"},
  };
  for (const Case& c : cases) {
    plat::NullWindow window;
    plat::MemoryClipboard clipboard;
    // ShowChatDialog runs its own loop, so the events are queued beforehand, and the last one of
    // each case ends the loop.
    for (const auto& e : c.events) window.PushEvent(e);
    std::u16string text;
    int frames = 0;
    const bool ok = ShowChatDialog(
        window, clipboard, text, [&](TA2Image&) { ++frames; }, nullptr, [] { return 0u; });
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_FALSE(window.TextInputActive()) << c.name;
    EXPECT_EQ(window.FindLayer(ViewModalLayer), nullptr) << c.name;
  }
}

}  // namespace
}  // namespace client
