// Helpers for driving surface-drawn forms with injected events in tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/ui/A2Input.h"
#include "platform/Clipboard.h"
#include "platform/Png.h"
#include "platform/Window.h"

namespace client::test {

// The defaults describe a single left click. Moves with no button held should pass
// MouseButton::None.
inline plat::Event Mouse(plat::EventType t, int x, int y, plat::MouseButton b = plat::MouseButton::Left,
                         int clicks = 1, std::uint8_t mods = 0) {
  plat::Event e;
  e.type = t;
  e.x = x;
  e.y = y;
  e.button = b;
  e.clicks = clicks;
  e.mods = mods;
  return e;
}
// Makes only the key press; no release and no text go with it, so a character needs a separate
// Text event.
inline plat::Event Key(std::uint16_t vk, std::uint8_t mods = 0) {
  plat::Event e;
  e.type = plat::EventType::KeyDown;
  e.vk = vk;
  e.mods = mods;
  return e;
}
inline plat::Event Text(const std::string& utf8) {
  plat::Event e;
  e.type = plat::EventType::TextInput;
  e.text = utf8;
  return e;
}
// A negative delta scrolls down, and 120 is one wheel step.
inline plat::Event Wheel(int x, int y, int delta) {
  plat::Event e;
  e.type = plat::EventType::MouseWheel;
  e.x = x;
  e.y = y;
  e.wheel = delta;
  return e;
}

// A router with a memory clipboard and a clock the test moves.
struct Router {
  plat::MemoryClipboard clipboard;
  std::uint32_t now = 1000;
  // The lambda keeps this and the input keeps the clipboard's address, so a copied Router would
  // still use the clock and clipboard of the first one. Both members are declared above it and so
  // exist before it and outlive it.
  TA2Input input{&clipboard, [this] { return now; }};

  void Click(int x, int y, plat::MouseButton b = plat::MouseButton::Left) {
    // Moves the pointer there first, as a real mouse would, so the press does not arrive at a
    // place the pointer has not reached.
    input.HandleEvent(Mouse(plat::EventType::MouseMove, x, y, plat::MouseButton::None));
    input.HandleEvent(Mouse(plat::EventType::MouseDown, x, y, b));
    input.HandleEvent(Mouse(plat::EventType::MouseUp, x, y, b));
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    // The click count of 2 in the event marks the second press; the clock in now is not advanced
    // between the two.
    input.HandleEvent(Mouse(plat::EventType::MouseDown, x, y, plat::MouseButton::Left, 2));
    input.HandleEvent(Mouse(plat::EventType::MouseUp, x, y));
  }
  void Type(const std::string& utf8) { input.HandleEvent(Text(utf8)); }
  void Press(std::uint16_t vk, std::uint8_t mods = 0) { input.HandleEvent(Key(vk, mods)); }
};

// Writes the picture under EON_TEST_OUTPUT so a person can look at a failing frame.
inline std::string SaveFrame(const TA2Image& img, const std::string& name) {
  const char* dir = std::getenv("EON_TEST_OUTPUT");
  // Gives back a text instead of failing, so the result can go straight into a test message
  // whether or not a picture was written.
  if (!dir || img.Empty()) return "(no output folder)";
  std::filesystem::create_directories(dir);
  const std::string path = std::string(dir) + "/" + name + ".png";
  plat::Png::WriteRgb555(path, img.Bits(), img.Width(), img.Height(), img.Width());
  return path;
}

// Window pixels (0xAARRGGBB, as layers hold them) as a picture a person can look at.
inline std::string SaveArgb(const std::vector<std::uint32_t>& argb, int width, int height,
                            const std::string& name) {
  const char* dir = std::getenv("EON_TEST_OUTPUT");
  // The width is checked before the cast, since a negative one would turn into a huge unsigned
  // number. Casting first also keeps the product from overflowing int.
  if (!dir || width <= 0 || argb.size() != static_cast<std::size_t>(width) * height)
    return "(no output folder)";
  std::filesystem::create_directories(dir);
  plat::Png::RgbaImage img{width, height, {}};
  img.pixels.reserve(argb.size() * 4);
  // Takes the bytes out as red, green, blue, alpha: 0xFF112233 becomes 11, 22, 33, FF.
  for (std::uint32_t c : argb)
    for (int shift : {16, 8, 0, 24}) img.pixels.push_back(static_cast<std::uint8_t>(c >> shift));
  const std::string path = std::string(dir) + "/" + name + ".png";
  plat::Png::WriteRgba(path, img);
  return path;
}

// What a window shows (picture and layers), saved the same way.
inline std::string SaveCapture(const plat::Window& window, const std::string& name) {
  const char* dir = std::getenv("EON_TEST_OUTPUT");
  // Returns before Capture is called, so nothing is composed when no output folder is set.
  if (!dir) return "(no output folder)";
  std::filesystem::create_directories(dir);
  const std::string path = std::string(dir) + "/" + name + ".png";
  plat::Png::WriteRgba(path, window.Capture());
  return path;
}

}  // namespace client::test
