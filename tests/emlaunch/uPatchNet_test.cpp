/*
 * Exercises the update client's network side, first on replies held in memory and on encoded
 * requests, then against a local test server. Failures are compared as a pair of error kind and
 * message. Timeouts are measured on a fast clock that client and server share, while the cancel
 * tests measure real time from another thread. Lookup, cancel, fault and clock hooks stay
 * installed until replaced, so the tests put them back before they end. The download tests follow
 * the part file: when it is resumed, thrown away or kept for the next attempt.
 */
#include "emlaunch/uPatchNet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "emlaunch/uPatchErrors.h"
#include "platform/ByteIo.h"
#include "tests/emlaunch/PatchTestServer.h"
#include "tests/support/Wait.h"

namespace {

using namespace emlaunch;
using emtest::fs::exists;
using tools::THostileMode;

enum class Kind { General, Network, NoManifest, Abort };

// Runs f and answers which kind of updater error it raised, with its message.
template <typename F>
std::pair<Kind, std::string> Raised(F&& f) {
  // C++ takes the first handler that fits, so the specific kinds stand before EPatchError; a base
  // type placed earlier would hide them.
  try {
    f();
  } catch (const EPatchNoManifest& e) {
    return {Kind::NoManifest, e.what()};
  } catch (const EPatchNetwork& e) {
    return {Kind::Network, e.what()};
  } catch (const EPatchError& e) {
    return {Kind::General, e.what()};
  } catch (const EAbort& e) {
    return {Kind::Abort, e.what()};
  }
  // Reached when f returns normally. The test is marked as failed here, and the pair returned is
  // just a filler.
  ADD_FAILURE() << "nothing was raised";
  return {Kind::General, ""};
}

// Serves a fixed reply in place of a socket. A read gets its full count or raises the error of a
// closed connection, and the deadline is ignored because nothing here waits.
class MemorySource final : public TResponseSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void Read(std::span<std::uint8_t> into, std::int64_t) override {
    // pos_ never passes the end, so the subtraction cannot wrap. A read that is too long moves
    // nothing.
    if (into.size() > bytes_.size() - pos_) throw EPatchNetwork("Connection closed before completion");
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), into.size(), into.begin());
    pos_ += into.size();
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// The announced length and the number of body bytes are separate, so a reply can promise more than
// it holds.
std::vector<std::uint8_t> ManifestReply(std::uint8_t status, std::uint32_t length, std::size_t body) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.U8(status);
  w.U32(length);
  w.Zeros(body);
  return out;
}

TEST(PatchNetResponse, ManifestResponsesAreReadByTheirRules) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    Kind kind;
    std::string message;  // empty: accepted
  };
  // The largest accepted envelope is 8390656 bytes. One more is announced without any body, and
  // the length message is expected rather than a closed connection, so the length must be judged
  // before the body is read. Status 1 stands alone: no length may be read after it.
  const std::vector<Case> cases = {
      {ManifestReply(0, 3, 3), Kind::General, ""},
      {ManifestReply(0, 8390656, 8390656), Kind::General, ""},
      {{1}, Kind::NoManifest, "No update published for this channel"},
      {{2}, Kind::General, "Invalid update server response"},
      {{255}, Kind::General, "Invalid update server response"},
      {ManifestReply(0, 0, 0), Kind::General, "Invalid manifest response"},
      {ManifestReply(0, 8390657, 0), Kind::General, "Invalid manifest response"},
      {ManifestReply(0, 10, 9), Kind::Network, "Connection closed before completion"},
      {{}, Kind::Network, "Connection closed before completion"},
  };
  for (const Case& c : cases) {
    MemorySource source(c.bytes);
    if (c.message.empty()) {
      // The payload is what follows the status byte and the four-byte length.
      EXPECT_EQ(ReadManifestResponse(source, NetNowMs()).size(), c.bytes.size() - 5);
    } else {
      EXPECT_EQ(Raised([&] { ReadManifestResponse(source, NetNowMs()); }), std::make_pair(c.kind, c.message));
    }
  }
}

TEST(PatchNetResponse, FileHeaderMustAnnounceWhatIsLeft) {
  const auto header = [](std::uint8_t status, std::int64_t length) {
    std::vector<std::uint8_t> out;
    plat::ByteWriter w(out);
    w.U8(status);
    w.I64(length);
    return out;
  };
  MemorySource ok(header(0, 600));
  ReadFileResponseHeader(ok, 600);
  // The server announces 1000 bytes where the caller still needs 600. Accepting that would write
  // past the entry's size.
  MemorySource longer(header(0, 1000));
  EXPECT_EQ(Raised([&] { ReadFileResponseHeader(longer, 600); }).second, "Invalid download length");
  MemorySource negative(header(0, -1));
  EXPECT_EQ(Raised([&] { ReadFileResponseHeader(negative, 600); }).second, "Invalid download length");
  // The length is right here, so the refusal comes from the status alone.
  MemorySource refused(header(1, 600));
  EXPECT_EQ(Raised([&] { ReadFileResponseHeader(refused, 600); }).second, "Update file unavailable");
}

TEST(PatchNetRequest, RequestsAreLaidOutByteForByte) {
  const std::vector<std::uint8_t> manifest = EncodeManifestRequest("simplified");
  // The explicit 11 is needed because the literal ends in a zero byte, where a plain conversion
  // would stop. It counts the 8-byte mark, the request code 1 and a two-byte little-endian length,
  // 0x000a = 10 for the channel name.
  const std::string expected = std::string("E1PTCH03\x01\x0a\x00", 11) + "simplified";
  EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
  std::array<std::uint8_t, 32> digest{};
  digest[0] = 0xab;
  digest[31] = 0xcd;
  const auto file = EncodeFileRequest(digest);
  // 8 mark bytes, the request code 2 and the 32 raw digest bytes, which fill indexes 9 to 40.
  ASSERT_EQ(file.size(), 41u);
  EXPECT_EQ(file[8], 2);
  EXPECT_EQ(file[9], 0xab);
  EXPECT_EQ(file[40], 0xcd);
  EXPECT_EQ(EncodeOffset(0x0102030405060708LL), (std::vector<std::uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(PatchNetConnect, EndpointRulesComeBeforeAnyConnection) {
  struct Case {
    std::string host;
    int port;
    std::string message;
  };
  // Host names may have 253 characters, so 254 is one too many, and 65536 is one past the last
  // port. The kind is General, not Network, since trying again cannot help.
  const std::vector<Case> cases = {
      {"", 3050, "Invalid update endpoint"},       {std::string(254, 'a'), 3050, "Invalid update endpoint"},
      {"127.0.0.1", 0, "Invalid update endpoint"}, {"127.0.0.1", 65536, "Invalid update endpoint"},
      {"bad_host", 3050, "Invalid hostname"},      {"host name", 3050, "Invalid hostname"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Raised([&] { ConnectEndpoint(c.host, c.port); }), std::make_pair(Kind::General, c.message))
        << c.host;
  }
}

TEST(PatchNetConnect, ClosedPortIsANetworkFailure) {
  // Port 0 lets the system pick a free port. It is read before Close, after which nobody listens
  // there.
  plat::BlockingListener probe;
  ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
  const int port = probe.Port();
  probe.Close();
  EXPECT_EQ(Raised([&] { ConnectEndpoint("127.0.0.1", port); }),
            std::make_pair(Kind::Network, std::string("Update server connection failed")));
}

// A resolver that hangs until the test ends it, as a dead name server does.
class HangingLookup {
 public:
  // The hook shares ownership of the gate, so a lookup still blocked after this object is gone
  // keeps a live mutex and condition variable.
  HangingLookup() : gate_(std::make_shared<Gate>()) {
    SetHostLookup([gate = gate_](const std::string&, std::uint32_t&) {
      // Counted before blocking, so Calls() > 0 tells a test that a lookup is already hanging.
      ++gate->calls;
      std::unique_lock<std::mutex> g(gate->lock);
      gate->cv.wait(g, [&] { return gate->open; });
      return false;
    });
  }
  ~HangingLookup() {
    // The hook goes first, so no new lookup can arrive at the gate while it is being opened.
    SetHostLookup({});
    {
      // The flag changes under the lock; otherwise a waiter could test it, miss the notify and
      // sleep on.
      const std::lock_guard<std::mutex> g(gate_->lock);
      gate_->open = true;
    }
    gate_->cv.notify_all();
  }
  int Calls() const { return gate_->calls; }

 private:
  struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> calls{0};
  };
  std::shared_ptr<Gate> gate_;
};

TEST(PatchNetConnect, NameLookupsAnswerOrFailAsNetworkErrors) {
  emtest::ServedFolder served("lookup");
  SetHostLookup([](const std::string& host, std::uint32_t& a) {
    a = 0x7F000001u;
    return host == "update.example";
  });
  // This answer comes from the server, so getting it proves that the name was resolved and
  // connected.
  EXPECT_EQ(Raised([&] { RequestManifest("update.example", served.Port(), "traditional"); }).second,
            "No update published for this channel");
  EXPECT_EQ(Raised([&] { ConnectEndpoint("nowhere.example", served.Port()); }),
            std::make_pair(Kind::Network, std::string("Update server DNS failed")));
  SetHostLookup({});
}

TEST(PatchNetConnect, HangingNameLookupEndsWithItsBudget) {
  const HangingLookup hang;
  const emtest::FastClock clock;
  const emtest::ScopedNetClock scoped(clock);
  const std::uint64_t start = clock.NowMs();
  EXPECT_EQ(Raised([&] { ConnectEndpoint("update.example", 3050); }),
            std::make_pair(Kind::Network, std::string("Update server DNS failed")));
  // The lower bound shows that the lookup got its whole budget, the upper one that it ended within
  // two seconds after it, both in fast-clock time.
  const std::uint64_t took = clock.NowMs() - start;
  EXPECT_GE(took, static_cast<std::uint64_t>(kResolveBudget));
  EXPECT_LT(took, static_cast<std::uint64_t>(kResolveBudget + 2000));
}

TEST(PatchNetConnect, CancelStopsAHangingNameLookupWithinASlice) {
  const HangingLookup hang;
  std::atomic<bool> cancel{false};
  std::pair<Kind, std::string> result;
  std::thread worker([&] {
    SetCancelHook([&] {
      if (cancel) throw EAbort("cancelled");
    });
    result = Raised([&] { ConnectEndpoint("update.example", 3050); });
    SetCancelHook({});
  });
  // Cancelling before the lookup hangs would test an easier case, so the flag waits for the first
  // call.
  EXPECT_TRUE(eontest::WaitUntil([&] { return hang.Calls() > 0; }));
  const std::uint64_t asked = plat::MonotonicMs();
  cancel = true;
  // The worker writes result, so it may be read only after the join.
  worker.join();
  EXPECT_EQ(result.first, Kind::Abort);
  EXPECT_LT(plat::MonotonicMs() - asked, 1000u);
}

TEST(PatchNetManifest, ServedEnvelopeAndItsFailures) {
  emtest::FastClock clock;
  emtest::ScopedNetClock useClock(clock);
  emtest::ServedFolder served("manifest", &clock);
  const auto envelope = emtest::RandomBytes(70000, 1);
  served.Publish("traditional", envelope);
  EXPECT_EQ(RequestManifest("127.0.0.1", served.Port(), "traditional"), envelope);
  EXPECT_EQ(Raised([&] { RequestManifest("127.0.0.1", served.Port(), "simplified"); }),
            std::make_pair(Kind::NoManifest, std::string("No update published for this channel")));
  EXPECT_EQ(Raised([&] { RequestManifest("127.0.0.1", served.Port(), "korean"); }).second,
            "CHANNEL must be traditional or simplified");

  // The 1 limits the bad behaviour to one reply; the next request is answered normally.
  served.Server().SetHostile(emtest::Hostile(THostileMode::HugeEnvelope, 1));
  EXPECT_EQ(Raised([&] { RequestManifest("127.0.0.1", served.Port(), "traditional"); }).second,
            "Invalid manifest response");

  // An answer just inside the budget still counts.
  served.Server().SetPace({5000, 0});
  EXPECT_EQ(RequestManifest("127.0.0.1", served.Port(), "traditional"), envelope);
  served.Server().SetPace({});

  // A server that never answers is given up about ten seconds after the request.
  served.Server().SetHostile(emtest::Hostile(THostileMode::Stall, 1));
  const std::uint64_t start = clock.NowMs();
  const auto [kind, message] = Raised([&] { RequestManifest("127.0.0.1", served.Port(), "traditional"); });
  const std::uint64_t took = clock.NowMs() - start;
  EXPECT_EQ(kind, Kind::Network);
  // Either message is accepted, so the test does not depend on which time limit is noticed first.
  EXPECT_TRUE(message == "Update manifest request timed out" || message == "Network timeout") << message;
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 10000u + 40 * kWaitSlice);
}

// Member order matters: the clock must exist before the objects that refer to it, served and
// content before entry, and stage and entry before part, whose name is the entry's digest.
struct DownloadFixture : ::testing::Test {
  emtest::FastClock clock;
  emtest::ScopedNetClock useClock{clock};
  emtest::ServedFolder served{"download", &clock};
  emtest::fs::path stage = emtest::ScratchDir("stage");
  std::vector<std::uint8_t> content = emtest::RandomBytes(200000, 7);
  TEntry entry = served.AddFile("data/big.bin", content);
  emtest::fs::path part = stage / (entry.Digest + ".part");

  void Download() { DownloadFile("127.0.0.1", served.Port(), entry, {}, emtest::PathOf(part)); }
};

TEST_F(DownloadFixture, FreshDownloadReportsProgressAndVerifies) {
  std::vector<int> percents;
  std::int64_t lastHeld = 0;
  DownloadFile(
      "127.0.0.1", served.Port(), entry,
      [&](const std::string& path, int percent, std::int64_t held) {
        EXPECT_EQ(path, "data/big.bin");
        percents.push_back(percent);
        lastHeld = held;
      },
      emtest::PathOf(part));
  EXPECT_EQ(emtest::ReadBytes(part), content);
  // 200000 / 65536 is a little over 3, so a fourth, shorter chunk follows. After the first, 65536
  // * 100 / 200000 = 32.8, cut to 32.
  EXPECT_EQ(percents.size(), 4u);  // 200000 bytes in chunks of 65536
  EXPECT_EQ(percents.front(), 32);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(lastHeld, 200000);
  EXPECT_EQ(served.Server().Offsets(), (std::vector<std::int64_t>{0}));
}

TEST_F(DownloadFixture, PartFilesResumeOrStartOver) {
  struct Case {
    std::vector<std::uint8_t> heldBefore;
    std::vector<std::int64_t> offsets;  // requests the server sees
  };
  std::vector<std::uint8_t> longer = content;
  longer.push_back(1);
  std::vector<std::uint8_t> wrongFull = content;
  wrongFull[5] ^= 1;
  // A shorter part is taken as a prefix, so 400 held bytes lead to a request at offset 400. A part
  // longer than the entry cannot be a prefix, and one of full size with a wrong digest has nothing
  // left to fetch, so both start over at 0.
  const std::vector<Case> cases = {
      {std::vector<std::uint8_t>(content.begin(), content.begin() + 400), {400}},
      {longer, {0}},
      {wrongFull, {0}},
      {content, {}},  // complete and right: no connection at all
  };
  for (const Case& c : cases) {
    emtest::WriteBytes(part, c.heldBefore);
    // The server's log grows over the whole loop, so a case looks just at the requests added after
    // this point.
    const auto before = served.Server().Offsets().size();
    Download();
    const auto offsets = served.Server().Offsets();
    EXPECT_EQ(std::vector<std::int64_t>(offsets.begin() + static_cast<std::ptrdiff_t>(before), offsets.end()),
              c.offsets);
    EXPECT_EQ(emtest::ReadBytes(part), content);
  }
}

TEST_F(DownloadFixture, HostileTransfersFailWithTheirMessages) {
  struct Case {
    THostileMode mode;
    Kind kind;
    std::string message;
    bool partLeft;  // a part file remains for the next attempt
  };
  // No part file is left where the transfer failed before its first data, nor after a checksum
  // mismatch, since bad bytes must not be resumed. A connection that breaks midway leaves its
  // bytes for the next attempt.
  const std::vector<Case> cases = {
      {THostileMode::LongerLength, Kind::General, "Invalid download length", false},
      {THostileMode::CorruptByte, Kind::General, "Downloaded file checksum mismatch", false},
      {THostileMode::ShortBody, Kind::Network, "Connection closed before completion", true},
      {THostileMode::Reset, Kind::Network, "Connection closed before completion", true},
      {THostileMode::Stall, Kind::Network, "Network timeout", false},
  };
  for (const Case& c : cases) {
    emtest::fs::remove(part);
    served.Server().SetHostile(emtest::Hostile(c.mode, 1));
    EXPECT_EQ(Raised([&] { Download(); }), std::make_pair(c.kind, c.message)) << static_cast<int>(c.mode);
    EXPECT_EQ(exists(part), c.partLeft) << static_cast<int>(c.mode);
    if (c.partLeft) {
      EXPECT_LT(emtest::fs::file_size(part), content.size());
      Download();  // the next attempt resumes and completes
      EXPECT_EQ(emtest::ReadBytes(part), content);
      // An offset above 0 shows that the kept bytes were used and not fetched again.
      EXPECT_GT(served.Server().Offsets().back(), 0);
    }
  }
}

// The part file is written beside the receiving (on another thread for a large file): a
// failed write still stops the transfer with its message, the chunks written before it stay,
// and the next attempt resumes after them.
std::atomic<int> gWrites{0};
// Number of the write that fails, counted from 1. It is global because the hook lambda captures
// nothing, and atomic because writes may run on another thread.
std::atomic<int> gFailAt{0};

TEST_F(DownloadFixture, FailedWriteStopsTheTransferAndKeepsWhatWasWritten) {
  const TEntry small = served.AddFile("small.bin", emtest::RandomBytes(5000, 8));
  const TEntry large = served.AddFile("large.bin", emtest::RandomBytes(5 * kDownloadBlockSize + 100, 9));
  struct Case {
    const TEntry* target;
    int failAt;           // the write that fails
    std::uintmax_t kept;  // bytes left in the part file
  };
  // Kept bytes are the whole blocks before the failure: failing at write 3 leaves 2 blocks. The
  // large file has 5 blocks and 100 bytes, so write 6 is its short last one.
  const std::vector<Case> cases = {{&small, 1, 0},
                                   {&entry, 1, 0},
                                   {&large, 1, 0},
                                   {&large, 3, 2 * kDownloadBlockSize},
                                   {&large, 6, 5 * kDownloadBlockSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target->Path + " write " + std::to_string(c.failAt));
    const auto path = stage / (c.target->Digest + ".part");
    emtest::fs::remove(path);
    gWrites = 0;
    gFailAt = c.failAt;
    // Equality makes exactly one write fail, since the counter moves past gFailAt afterwards.
    SetFaultHooks({nullptr, [] { return ++gWrites == gFailAt; }});
    const auto raised =
        Raised([&] { DownloadFile("127.0.0.1", served.Port(), *c.target, {}, emtest::PathOf(path)); });
    SetFaultHooks({});
    EXPECT_EQ(raised, std::make_pair(Kind::General, std::string("Download write failed")));
    // The file exists even when its first write failed, then with 0 bytes.
    ASSERT_TRUE(exists(path));
    EXPECT_EQ(emtest::fs::file_size(path), c.kept);
    DownloadFile("127.0.0.1", served.Port(), *c.target, {}, emtest::PathOf(path));
    EXPECT_EQ(served.Server().Offsets().back(), static_cast<std::int64_t>(c.kept));
    EXPECT_EQ(static_cast<std::int64_t>(emtest::fs::file_size(path)), c.target->Size);
  }
}

TEST_F(DownloadFixture, BadPrefixShowsOnlyAtTheEndAndIsDropped) {
  // The digest covers the whole file, so a bad byte in the held 70000 goes unnoticed until the
  // other 130000 have arrived. The part must then be deleted, or each retry would resume from the
  // same bad prefix and fail again.
  std::vector<std::uint8_t> prefix(content.begin(), content.begin() + 70000);
  prefix[123] ^= 0xFF;
  emtest::WriteBytes(part, prefix);
  EXPECT_EQ(Raised([&] { Download(); }),
            std::make_pair(Kind::General, std::string("Downloaded file checksum mismatch")));
  EXPECT_EQ(served.Server().Offsets(), (std::vector<std::int64_t>{70000}));
  EXPECT_FALSE(exists(part));
  Download();  // the next attempt starts from nothing
  EXPECT_EQ(served.Server().Offsets().back(), 0);
  EXPECT_EQ(emtest::ReadBytes(part), content);
}

TEST_F(DownloadFixture, UnknownContentIsUnavailable) {
  TEntry missing = entry;
  // The path is still a published one. The request carries just the digest, so a well-formed but
  // unknown digest is enough to be refused.
  missing.Digest = std::string(64, 'a');
  EXPECT_EQ(Raised([&] {
              DownloadFile("127.0.0.1", served.Port(), missing, {}, emtest::PathOf(stage / "x.part"));
            }).second,
            "Update file unavailable");
}

// Only a transfer that got its answer counts as started: not one refused, stalled or not needed.
TEST_F(DownloadFixture, TransfersStartedCountsTransfersUnderWay) {
  TEntry missing = entry;
  missing.Digest = std::string(64, 'b');
  // The rows run in order and share one part file: "already held" relies on the complete file left
  // by "fresh", and "stalled" removes the file so that a transfer is needed.
  const struct {
    const char* what;
    std::function<void()> run;
    std::uint64_t started;
  } cases[] = {
      {"fresh", [&] { Download(); }, 1},
      {"already held", [&] { Download(); }, 0},
      {"unavailable",
       [&] { Raised([&] { DownloadFile("127.0.0.1", served.Port(), missing, {}, emtest::PathOf(part)); }); },
       0},
      {"stalled",
       [&] {
         emtest::fs::remove(part);
         served.Server().SetHostile(emtest::Hostile(THostileMode::Stall, 1));
         Raised([&] { Download(); });
       },
       0},
      {"after the stall", [&] { Download(); }, 1},
  };
  for (const auto& c : cases) {
    // The counter runs on across transfers, so the difference is what belongs to this row.
    const std::uint64_t before = TransfersStarted();
    c.run();
    EXPECT_EQ(TransfersStarted() - before, c.started) << c.what;
  }
  EXPECT_EQ(emtest::ReadBytes(part), content);
}

TEST_F(DownloadFixture, EmptyEntryLeavesAnEmptyPartFile) {
  const TEntry empty = served.AddFile("empty.txt", {});
  const auto emptyPart = stage / (empty.Digest + ".part");
  DownloadFile("127.0.0.1", served.Port(), empty, {}, emtest::PathOf(emptyPart));
  ASSERT_TRUE(exists(emptyPart));
  EXPECT_EQ(emtest::fs::file_size(emptyPart), 0u);
  // With size 0 there is nothing to request, yet the part file must exist for whoever picks it up
  // next.
  EXPECT_TRUE(served.Server().Offsets().empty());
}

TEST_F(DownloadFixture, CancelHookStopsAWaitWithinASlice) {
  served.Server().SetHostile(emtest::Hostile(THostileMode::Stall, 1));
  std::atomic<bool> cancel{false};
  std::pair<Kind, std::string> result;
  std::thread worker([&] {
    SetCancelHook([&] {
      if (cancel) throw EAbort("cancelled");
    });
    result = Raised([&] { Download(); });
    SetCancelHook({});
  });
  // The request is in: the client waits for an answer that never comes.
  EXPECT_TRUE(eontest::WaitUntil([&] { return served.Server().FileRequests() > 0; }));
  // Real time, not the fixture's fast clock, because the limit concerns how long a person waits
  // after cancelling.
  const std::uint64_t asked = plat::MonotonicMs();
  cancel = true;
  worker.join();
  EXPECT_EQ(result.first, Kind::Abort);
  EXPECT_LT(plat::MonotonicMs() - asked, 1000u);
}

}  // namespace
