// The character window's test fixture and hand-built server messages.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/net/uServerCodes.h"
#include "client/windows/FAttrib.h"

namespace attribtest {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first: 77 in four bytes becomes 4D 00 00 00. The at() call throws when a
// value would run past the end, so a wrong offset fails the test.
inline void Put(Bytes& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
// No terminator is written; a short name ends at the zeros the buffer was filled with.
inline void PutText(Bytes& b, std::size_t at, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) b.at(at + i) = static_cast<std::uint8_t>(s[i]);
}

// Code 6 as the server lays it out.
inline Bytes ItemMessage(int slot, const std::string& name, std::int32_t count, int image,
                         std::uint8_t lock = 0) {
  // The name has bytes 2 to 20, 19 in all; a longer one would run into the count at 21.
  Bytes b(35, 0);
  b[0] = client::SM_HAVEITEM;
  b[1] = static_cast<std::uint8_t>(slot);
  PutText(b, 2, name);
  Put(b, 21, static_cast<std::uint32_t>(count), 4);
  b[25] = 3;
  Put(b, 26, static_cast<std::uint32_t>(image), 2);
  Put(b, 28, 0x0000FF, 4);
  b[32] = lock;
  b[33] = 0xAB;
  b[34] = 0xCD;
  return b;
}

// The slot counts within the code's own group, and the name has bytes 4 to 22.
inline Bytes MagicMessage(std::uint8_t code, int slot, int icon, const std::string& name, int level) {
  Bytes b(25, 0);
  b[0] = code;
  b[1] = static_cast<std::uint8_t>(slot);
  Put(b, 2, static_cast<std::uint32_t>(icon), 2);
  PutText(b, 4, name);
  Put(b, 23, static_cast<std::uint32_t>(level), 2);
  return b;
}

class TFrmAttribTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window asks for the time through these functions, so a test moves time by changing ms_
    // or tick_.
    win_ = std::make_unique<client::TFrmAttrib>([this] { return ms_; }, [this] { return tick_; });
    win_->Links.Send = [this](const client::RequestBytes& r) { sent_.push_back(r); };
    win_->Links.ShiftState = [this] { return shift_; };
    win_->ShowPage(1, "");
  }
  // Only for messages that must be accepted; a refused one fails the test.
  void Feed(const Bytes& m) { ASSERT_TRUE(win_->HandleWindowMessage(m)); }
  // Lets the pending click go.
  void Frame(std::uint32_t ticks = 10) {
    tick_ += ticks;
    win_->SendPendingClick();
  }

  std::uint32_t ms_ = 10000, tick_ = 1000;
  std::uint8_t shift_ = 0;
  std::unique_ptr<client::TFrmAttrib> win_;
  std::vector<client::RequestBytes> sent_;
};

}  // namespace attribtest
