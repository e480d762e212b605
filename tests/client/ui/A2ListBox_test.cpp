/*
 * Exercises a list box inside a real form, mostly through events sent to the router, and checks
 * its selection, scrolling and painting. The expected numbers follow from one layout: rows are 12
 * pixels high and start 3 pixels below the top, and 6 pixels of the height hold no rows. The top
 * index stays between 0 and the item count less one page, and the thumb position is worked out
 * from it. Painting is checked by reading single pixels back from the form's surface.
 */
#include "client/ui/A2ListBox.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"

namespace client {
namespace {

using plat::EventType;
using test::Mouse;
namespace vk = plat::vk;

struct ListFixture : ::testing::Test {
  test::Router r;
  TA2Form form;
  TA2ListBox* list = nullptr;
  void SetUp() override {
    form.Width = 300;
    form.Height = 300;
    list = form.Add<TA2ListBox>();  // 144 x 200 at 0,0
    form.Loaded();
    r.input.Attach(&form);
    form.FormShown();
  }
  // Appends to what is already there; the numbering starts at item0 on each call.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) list->Add("item" + std::to_string(i));
  }
};

TEST_F(ListFixture, ItemListOperations) {
  // Only its address matters, as the object that IndexOfObject looks for.
  int marker = 0;
  list->Add("a");
  list->AddObject("b", &marker);
  list->Add("c");
  EXPECT_EQ(list->GetItem(1), "b");
  EXPECT_EQ(list->GetItem(-1), "");
  EXPECT_EQ(list->GetItem(3), "");
  // With three items, index 5 is out of range; the count of 3 checked below shows that the list
  // did not grow.
  list->SetItem(5, "ignored");
  list->SetItem(2, "C");
  EXPECT_EQ(list->GetItem(2), "C");
  EXPECT_EQ(list->IndexOfObject(&marker), 1);
  // An index of -1 means no selection, so the delete that follows must leave all three items.
  list->ItemIndex = -1;
  list->DeleteSelected();
  EXPECT_EQ(list->Count(), 3);
  list->ItemIndex = 0;
  list->DeleteSelected();
  EXPECT_EQ(list->GetItem(0), "b");
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListFixture, AutoHiddenScrollBarAndTopIndexWhenEverythingFits) {
  list->Height = 5 * 12 + 6;  // PageSize 5
  list->AutoHideScrollBar = true;
  Fill(3);
  EXPECT_EQ(list->PageSize(), 5);
  EXPECT_FALSE(list->ScrollBarVisible());
  // Three items fit on a page of five, so neither the call nor the wheel may move the top row.
  list->ScrollDown(4);
  r.input.HandleEvent(test::Wheel(10, 10, -120));
  EXPECT_EQ(list->TopIndex(), 0);
  list->AutoHideScrollBar = false;
  EXPECT_TRUE(list->ScrollBarVisible());
  // This switch wins over the automatic hiding: the bar is gone even though AutoHideScrollBar is
  // off.
  list->ScrollBarView = false;
  EXPECT_FALSE(list->ScrollBarVisible());
}

TEST_F(ListFixture, ClicksSelectByRowAndDoubleClickNeedsAnItem) {
  Fill(3);
  int doubles = 0;
  list->OnDblClick = [&](TA2Control&) { ++doubles; };
  // The row is (y - 3) / 12 plus the top index: y is 20 here, and 17 / 12 gives row 1.
  r.Click(20, 3 + 12 + 5);  // second row
  EXPECT_EQ(list->ItemIndex, 1);
  r.Click(20, 3 + 12 * 6 + 5);  // below the last item
  // A click in the empty part still stores its row, so ItemIndex can be past the last item and
  // must be checked against Count before use.
  EXPECT_EQ(list->ItemIndex, 6);
  r.DoubleClick(20, 3 + 12 * 6 + 5);
  EXPECT_EQ(doubles, 0);
  r.DoubleClick(20, 3 + 5);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(list->ItemIndex, 0);
  EXPECT_TRUE(list->Focused());
}

TEST_F(ListFixture, ScrollBarButtonsThumbAndWheel) {
  Fill(40);
  const int page = list->PageSize();  // (200 - 6) / 12 = 16
  ASSERT_EQ(page, 16);
  EXPECT_EQ(list->ThumbTop(), 16);
  r.Click(140, 5);  // up button at the top: stays at 0
  EXPECT_EQ(list->TopIndex(), 0);
  r.Click(140, 195);  // down button
  EXPECT_EQ(list->TopIndex(), 1);
  // One row down moves the thumb by 152 / 24 = 6 pixels in integer division, from 16 to 22.
  EXPECT_EQ(list->ThumbTop(), 16 + 1 * (200 - 32 - 16) / (40 - 16));
  // One wheel step of -120 goes three rows down, from 1 to 4. The 240 below would go six rows up
  // and is stopped at 0.
  r.input.HandleEvent(test::Wheel(20, 20, -120));
  EXPECT_EQ(list->TopIndex(), 4);
  r.input.HandleEvent(test::Wheel(20, 20, 240));
  EXPECT_EQ(list->TopIndex(), 0);
  list->ScrollDown(1000);
  EXPECT_EQ(list->TopIndex(), 40 - 16);
  EXPECT_EQ(list->ThumbTop(), 200 - 16 - 16);  // its lowest position

  // Dragging the thumb to the middle of its way.
  list->SetTopIndex(0);
  // The thumb covers y 16 to 31 when the top index is 0, so this press takes hold of it 4 pixels
  // below its upper edge.
  r.input.HandleEvent(Mouse(EventType::MouseDown, 140, 20));
  EXPECT_EQ(list->ScrollState(), TDrawScrollState::TSS_TrackClick);
  r.input.HandleEvent(Mouse(EventType::MouseMove, 140, 20 + 76, plat::MouseButton::None));
  // 76 is half of the thumb's 152 pixels of travel, which gives row 12 of 24.
  EXPECT_EQ(list->TopIndex(), 76 * (40 - 16) / (200 - 32 - 16));
  // This point is far below the form, yet the drag still gets the move and stops at the last top
  // row.
  r.input.HandleEvent(Mouse(EventType::MouseMove, 140, 900, plat::MouseButton::None));
  EXPECT_EQ(list->TopIndex(), 40 - 16);
  r.input.HandleEvent(Mouse(EventType::MouseUp, 140, 900));
  EXPECT_EQ(list->ScrollState(), TDrawScrollState::TSS_None);
}

TEST_F(ListFixture, KeysMoveTheSelectionAndScroll) {
  Fill(40);
  r.input.SetFocusedControl(list);
  struct Step {
    std::uint16_t key;
    int index, top;
  };
  // Each step starts from the state the previous one left, so the order matters. Next goes from 1
  // to 17, a page of 16, and the top becomes 2, just enough to show row 17 at the bottom. Prior
  // goes from 39 to 23, which then becomes the top row.
  const Step steps[] = {
      {vk::Down, 0, 0},    {vk::Down, 1, 0}, {vk::Next, 17, 2}, {vk::End, 39, 24},
      {vk::Prior, 23, 23}, {vk::Home, 0, 0}, {vk::Up, 0, 0},    {vk::Right, 1, 0},
  };
  for (const Step& s : steps) {
    r.Press(s.key);
    EXPECT_EQ(list->ItemIndex, s.index) << s.key;
    EXPECT_EQ(list->TopIndex(), s.top) << s.key;
  }
}

TEST_F(ListFixture, PaintsItemsWithSelectionBackground) {
  list->DrawSelBG = true;
  list->ScrollBarView = false;
  list->Add("a");
  list->Add("b");
  list->ItemIndex = 1;
  std::vector<std::pair<int, TDrawItemState>> drawn;
  form.Surface().Clear(0);
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(3, 3), 0);
  // The second row starts at y 15, and its background runs up to x 140; the pixel at 141 keeps the
  // cleared value.
  EXPECT_EQ(form.Surface().Pixel(3 + 144 - 7, 3 + 12), 506);  // the last pixel of the selected row
  EXPECT_EQ(form.Surface().Pixel(3 + 144 - 6, 3 + 12), 0);
  list->OnAdxDrawItem = [&](TA2Image&, int i, const std::string&, const TRect&, TDrawItemState s) {
    drawn.emplace_back(i, s);
  };
  form.PaintControls();
  EXPECT_EQ(drawn, (std::vector<std::pair<int, TDrawItemState>>{{0, TDrawItemState::TIS_None},
                                                                {1, TDrawItemState::TIS_Select}}));
}

TEST_F(ListFixture, SkinnedScrollBarTakesItsSizesFromThePressedImages) {
  TA2Image upN(12, 10), upP(12, 10), downN(12, 10), downP(12, 10), thumbN(12, 20), thumbP(12, 20),
      track(12, 4);
  // Every image gets its own red value, so a single pixel tells which one was drawn.
  upN.Clear(MakeRGB555(1, 0, 0));
  upP.Clear(MakeRGB555(2, 0, 0));
  downN.Clear(MakeRGB555(3, 0, 0));
  downP.Clear(MakeRGB555(4, 0, 0));
  thumbN.Clear(MakeRGB555(5, 0, 0));
  thumbP.Clear(MakeRGB555(6, 0, 0));
  track.Clear(MakeRGB555(7, 0, 0));
  list->SetUpButtonImages(&upN, &upP);
  list->SetDownButtonImages(&downN, &downP);
  list->SetThumbImages(&thumbN, &thumbP);
  list->SetTrackImage(&track);
  list->Width = 144;
  Fill(40);
  EXPECT_EQ(list->ScrollBarWidth(), 12);
  EXPECT_EQ(list->ButtonHeight(), 10);
  EXPECT_EQ(list->ThumbHeight(), 20);
  std::vector<TDrawScrollState> states;
  list->OnAdxScrollDraw = [&](TA2Image&, const TRect& rc, TDrawScrollState st) {
    states.push_back(st);
    EXPECT_EQ(rc.Left, 144 - 12);
  };
  // Repaints the whole form for each pixel asked for, so every call also runs the scroll handler
  // and can add to states.
  auto px = [&](int x, int y) {
    form.Surface().Clear(0);
    form.PaintControls();
    return form.Surface().Pixel(x, y);
  };
  EXPECT_EQ(px(140, 2), MakeRGB555(1, 0, 0));
  // The up button takes y 0 to 9 and the thumb y 10 to 29, so 15 is on the thumb.
  EXPECT_EQ(px(140, 15), MakeRGB555(5, 0, 0));   // thumb at the top of the track
  EXPECT_EQ(px(140, 100), MakeRGB555(7, 0, 0));  // track
  EXPECT_EQ(px(140, 195), MakeRGB555(3, 0, 0));
  r.input.HandleEvent(Mouse(EventType::MouseDown, 140, 195));
  EXPECT_EQ(px(140, 195), MakeRGB555(4, 0, 0));  // pressed while held
  r.input.HandleEvent(Mouse(EventType::MouseUp, 140, 195));
  EXPECT_EQ(list->TopIndex(), 1);
  // Must stop the test here: with fewer than two entries the unsigned size() - 2 would wrap around
  // and index outside the vector.
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2], TDrawScrollState::TSS_BottomClick);
  EXPECT_EQ(states.back(), TDrawScrollState::TSS_None);
}

}  // namespace
}  // namespace client
