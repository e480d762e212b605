// The receiver against a plain model of its frame scanner, byte loop by byte loop, over random
// streams of good, bad and partial frames and garbage cut into random reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <vector>

#include "client/net/uCrypt.h"
#include "client/net/uPackets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> ModelDecode(const Bytes& sym) {
  const auto& a = client::WireAlphabet();
  if (sym.empty() || sym.size() % 4 != 0 || sym.size() / 4 * 3 > 4104) return std::nullopt;
  Bytes out;
  for (std::size_t i = 0; i < sym.size(); i += 4) {
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      if (sym[i + k] < 59 || sym[i + k] > 122) return std::nullopt;
      v = v << 6 | static_cast<unsigned>(a.Value(sym[i + k]));
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

// The receiver's rules written the slow, obvious way.
struct ModelReceiver {
  explicit ModelReceiver(std::size_t cap) : capacity(cap) {}
  std::size_t capacity;
  std::deque<std::uint8_t> raw;
  std::deque<Bytes> queue;
  std::size_t queued = 0;  // bytes in the packet queue's ring

  bool PutData(const Bytes& d) {
    if (d.empty() || raw.size() + d.size() > capacity) return false;
    raw.insert(raw.end(), d.begin(), d.end());
    return true;
  }
  bool Push(Bytes p) {
    if (queue.size() >= 8192 || queued + p.size() > capacity) return false;
    queued += p.size();
    queue.push_back(std::move(p));
    return true;
  }
  void Update() {
    while (ScanOnce()) {
    }
  }
  bool ScanOnce() {
    const int held = static_cast<int>(raw.size());
    const int b = std::min(held, 8192);
    if (b < 1) return false;
    const Bytes peek(raw.begin(), raw.begin() + b);
    int open = -1;
    for (int i = 0; i < b; ++i) {
      if (peek[i] == '(') open = i;
      if (peek[i] != ')' || open < 0) continue;
      const auto plain = ModelDecode(Bytes(peek.begin() + open + 1, peek.begin() + i));
      const int c = plain ? static_cast<int>(plain->size()) : 0;
      const int d = c > 7 ? (*plain)[0] | (*plain)[1] << 8 : 0;
      if (c > 7 && d > 7 && d <= 4104 && c == (d + 2) / 3 * 3 &&
          !Push(Bytes(plain->begin(), plain->begin() + d))) {
        raw.erase(raw.begin(), raw.begin() + open);
        return false;
      }
      open = -1;
    }
    if (open < 0 || b - open - 1 > 5472 || (open == 0 && b == 8192)) {
      raw.erase(raw.begin(), raw.begin() + b);
      return true;
    }
    if (open == 0) return false;
    raw.erase(raw.begin(), raw.begin() + open);
    return held > b;
  }
};

Bytes FrameOf(const Bytes& plain) {
  Bytes f(client::EncodedSize(static_cast<int>(plain.size())) + 2);
  f.front() = '(';
  client::Encode6(plain, std::span<std::uint8_t>(f).subspan(1, f.size() - 2));
  f.back() = ')';
  return f;
}

// One piece of a hostile stream: good frames mostly, and every way a frame can go wrong.
Bytes RandomPiece(std::mt19937& rng) {
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const auto symbol = [&] { return client::WireAlphabet().Symbol(pick(64)); };
  const int payload = pick(10) < 7 ? pick(65) : pick(4097);
  Bytes plain(static_cast<std::size_t>(payload) + 8);
  for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
  int word = static_cast<int>(plain.size());
  const int kind = pick(12);
  if (kind == 0) word = pick(5000);  // a length word that may lie
  plain[0] = static_cast<std::uint8_t>(word);
  plain[1] = static_cast<std::uint8_t>(word >> 8);
  Bytes f = FrameOf(plain);
  switch (kind) {
    case 1:  // a stray byte in place of a symbol
      f[1 + pick(static_cast<int>(f.size()) - 2)] = static_cast<std::uint8_t>(rng());
      break;
    case 2:  // a symbol lost
      f.erase(f.begin() + 1 + pick(static_cast<int>(f.size()) - 2));
      break;
    case 3: {  // garbage heavy in parentheses
      Bytes g(static_cast<std::size_t>(1 + pick(40)));
      for (auto& b : g)
        b = pick(3) == 0 ? static_cast<std::uint8_t>("()"[pick(2)]) : static_cast<std::uint8_t>(rng());
      return g;
    }
    case 4: {  // an open that runs near or past the pending limit
      Bytes g(static_cast<std::size_t>(5460 + pick(30)));
      g[0] = '(';
      for (std::size_t i = 1; i < g.size(); ++i) g[i] = symbol();
      return g;
    }
    case 5: {  // symbols past a whole scan window
      Bytes g(static_cast<std::size_t>(8150 + pick(100)));
      for (auto& b : g) b = symbol();
      if (pick(2)) g[0] = '(';
      return g;
    }
    default:
      break;
  }
  return f;
}

struct ReferenceCase {
  int capacity;
  unsigned seed;
};

TEST(TPacketReceiverReferenceTest, MatchesThePlainModelOnRandomStreams) {
  // The small ring fills: refused reads and a full packet queue happen often.
  const ReferenceCase cases[] = {{65535, 1}, {65535, 2}, {9000, 3}, {7000, 4}, {20000, 5}};
  for (const auto& c : cases) {
    std::mt19937 rng(c.seed);
    client::TPacketReceiver rx("Receiver", c.capacity);
    rx.SetLogFolder("/nonexistent");
    ModelReceiver model(static_cast<std::size_t>(c.capacity));
    Bytes stream;
    for (int i = 0; i < 400; ++i) {
      const Bytes p = RandomPiece(rng);
      stream.insert(stream.end(), p.begin(), p.end());
    }
    std::size_t at = 0;
    for (int step = 0; at < stream.size(); ++step) {
      const std::size_t n =
          std::min<std::size_t>(stream.size() - at, rng() % 4 == 0 ? 1 + rng() % 9000 : 1 + rng() % 40);
      const Bytes read(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
      at += n;
      ASSERT_EQ(rx.PutData(read.data(), static_cast<int>(n)), model.PutData(read))
          << c.seed << " step " << step;
      rx.Update();
      model.Update();
      ASSERT_EQ(rx.Pending(), static_cast<int>(model.raw.size())) << c.seed << " step " << step;
      ASSERT_EQ(rx.Count(), static_cast<int>(model.queue.size())) << c.seed << " step " << step;
      if (rng() % 3 == 0) continue;  // leave the queue filling now and then
      std::uint8_t buf[client::kMaxPlainPacket];
      int len = 0;
      while (rx.GetPacket(buf, len)) {
        ASSERT_FALSE(model.queue.empty());
        ASSERT_EQ(Bytes(buf, buf + len), model.queue.front()) << c.seed << " step " << step;
        model.queued -= model.queue.front().size();
        model.queue.pop_front();
      }
      ASSERT_TRUE(model.queue.empty());
    }
  }
}

}  // namespace
