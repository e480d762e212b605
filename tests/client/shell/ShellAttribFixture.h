// The character window and the bottom bar wired into a main form over a null window, with a
// small world to enter, an item picture archive and the drag carrier; requests are collected
// from the send gate. Mouse and key events go through the main form as the window sends them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/net/uServerMessages.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/ShellAttrib.h"
#include "client/shell/ShellBottom.h"
#include "client/shell/ShellChat.h"
#include "client/shell/ShellDrag.h"
#include "client/shell/ShellWorld.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"
#include "client/windows/WindowEntries.h"
#include "platform/Clipboard.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/shell/MainFormFixture.h"
#include "tests/client/world/WorldFixtures.h"

namespace shell_test {

using Bytes = std::vector<std::uint8_t>;

// Item picture n is a 4 x 4 square of colour kItemColour + n.
inline constexpr std::uint16_t kItemColour = 0x0400;
inline constexpr std::uint16_t kAttribLeftColour = 0x0777;

class ShellAttribFixture : public MainFormFixture {
 protected:
  void SetUp() override {
    WriteGrassWorld();
    Write("item.nvz", actor_test::Numbered(8, 4, 4, kItemColour));
    Write("newmagic.nvz", actor_test::Numbered(1, 4, 4, kItemColour));
    Write("ect/attribleft.nvz", actor_test::Library({actor_test::Solid(10, 20, kAttribLeftColour)}));
    client::InstallBottomFactory(forms_, loop_, chat_, windows_);
    client::InstallAttribFactory(forms_, loop_, windows_);
    StartMainForm();
    ASSERT_NE(windows_.bottom, nullptr);
    ASSERT_NE(windows_.attrib, nullptr);
    bottom_ =
        std::make_unique<client::TShellBottom>(*main_, forms_, windows_, router_, hooks_, clipboard_, true);
    client::WireChat(*main_, chat_, router_, hooks_);
    client::WireWorld(
        *main_, *windows_.main, router_,
        [this] {
          bottom_->Entered();
          client::AttribMapEntered(windows_);
        },
        client::AttribGroundItemHooks(windows_));
    drag_ = std::make_unique<client::TShellDrag>(*main_);
    attrib_ = std::make_unique<client::TShellAttrib>(*main_, windows_, router_, *drag_);
    // The dispatcher's codes the window has a part in.
    client::RegisterShellHandlers(router_, *main_, &windows_.main->CharList(), &windows_);
    client::WireMainCodes(router_, *main_, windows_, mainState_, windowEntries_);
    main_->SetSendGate([this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    });
    // In the world the login screen is gone (it would take the keyboard at the first picture).
    if (client::TFormShell* login = forms_.Find("TFrmLogOn")) login->SetVisible(false);
  }
  void TearDown() override {
    attrib_.reset();
    drag_.reset();
    bottom_.reset();
    client::UnwireChat(*main_);
    client::UnwireWorld(*main_);
    StopMainForm();
  }

  client::TFrmAttrib& Window() { return *windows_.attrib; }
  client::TFrmBottom& Bar() { return *windows_.bottom; }
  void EnterWorld() {
    ASSERT_TRUE(router_.Dispatch(
        client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "Grass.obj", "Grass.til", "Grassrof.obj"}.Build()));
  }
  // The picture point in the middle of a control of a window at (left, top).
  static plat::Point Middle(const client::TA2Control& c, int left, int top) {
    const plat::Point o = c.SurfaceOrigin();
    return {left + o.x + c.Width / 2, top + o.y + c.Height / 2};
  }
  plat::Point InWindow(const client::TA2Control& c) {
    return Middle(c, client::TFrmAttrib::kLeft, client::TFrmAttrib::kTop);
  }
  plat::Point OnBar(const client::TA2Control& c) {
    return Middle(c, client::TFrmBottom::kLeft, client::TFrmBottom::kTop);
  }
  // A mouse event at a picture point, through the main form.
  void Mouse(plat::EventType type, plat::Point p, plat::MouseButton button = plat::MouseButton::Left) {
    const plat::Point w = main_->View()->Transform().SurfaceToView(p);
    plat::Event e;
    e.type = type;
    e.x = w.x;
    e.y = w.y;
    e.button = type == plat::EventType::MouseMove ? plat::MouseButton::None : button;
    e.clicks = 1;
    main_->HandleEvent(e);
  }
  // Press at one point, move to another with the button held, release there.
  void DragFromTo(plat::Point from, plat::Point to) {
    Mouse(plat::EventType::MouseMove, from);
    Mouse(plat::EventType::MouseDown, from);
    Mouse(plat::EventType::MouseMove, to);
    Mouse(plat::EventType::MouseUp, to);
  }
  void Key(std::uint16_t vk, std::uint8_t mods = 0) {
    plat::Event e;
    e.type = plat::EventType::KeyDown;
    e.vk = vk;
    e.mods = mods;
    main_->HandleEvent(e);
    e.type = plat::EventType::KeyUp;
    main_->HandleEvent(e);
  }
  // Frames until the window's pending click is due.
  void LetClickGo() {
    plat::ProcessTick().Advance(client::TFrmAttrib::kClickTicks);
    main_->Frame();
  }

  plat::MemoryClipboard clipboard_;
  client::TChatManager chat_;
  client::TShellChatHooks hooks_;
  std::unique_ptr<client::TShellBottom> bottom_;
  std::unique_ptr<client::TShellDrag> drag_;
  std::unique_ptr<client::TShellAttrib> attrib_;
  client::TMainState mainState_;
  client::TWindowEntries windowEntries_;
  std::vector<Bytes> sent_;
};

// Code 6 and the magic codes as the server lays them out.
inline Bytes ItemMessage(int slot, const std::string& name, std::int32_t count, int image,
                         std::uint8_t lock = 0) {
  Bytes b(35, 0);
  b[0] = client::SM_HAVEITEM;
  b[1] = static_cast<std::uint8_t>(slot);
  std::copy(name.begin(), name.end(), b.begin() + 2);
  for (int i = 0; i < 4; ++i)
    b[21 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
  b[26] = static_cast<std::uint8_t>(image);
  b[27] = static_cast<std::uint8_t>(image >> 8);
  b[32] = lock;
  return b;
}
inline Bytes MagicMessage(std::uint8_t code, int slot, int icon, const std::string& name) {
  Bytes b(25, 0);
  b[0] = code;
  b[1] = static_cast<std::uint8_t>(slot);
  b[2] = static_cast<std::uint8_t>(icon);
  std::copy(name.begin(), name.end(), b.begin() + 4);
  return b;
}

}  // namespace shell_test
