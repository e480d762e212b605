/*
 * Exercises the packet sender and receiver, each alone at its limits and both joined together.
 * Plain packets become symbol frames in parentheses on the way out and are found, decoded and
 * queued again on the way in. Small builders make packets and frames without the sender, so a test
 * can compare whole packets or spoil a frame at a chosen byte. Bytes move on Update: the sender
 * offers its queued bytes once it has a socket and is marked writable, and the receiver scans what
 * PutData stored. Drain then takes the decoded packets out.
 */
#include "client/net/uPackets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "client/net/uCrypt.h"
#include "platform/ByteIo.h"
#include "platform/TcpClient.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Accepts at most `limit` bytes a call (all when negative), or returns `result` when set.
struct FakeSocket : client::TPacketSocket {
  int limit = -1;
  bool fail = false;
  Bytes sent;
  std::vector<int> offered;
  int SendBuf(std::span<const std::uint8_t> data) override {
    // Noted before the failure check, so a failed call still counts as an offer.
    offered.push_back(static_cast<int>(data.size()));
    if (fail) return -1;
    const std::size_t n = limit < 0 ? data.size() : std::min<std::size_t>(data.size(), limit);
    sent.insert(sent.end(), data.begin(), data.begin() + n);
    return static_cast<int>(n);
  }
};

// A frame for the plain packet built from raw parts; the length word may lie.
Bytes Frame(const Bytes& plain) {
  // Encoding works on whole groups of three bytes: 8 plain bytes are padded to 9 and give 12
  // symbols. The 2 extra bytes are the parentheses.
  Bytes f(client::EncodedSize(static_cast<int>(plain.size())) + 2);
  f.front() = '(';
  client::Encode6(plain, std::span<std::uint8_t>(f).subspan(1, f.size() - 2));
  f.back() = ')';
  return f;
}

// Lays out two bytes of length, four of sequence, two reserved bytes and the payload. The length
// counts the 8-byte header too, so 7 payload bytes give 15. A lengthWord of 0 or more replaces the
// true length, which is how the lying frames are made.
Bytes Plain(const Bytes& payload, std::uint32_t seq = 0, int lengthWord = -1) {
  Bytes p;
  plat::ByteWriter w(p);
  w.U16(static_cast<std::uint16_t>(lengthWord >= 0 ? lengthWord : payload.size() + 8));
  w.U32(seq);
  w.U8(0);
  w.U8(0);
  w.Bytes(payload.data(), payload.size());
  return p;
}

// The array size is deduced, so a zero inside the literal does not end it; only the closing
// terminator is dropped. "\x01\x00x" gives three bytes.
template <std::size_t N>
Bytes Text(const char (&s)[N]) {
  return Bytes(s, s + N - 1);  // keeps embedded zeros
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Emptying the queue also frees its room, so a frame held back by a full queue can be taken up by
// the next Update.
std::vector<Bytes> Drain(client::TPacketReceiver& rx) {
  std::vector<Bytes> out;
  std::uint8_t buf[client::kMaxPlainPacket];
  int len = 0;
  while (rx.GetPacket(buf, len)) out.emplace_back(buf, buf + len);
  return out;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes that run side by side apart. The folder is emptied first
// because an aborted run with the same id may have left a log, and some tests match the whole
// content of the log file.
class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("packets_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(TPacketSenderTest, PayloadLimitsAndFrameLayout) {
  client::TPacketSender tx("Sender", 65535);
  // With the 8-byte header this makes 4104 bytes, and 4104 / 3 * 4 = 5472 symbols. One byte more,
  // a negative size, or a null pointer with a nonzero size is refused, and Queued shows that the
  // refused calls added nothing to the ring.
  const Bytes big(4096, 0xAB);
  EXPECT_TRUE(tx.PutPacket(1, 0, 4096, big.data(), 0));  // message of 4094 bytes
  const Bytes bigger(4097, 0xAB);
  EXPECT_FALSE(tx.PutPacket(2, 0, 4097, bigger.data(), 0));
  EXPECT_FALSE(tx.PutPacket(3, 0, -1, big.data(), 0));
  EXPECT_FALSE(tx.PutPacket(4, 0, 5, nullptr, 0));
  EXPECT_EQ(tx.Queued(), 5472 + 2);
  tx.Clear();

  // An empty payload is an 8-byte packet of 12 symbols.
  EXPECT_TRUE(tx.PutPacket(9999, 7, 0, nullptr, 9));
  FakeSocket sock;
  tx.SetSocket(&sock);
  tx.SetWritable(true);
  tx.Update();
  ASSERT_EQ(sock.sent.size(), 14u);
  EXPECT_EQ(sock.sent.front(), '(');
  EXPECT_EQ(sock.sent.back(), ')');
  // 12 symbols decode to 9 bytes although the packet has 8; the last one is the zero that filled
  // the group.
  Bytes plain(9);
  ASSERT_EQ(client::Decode6(std::span<const std::uint8_t>(sock.sent).subspan(1, 12), plain), 9);
  EXPECT_EQ(plain, (Bytes{8, 0, 0x0F, 0x27, 0, 0, 7, 9, 0}));  // length, sequence 9999, reserved1, reserved2
}

TEST(TPacketSenderTest, PumpSendsInOrderAndStopsWhenTheSocketIsFull) {
  client::TPacketSender tx("Sender", 65535);
  FakeSocket sock;
  // Each packet is 3008 bytes, padded to 3009, so 4012 symbols and two parentheses. Four frames of
  // 4014 bytes make 16056, more than a single offer of 8192 can carry.
  const Bytes payload(3000, 0x11);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tx.PutPacket(i, 0, 3000, payload.data(), 0));
  const int total = tx.Queued();

  tx.Update();  // no socket
  tx.SetSocket(&sock);
  tx.Update();  // not writable
  EXPECT_TRUE(sock.offered.empty());

  tx.SetWritable(true);
  tx.Update();
  // One Update makes one offer here, and an offer taken whole leaves the sender writable.
  ASSERT_EQ(sock.offered, std::vector<int>{8192});
  EXPECT_TRUE(tx.Writable());
  sock.limit = 100;
  tx.Update();
  EXPECT_FALSE(tx.Writable());  // accepted less than offered
  EXPECT_EQ(tx.Queued(), total - 8192 - 100);
  tx.Update();
  EXPECT_EQ(sock.offered.size(), 2u);  // nothing while not writable

  sock.fail = true;  // a failed send counts as nothing taken
  // The short send cleared the flag, so the sender makes no further offer until it is set again.
  tx.SetWritable(true);
  tx.Update();
  EXPECT_EQ(tx.Queued(), total - 8192 - 100);
  EXPECT_FALSE(tx.Writable());

  sock.fail = false;
  sock.limit = -1;
  while (tx.Queued() > 0) {
    tx.SetWritable(true);
    tx.Update();
  }
  // The frames arrive whole and in order.
  client::TPacketReceiver rx("Receiver", 65535);
  // The sends were cut at bytes 8192 and 8292, both inside the third frame, which starts at 8028.
  // A byte lost or repeated at a cut would spoil that packet.
  ASSERT_TRUE(rx.PutData(sock.sent.data(), static_cast<int>(sock.sent.size())));
  rx.Update();
  const auto packets = Drain(rx);
  ASSERT_EQ(packets.size(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(packets[i], Plain(payload, i));
}

TEST(TPacketSenderTest, FullRingDropsTheFrameAndLogsIt) {
  TempDir dir;
  client::TPacketSender tx("Sender", 40);
  tx.SetLogFolder(dir.Path().string());
  const Bytes p(16, 1);
  ASSERT_TRUE(tx.PutPacket(0, 0, 16, p.data(), 0));  // 32 symbols + 2
  // 34 bytes held and 34 more exceed 40, so the frame is refused whole. BufferSize in the log is
  // the number of bytes held, not the capacity.
  EXPECT_FALSE(tx.PutPacket(1, 0, 16, p.data(), 0));
  EXPECT_EQ(tx.Queued(), 34);
  EXPECT_TRUE(std::regex_match(ReadFile(dir.Path() / "SenderSender.Log"),
                               std::regex(R"(\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]SenderSendBuffer\.Put failed )"
                                          R"(BufferSize=34, InputSize=34\r\n)")));
  // A missing log folder is not an error.
  tx.SetLogFolder((dir.Path() / "none").string());
  EXPECT_FALSE(tx.PutPacket(1, 0, 16, p.data(), 0));
}

TEST(TPacketSenderTest, RingLogFolderIsFoundWhateverItsCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "LOG");
  const auto before = std::filesystem::current_path();
  // SetLogFolder is not called here, so the default folder is looked up from the working
  // directory. That directory belongs to the whole process and is put back before TempDir deletes
  // the folder.
  std::filesystem::current_path(dir.Path());
  client::TPacketSender tx("Sender", 40);
  const Bytes p(16, 1);
  ASSERT_TRUE(tx.PutPacket(0, 0, 16, p.data(), 0));
  EXPECT_FALSE(tx.PutPacket(1, 0, 16, p.data(), 0));
  std::filesystem::current_path(before);
  EXPECT_FALSE(ReadFile(dir.Path() / "LOG" / "SenderSender.Log").empty());
}

TEST(TPacketEndpointsTest, FramesThatWrapBothRingsArriveWhole) {
  // Small rings and a socket that takes a few bytes a call make frames wrap at every offset.
  client::TPacketSender tx("Sender", 1000);
  client::TPacketReceiver rx("Receiver", 1500);
  FakeSocket sock;
  sock.limit = 37;
  tx.SetSocket(&sock);
  std::vector<Bytes> want, got;
  // Index of the first byte in sock.sent that the receiver has not been given yet.
  std::size_t forwarded = 0;
  for (std::uint32_t i = 0; i < 300; ++i) {
    // Lengths run from 0 to 294 in steps of 7 and repeat after 43 packets. The largest packet has
    // 302 bytes, padded to 303, so its frame takes 404 + 2 = 406 bytes and fits the sender's ring
    // once enough has been sent.
    Bytes payload(i * 7 % 301);
    for (std::size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<std::uint8_t>(i + k * 13);
    // A full ring is the cue to move bytes: each pass sends up to 37, hands them to the receiver
    // and tries the same packet again. PutData refuses an empty read, but a refused packet means
    // the ring holds bytes, so there is something to forward.
    while (!tx.PutPacket(i, 0, static_cast<int>(payload.size()), payload.data(), 0)) {
      tx.SetWritable(true);
      tx.Update();
      ASSERT_TRUE(rx.PutData(sock.sent.data() + forwarded, static_cast<int>(sock.sent.size() - forwarded)));
      forwarded = sock.sent.size();
      rx.Update();
      for (auto& p : Drain(rx)) got.push_back(std::move(p));
    }
    want.push_back(Plain(payload, i));
  }
  // The last frames are still in the sender's ring when the packets run out.
  while (tx.Queued() > 0 || forwarded < sock.sent.size()) {
    tx.SetWritable(true);
    tx.Update();
    ASSERT_TRUE(rx.PutData(sock.sent.data() + forwarded, static_cast<int>(sock.sent.size() - forwarded)));
    forwarded = sock.sent.size();
    rx.Update();
    for (auto& p : Drain(rx)) got.push_back(std::move(p));
  }
  EXPECT_EQ(got, want);
}

// Each read is followed by an Update and a Drain, so a case with two reads shows what the first
// one leaves for the second.
struct ScanCase {
  const char* name;
  std::vector<Bytes> reads;
  std::vector<Bytes> expected;  // decoded packets
  int pendingAfter;             // bytes left in the raw ring
};

TEST(TPacketReceiverTest, FrameScanner) {
  const Bytes a = Plain(Text("\x05\x00hello"), 1), b = Plain(Text("\x01\x00x"), 2), empty = Plain({}, 3);
  const Bytes fa = Frame(a), fb = Frame(b), fe = Frame(empty);
  // Bad frames: a symbol outside ';'..'z', a count that is not a multiple of 4, a length word
  // that disagrees with the decoded size, a length word of 7, an empty frame.
  Bytes badSymbol = fa;
  // Index 0 is the parenthesis, so this is the fifth symbol; ':' is 58, one below ';'.
  badSymbol[5] = ':';
  Bytes badCount = fa;
  badCount.erase(badCount.begin() + 3);
  // The frame decodes to 15 bytes, while a length of 12 would fill exactly four groups of three.
  const Bytes badLength = Frame(Plain(Text("\x05\x00hello"), 1, 12));
  const Bytes tooShort = Frame(Plain(Text("\x05\x00hello"), 1, 7));
  // The largest packet (4104 bytes, 5472 symbols) split just before its ")".
  const Bytes maxPlain = Plain(Bytes(4096, 0x5A), 4);
  const Bytes fmax = Frame(maxPlain);
  const Bytes maxHead(fmax.begin(), fmax.end() - 1);
  // An open "(" followed by 5473 bytes is given up, together with everything before it;
  // with 5472 it waits (the garbage before it goes).
  const Bytes overlong = Cat({fa, Text("("), Bytes(5473, 'a')});

  // The pending counts start at the last open parenthesis: "yy(z" leaves "(z", 2 bytes, and "zz("
  // with 5472 more leaves 5473. In the nested case the second "(" replaces the first, so the
  // symbols between them are lost but the frame is not. In the overlong case the frame in front is
  // still decoded before the bytes are dropped, and the next read starts afresh.
  const std::vector<ScanCase> cases = {
      {"garbage around a frame", {Cat({Text("xx)))"), fa, Text("yy(z")})}, {a}, 2},
      {"two frames in one read", {Cat({fa, fb})}, {a, b}, 0},
      {"empty payload", {fe}, {empty}, 0},
      {"bad frames are skipped", {Cat({badSymbol, badCount, badLength, tooShort, Text("()"), fb})}, {b}, 0},
      {"nested open uses the last", {Cat({Text("(;;;;"), fa})}, {a}, 0},
      {"largest frame split before its close", {maxHead, Text(")")}, {maxPlain}, 0},
      {"overlong open is discarded", {overlong, fb}, {a, b}, 0},
      {"open with 5472 bytes waits", {Cat({Text("zz("), Bytes(5472, 'a')})}, {}, 5473},
  };
  for (const auto& c : cases) {
    client::TPacketReceiver rx("Receiver", 65535);
    std::vector<Bytes> got;
    for (const auto& r : c.reads) {
      ASSERT_TRUE(rx.PutData(r.data(), static_cast<int>(r.size()))) << c.name;
      rx.Update();
      for (auto& p : Drain(rx)) got.push_back(std::move(p));
    }
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(rx.Pending(), c.pendingAfter) << c.name;
  }
}

TEST(TPacketReceiverTest, FrameSplitOverManyReadsArrivesOnce) {
  const Bytes a = Plain(Bytes(700, 0x42), 5);
  const Bytes stream = Cat({Text("noise"), Frame(a), Frame(a)});
  client::TPacketReceiver rx("Receiver", 65535);
  std::vector<Bytes> got;
  // A frame is 946 bytes here, so it stays open over more than a hundred reads and is scanned
  // again on each. Two equal frames show that neither is lost or delivered twice.
  for (std::size_t i = 0; i < stream.size(); i += 7) {
    const int n = static_cast<int>(std::min<std::size_t>(7, stream.size() - i));
    ASSERT_TRUE(rx.PutData(stream.data() + i, n));
    rx.Update();
    for (auto& p : Drain(rx)) got.push_back(std::move(p));
  }
  EXPECT_EQ(got, (std::vector<Bytes>{a, a}));
  EXPECT_EQ(rx.Pending(), 0);
}

TEST(TPacketReceiverTest, MoreThanOneScanWindowIsWorkedThrough) {
  // 30 frames of ~1 KB in one read: more than 8192 bytes, frames straddle the window.
  const Bytes a = Plain(Bytes(1000, 0x33), 6);
  // A frame is 1346 bytes, so six fit in the first 8192 and the seventh is cut after 116 bytes.
  // All 40380 bytes must be worked through by the single Update below.
  Bytes stream;
  for (int i = 0; i < 30; ++i) stream = Cat({stream, Frame(a)});
  client::TPacketReceiver rx("Receiver", 65535);
  ASSERT_TRUE(rx.PutData(stream.data(), static_cast<int>(stream.size())));
  rx.Update();
  EXPECT_EQ(rx.Count(), 30);
  EXPECT_EQ(rx.Pending(), 0);
}

TEST(TPacketReceiverTest, FullQueueLeavesTheFrameForTheNextUpdate) {
  client::TPacketReceiver rx("Receiver", 400000);
  const Bytes fe = Frame(Plain({}, 0));
  Bytes stream;
  // One packet more than the queue may count. The capacity of 400000 is large enough that the
  // count limit is met before the byte limit.
  for (int i = 0; i < client::TPacketBuffer::kMaxPackets + 1; ++i)
    stream.insert(stream.end(), fe.begin(), fe.end());
  ASSERT_TRUE(rx.PutData(stream.data(), static_cast<int>(stream.size())));
  rx.Update();
  EXPECT_EQ(rx.Count(), client::TPacketBuffer::kMaxPackets);
  EXPECT_EQ(rx.Pending(), static_cast<int>(fe.size()));
  std::uint8_t buf[16];
  int len = 0;
  ASSERT_TRUE(rx.GetPacket(buf, len));
  // No new bytes arrived; the slot freed by GetPacket is enough for the waiting frame.
  rx.Update();
  EXPECT_EQ(rx.Count(), client::TPacketBuffer::kMaxPackets);
  EXPECT_EQ(rx.Pending(), 0);
  rx.Clear();
  EXPECT_EQ(rx.Count(), 0);
}

TEST(TPacketReceiverTest, FullQueueKeepsTheFrameButNotTheBytesBeforeIt) {
  // A 20-byte queue holds two empty packets (8 bytes each), so the third waits in the ring.
  client::TPacketReceiver rx("Receiver", 20);
  const Bytes fe = Frame(Plain({}, 0));
  const Bytes withNoise = Cat({Text("x"), fe});
  // The reads are 14 and 15 bytes, too many together for a ring of 20, so each is scanned before
  // the next is stored.
  for (const Bytes* read : {&fe, &withNoise}) {
    ASSERT_TRUE(rx.PutData(read->data(), static_cast<int>(read->size())));
    rx.Update();
  }
  EXPECT_EQ(rx.Count(), 2);
  // The queue holds 16 bytes, and 8 more would pass 20.
  ASSERT_TRUE(rx.PutData(withNoise.data(), static_cast<int>(withNoise.size())));
  rx.Update();
  EXPECT_EQ(rx.Count(), 2);
  EXPECT_EQ(rx.Pending(), static_cast<int>(fe.size()));  // the "x" before it is gone
  EXPECT_EQ(Drain(rx).size(), 2u);
  rx.Update();
  EXPECT_EQ(Drain(rx), (std::vector<Bytes>{Plain({}, 0)}));
  EXPECT_EQ(rx.Pending(), 0);
}

TEST(TPacketReceiverTest, FullRawRingDropsAndLogs) {
  TempDir dir;
  client::TPacketReceiver rx("Receiver", 10);
  rx.SetLogFolder(dir.Path().string());
  const Bytes data(8, '(');
  EXPECT_FALSE(rx.PutData(data.data(), 0));
  ASSERT_TRUE(rx.PutData(data.data(), 8));
  // 8 + 3 exceeds 10, and a refused read stores no part of itself. The pattern below must match
  // the whole file, so the empty read before must not have logged a line.
  EXPECT_FALSE(rx.PutData(data.data(), 3));
  EXPECT_EQ(rx.Pending(), 8);
  EXPECT_TRUE(std::regex_match(ReadFile(dir.Path() / "ReceiverReceiver.Log"),
                               std::regex(R"(\[[0-9/]+ [0-9:]+\]ReceiverReceiveBuffer\.Put failed )"
                                          R"(BufferSize=8, InputSize=3\r\n)")));
}

TEST(TPacketEndpointsTest, TravelOverLoopbackTcp) {
  plat::EventLoop loop;
  plat::TcpListener listener(loop);
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
  client::TPacketReceiver rx("Receiver", 65535);
  std::unique_ptr<plat::TcpClient> accepted;
  // The read handler is set before the connection is moved out, and keeping it in `accepted` lets
  // it outlive this callback.
  listener.OnAccept = [&](std::unique_ptr<plat::TcpClient> c) {
    c->OnRead = [&](std::span<const std::uint8_t> d) { rx.PutData(d.data(), static_cast<int>(d.size())); };
    accepted = std::move(c);
  };
  plat::TcpClient sock(loop);
  client::TTcpPacketSocket adapter(sock);
  client::TPacketSender tx("Sender", 65535);
  tx.SetSocket(&adapter);
  sock.OnWrite = [&] { tx.SetWritable(true); };
  ASSERT_TRUE(sock.Connect("127.0.0.1", listener.Port()));

  const Bytes msg(2000, 0x7E);
  // Queued before the connection is up. 20 frames of 2682 bytes make 53640, which fits the ring of
  // 65535 without any sending.
  for (std::uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(tx.PutPacket(i, 0, 2000, msg.data(), 0));
  // The limit turns a stalled connection into a failed packet count instead of a test that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (rx.Count() < 20 && std::chrono::steady_clock::now() < deadline) {
    loop.RunOnce(10);
    tx.Update();
    rx.Update();
  }
  const auto packets = Drain(rx);
  ASSERT_EQ(packets.size(), 20u);
  for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(packets[i], Plain(msg, i));
}

}  // namespace
