// The bottom bar's test fixture and the byte helpers its tests share.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/windows/BottomText.h"
#include "client/windows/FBottom.h"
#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

namespace bottomtest {

using client::GameText;
using client::TFrmBottom;
using Bytes = std::vector<std::uint8_t>;
namespace vk = plat::vk;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Puts a two-byte length, low byte first, in front of the text, so "abc" becomes 03 00 61 62 63.
// The length is cut to 16 bits, so a text of 65536 bytes or more would carry a length that no
// longer matches it.
inline Bytes Word(const std::string& s) {
  Bytes out{static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(s.size() >> 8)};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}
inline Bytes U16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
inline Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

// The clocks are plain members read through lambdas, so a test moves time by changing ms_ and
// tick_. Members are destroyed in reverse order: bar_ goes before the ini_ and chat_ objects that
// were handed to it, and dir_ goes last.
class TFrmBottomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = std::make_unique<plat::IniFile>(dir_.File("ClientIni.ini"));
    bar_ = std::make_unique<TFrmBottom>(
        chat_, *ini_, [this] { return ms_; }, [this] { return tick_; });
    bar_->Links.Send = [this](const client::RequestBytes& r) { sent_.push_back(r); };
    bar_->SetVisible(true);
  }
  // Both clocks move after the key is handled, ms_ by 1000 and tick_ by 100. Two calls in a row
  // are therefore handled at ms_ 10000 and 11000, not at the same moment.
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

inline plat::Event KeyEvent(std::uint16_t vk, std::uint8_t mods = 0) {
  plat::Event e;
  e.type = plat::EventType::KeyDown;
  e.vk = vk;
  e.mods = mods;
  return e;
}
inline plat::Event TextEvent(const std::string& text) {
  plat::Event e;
  e.type = plat::EventType::TextInput;
  e.text = text;
  return e;
}

inline plat::Event Mouse(plat::EventType type, int x, int y) {
  plat::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  // A move carries no button; other event types passed in count as the left button.
  e.button = type == plat::EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left;
  return e;
}

}  // namespace bottomtest
