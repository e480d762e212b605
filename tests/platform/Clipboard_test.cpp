#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include "platform/Window.h"

namespace plat {
namespace {

TEST(Clipboard, MemoryClipboardKeepsTheLastText) {
  MemoryClipboard c;
  EXPECT_FALSE(c.HasText());
  c.SetText("ab\xE4\xB8\xAD");
  EXPECT_TRUE(c.HasText());
  EXPECT_EQ(c.Text(), "ab\xE4\xB8\xAD");
  c.SetText("");
  EXPECT_FALSE(c.HasText());
}

TEST(Clipboard, SystemClipboardRoundTripsUtf8) {
  // The window brings the video subsystem up (SDL's dummy driver in tests).
  std::unique_ptr<Window> w;
  try {
    w = Window::Create({});
  } catch (const WindowError& e) {
    GTEST_SKIP() << "no video: " << e.what();
  }
  auto c = MakeSystemClipboard();
  c->SetText(
      "x\xE4\xB8\xAD"
      "y");
  EXPECT_TRUE(c->HasText());
  EXPECT_EQ(c->Text(),
            "x\xE4\xB8\xAD"
            "y");
}

}  // namespace
}  // namespace plat
