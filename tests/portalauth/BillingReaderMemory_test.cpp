// The billing message reader over a long connection: it holds on to unread bytes only. The
// global allocator is replaced here to see the largest block the reader asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "portalauth/BillingMessage.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

}  // namespace

void* operator new(std::size_t n) {
  if (watching && n > largest) largest = n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace portalauth {
namespace {

TEST(BillingReaderMemory, ReadsEndingInsideAMessageKeepOnlyTheUnreadPart) {
  const auto m = EncodeTextMessage("@IsConnect");
  // Every read ends one byte into the next message, as a peer's writes may fall.
  std::vector<std::uint8_t> piece(m.begin() + 1, m.end());
  piece.push_back(m.front());
  constexpr int kReads = 100000;  // 1.7 MB through the reader
  TTextMessageReader r;
  r.Push(std::span(m).first(1));
  int texts = 0;
  watching = true;
  for (int i = 0; i < kReads; ++i) {
    r.Push(piece);
    while (auto got = r.Next()) texts += got->text == "@IsConnect";
  }
  watching = false;
  EXPECT_EQ(texts, kReads);
  EXPECT_EQ(r.Buffered(), 1u);
  EXPECT_LT(largest.load(), 64u * 1024) << "the reader kept what it had read already";
}

}  // namespace
}  // namespace portalauth
