// The shell's drag carrier between the character window, the bottom bar's shortcut slots and
// the world: each drop ends where the pointer is released, with the exact request or slot
// change, and nothing for a target that refuses it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "client/shell/MainForm.h"
#include "tests/client/shell/ShellAttribFixture.h"

namespace {

using shell_test::Bytes;
using shell_test::ItemMessage;
using shell_test::MagicMessage;

class ShellAttribDragTest : public shell_test::ShellAttribFixture {
 protected:
  void SetUp() override {
    ShellAttribFixture::SetUp();
    EnterWorld();
    ASSERT_TRUE(router_.Dispatch(ItemMessage(3, "Sword", 1, 2)));
    ASSERT_TRUE(router_.Dispatch(MagicMessage(client::SM_HAVEMAGIC, 0, 6, "Fire")));
    drag_->DropOnWorld = [this](const client::TDragItem& item) {
      onWorld_.push_back(item);
      return true;
    };
  }
  plat::Point Item(int slot) { return InWindow(Window().ItemLabel(slot)); }
  plat::Point Shortcut(int slot) { return OnBar(Bar().Shortcut(slot)); }

  std::vector<client::TDragItem> onWorld_;
};

bool Same(const client::TDragItem& a, const client::TDragItem& b) {
  return a.SourceKind == b.SourceKind && a.SourceId == b.SourceId && a.SourceX == b.SourceX &&
         a.SourceY == b.SourceY && a.SourceIndex == b.SourceIndex;
}

TEST_F(ShellAttribDragTest, AnItemDroppedOnAnotherSlotSendsTheDropRequest) {
  Bar().ItemButton();
  DragFromTo(Item(3), Item(7));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0],
            (Bytes{client::CM_DROP, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 7, 0}));
  EXPECT_FALSE(drag_->Item().has_value());
  // On the character picture: destination kind 2, no part under an empty picture.
  DragFromTo(Item(3), InWindow(Window().LbChar()));
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1][2], 2);
  EXPECT_EQ(sent_[1][19], 3);
  EXPECT_TRUE(onWorld_.empty());
}

TEST_F(ShellAttribDragTest, AMagicDroppedOnAShortcutSlotFillsIt) {
  Bar().MagicButton();
  DragFromTo(InWindow(Window().MagicLabel(0)), Shortcut(2));
  EXPECT_EQ(Bar().Shortcuts()[2], (client::TShortcutSlot{6, "Fire"}));
  EXPECT_TRUE(sent_.empty());
  // The slot's icon is the archive's picture of that number.
  ASSERT_NE(Bar().Shortcut(2).Image(), nullptr);
  EXPECT_EQ(Bar().Shortcut(2).Image()->Pixel(0, 0), shell_test::kItemColour + 6);
}

TEST_F(ShellAttribDragTest, RefusedDropsSendNothingAndChangeNothing) {
  Bar().ItemButton();
  // An item on a shortcut slot, on the bar beside the slots, on an empty spot of the window.
  DragFromTo(Item(3), Shortcut(1));
  DragFromTo(Item(3), OnBar(Bar().LbPos()));
  DragFromTo(Item(3), {client::TFrmAttrib::kLeft + 2, client::TFrmAttrib::kTop + 2});
  EXPECT_EQ(Bar().Shortcuts()[1], client::TShortcutSlot{});
  // A magic of page 2 on page 3's slot.
  Bar().MagicButton();
  drag_->Start(client::TDragItem{5, 0, 0, 0, 0});
  Window().ShowPage(3, "");
  Mouse(plat::EventType::MouseMove, InWindow(Window().MagicLabel(1)));
  Mouse(plat::EventType::MouseUp, InWindow(Window().MagicLabel(1)));
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(onWorld_.empty());
  // An empty slot starts no drag.
  Bar().ItemButton();
  DragFromTo(Item(5), {100, 100});
  EXPECT_TRUE(onWorld_.empty());
}

TEST_F(ShellAttribDragTest, DropsOverTheWorldReachTheWorldsHook) {
  Bar().ItemButton();
  DragFromTo(Item(3), {100, 100});
  ASSERT_EQ(onWorld_.size(), 1u);
  EXPECT_TRUE(Same(onWorld_[0], client::TDragItem{1, 0, 0, 0, 3}));
  // A shortcut dragged out of the bar arrives as kind 29 with its slot.
  Bar().MagicButton();
  DragFromTo(InWindow(Window().MagicLabel(0)), Shortcut(4));
  ASSERT_EQ(Bar().Shortcuts()[4].Name, "Fire");
  DragFromTo(Shortcut(4), {120, 80});
  ASSERT_EQ(onWorld_.size(), 2u);
  EXPECT_TRUE(Same(onWorld_[1], client::TDragItem{29, 0, 0, 0, 4}));
  // Without the world's hook a drop there does nothing.
  drag_->DropOnWorld = nullptr;
  DragFromTo(Item(3), {100, 100});
  EXPECT_TRUE(sent_.empty());
  // The world input's drags are carried the same way onto an inventory slot.
  Bar().ItemButton();
  drag_->Start(client::TDragItem{3, 0x01020304, 0x0506, 0x0708, 0});
  Mouse(plat::EventType::MouseMove, Item(9));
  Mouse(plat::EventType::MouseUp, Item(9));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0],
            (Bytes{client::CM_DROP, 3, 1, 4, 3, 2, 1, 0, 0, 0, 0, 6, 5, 8, 7, 0, 0, 0, 0, 0, 0, 9, 0}));
}

TEST_F(ShellAttribDragTest, APressWhileADragIsHeldForgetsIt) {
  drag_->Start(client::TDragItem{1, 0, 0, 0, 3});
  Mouse(plat::EventType::MouseDown, {100, 100});
  Mouse(plat::EventType::MouseUp, {100, 100});
  EXPECT_TRUE(onWorld_.empty());
  EXPECT_FALSE(drag_->Item().has_value());
}

}  // namespace
