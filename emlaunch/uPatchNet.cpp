/*
 * Fetches the signed manifest and the files it lists from the update server over a TCP socket.
 * Each request opens its own connection, sends a small binary message and reads a status, a length
 * and the bytes. Waiting is cut into slices that call the thread's cancel hook and measure a
 * budget by NetNowMs, so a silent server cannot hold the caller for ever. File bytes go through a
 * hasher into a part file, which a later attempt resumes from its length. Network trouble raises
 * EPatchNetwork, while bad input, a malformed reply or a failed write raises EPatchError.
 */
#include "emlaunch/uPatchNet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "emlaunch/uPatchCrypto.h"
#include "emlaunch/uPatchErrors.h"
#include "emlaunch/uPatchManifest.h"
#include "emlaunch/uPatchNetHash.h"
#include "platform/ByteIo.h"
#include "platform/ResolveWait.h"

namespace emlaunch {
namespace {

// One hook per thread: a hook set on one thread is not called for transfers running on another.
thread_local TCancelHook tCancelHook;
// Null means the system's monotonic clock. The pointer is not owned, so a clock set here must
// outlive every call that reads it.
std::atomic<const plat::Clock*> gNetClock{nullptr};
std::atomic<std::uint64_t> gNetSpeed{1};
std::mutex gLookupLock;
plat::ResolveWait::Lookup gLookup;  // empty: the system's resolver
std::atomic<std::uint64_t> gTransfersStarted{0};

plat::ResolveWait::Lookup HostLookup() {
  const std::lock_guard<std::mutex> g(gLookupLock);
  return gLookup;
}

[[noreturn]] void Network(const char* message) { throw EPatchNetwork(message); }
[[noreturn]] void General(const char* message) { throw EPatchError(message); }

bool HostCharOk(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::uint8_t ReadStatus(TResponseSource& source, std::int64_t budgetMs) {
  std::uint8_t raw[1];
  source.Read(raw, budgetMs);
  plat::ByteReader r(raw, sizeof raw);
  std::uint8_t status = 0;
  r.U8(status);
  return status;
}

std::int64_t HeldBytes(const TPath& partPath, const TEntry& entry) {
  if (!FileExists(partPath)) return 0;
  const std::int64_t held = static_cast<std::int64_t>(plat::Fs::Status(NativePath(partPath), Disk()).size);
  // A part that is too long, or full length with the wrong digest, is dropped and the download
  // starts at 0. A shorter one cannot be judged yet: with an entry of 100 bytes, 60 held bytes are
  // kept and checked later as part of the whole digest.
  if (held > entry.Size || (held == entry.Size && Sha256FileHex(partPath) != entry.Digest)) {
    DeleteIfFile(partPath);
    return 0;
  }
  return held;
}

// Bytes already queued, or room already free, are used without a wait; the hook and the
// budget still see every turn, so a cancel or a trickling peer is noticed as before.
void BeginTurn(plat::BlockingSocket& socket, bool forWriting, bool mustWait, std::int64_t start,
               std::int64_t budgetMs) {
  if (mustWait) {
    WaitSocket(socket, forWriting, start, budgetMs);
    return;
  }
  if (tCancelHook) tCancelHook();
  if (NetNowMs() - start >= budgetMs) Network("Network timeout");
}

// The part file's first bytes, kept from an earlier attempt.
void HashPrefix(const TPath& partPath, std::int64_t held, TChunkHasher& hasher) {
  if (held == 0) return;
  TWFile file = TWFile::OpenRead(partPath);
  for (std::int64_t left = held; left > 0;) {
    const std::span<std::uint8_t> block = hasher.Acquire();
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, block.size()));
    const std::size_t got = file.Read(block.first(want));
    hasher.Submit(block.first(got), false);
    if (got == 0) break;  // shorter than measured: the digest will not match
    left -= static_cast<std::int64_t>(got);
  }
}

constexpr std::size_t kWritebackBytes = 4 << 20;

int FilePercent(std::int64_t held, std::int64_t size) {
  // Multiplying first keeps the fraction, as 1 of 3 bytes gives 33 and not 0. An empty file counts
  // as done instead of dividing by zero.
  return size > 0 ? static_cast<int>(held * 100 / size) : 100;
}

}  // namespace

void SetCancelHook(TCancelHook hook) { tCancelHook = std::move(hook); }
const TCancelHook& CancelHook() { return tCancelHook; }

void SetNetworkClock(const plat::Clock* clock, std::uint64_t speed) {
  // The speed is kept at 1 or more, because the waits divide by it.
  gNetSpeed.store(clock && speed > 0 ? speed : 1);
  gNetClock.store(clock);
}

std::int64_t NetNowMs() {
  const plat::Clock* clock = gNetClock.load();
  return static_cast<std::int64_t>(clock ? clock->NowMs() : plat::MonotonicMs());
}

void SetHostLookup(plat::ResolveWait::Lookup lookup) {
  const std::lock_guard<std::mutex> g(gLookupLock);
  gLookup = std::move(lookup);
}

// A name lookup waits like every other network step: in slices, with the cancel hook called
// between them, and within a budget of its own.
std::uint32_t ResolveEndpoint(const std::string& host) {
  std::uint32_t address = 0;
  if (plat::IsDottedIpv4(host, address)) return address;
  plat::ResolveWait lookup(host, HostLookup());
  const std::int64_t start = NetNowMs();
  for (;;) {
    if (tCancelHook) tCancelHook();
    const std::int64_t elapsed = NetNowMs() - start;
    if (elapsed >= kResolveBudget) Network("Update server DNS failed");
    const std::int64_t slice = std::min(kWaitSlice, kResolveBudget - elapsed);
    const auto speed = static_cast<std::int64_t>(gNetSpeed.load());
    // The budget is counted on the network clock but the wait runs in real time, hence the
    // division by the speed. At speed 100 a slice of 50 ms would become 0, so it is raised to 1.
    switch (lookup.Wait(static_cast<int>(std::max<std::int64_t>(1, slice / speed)), address)) {
      case plat::ResolveWait::State::Resolved:
        return address;
      case plat::ResolveWait::State::Failed:
        Network("Update server DNS failed");
      case plat::ResolveWait::State::Working:
        break;
    }
  }
}

plat::BlockingSocket ConnectEndpoint(const std::string& host, int port) {
  if (host.empty() || host.size() > 253 || port < 1 || port > 65535) General("Invalid update endpoint");
  if (!std::all_of(host.begin(), host.end(), HostCharOk)) General("Invalid hostname");
  const std::uint32_t address = ResolveEndpoint(host);
  plat::BlockingSocket socket;
  bool modeFailed = false;
  if (!socket.Create(modeFailed)) Network(modeFailed ? "Cannot set socket mode" : "Cannot create socket");
  const plat::SocketResult r = socket.StartConnect(address, static_cast<std::uint16_t>(port));
  if (r == plat::SocketResult::Failed) Network("Update server connection failed");
  if (r == plat::SocketResult::WouldBlock) WaitSocket(socket, true, NetNowMs(), kConnectBudget);
  int error = 0;
  // A socket also becomes writable when its connect has failed, so the pending error has to tell
  // the two apart.
  if (!socket.PendingError(error)) Network("Socket status error");
  if (error != 0) Network("Update server connection failed");
  return socket;
}

void CloseSocket(plat::BlockingSocket& socket) { socket.Close(); }

void WaitSocket(plat::BlockingSocket& socket, bool forWriting, std::int64_t start, std::int64_t budgetMs) {
  for (;;) {
    // No result is taken from the hook, so it stops the wait by throwing. It runs before the
    // budget test, so a cancel wins over a timeout.
    if (tCancelHook) tCancelHook();
    const std::int64_t elapsed = NetNowMs() - start;
    if (elapsed >= budgetMs) Network("Network timeout");
    const std::int64_t slice = std::min(kWaitSlice, budgetMs - elapsed);
    const auto speed = static_cast<std::int64_t>(gNetSpeed.load());
    switch (socket.Wait(forWriting, static_cast<int>(std::max<std::int64_t>(1, slice / speed)))) {
      case plat::SocketWait::Ready:
        return;
      case plat::SocketWait::Idle:
        break;
      case plat::SocketWait::WaitFailed:
        Network("Socket select error");
      case plat::SocketWait::Exceptional:
        Network("Socket error");
    }
  }
}

void ReceiveExact(plat::BlockingSocket& socket, std::span<std::uint8_t> into, std::int64_t budgetMs) {
  if (into.size() > kMaxReceive) General("Receive size invalid");
  const std::int64_t start = NetNowMs();
  // The first turn tries the socket without waiting; a wait follows only after a receive that
  // would have blocked. The budget covers the whole buffer, however many pieces it arrives in.
  bool waited = false;
  while (!into.empty()) {
    BeginTurn(socket, false, waited, start, budgetMs);
    std::size_t got = 0;
    const plat::SocketResult r = socket.Receive(into, got);
    waited = r == plat::SocketResult::WouldBlock;
    if (waited) continue;
    if (r != plat::SocketResult::Ok) Network("Connection closed before completion");
    into = into.subspan(got);
  }
}

std::vector<std::uint8_t> ReceiveExact(plat::BlockingSocket& socket, std::int64_t n, std::int64_t budgetMs) {
  if (n < 0 || n > kMaxReceive) General("Receive size invalid");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
  ReceiveExact(socket, bytes, budgetMs);
  return bytes;
}

void SendAll(plat::BlockingSocket& socket, std::span<const std::uint8_t> bytes, std::int64_t budgetMs) {
  const std::int64_t start = NetNowMs();
  bool waited = false;
  while (!bytes.empty()) {
    BeginTurn(socket, true, waited, start, budgetMs);
    std::size_t sent = 0;
    const plat::SocketResult r = socket.Send(bytes, sent);
    waited = r == plat::SocketResult::WouldBlock;
    if (waited) continue;
    if (r != plat::SocketResult::Ok) Network("Connection closed while sending");
    bytes = bytes.subspan(sent);
  }
}

// Eight bytes of magic, one of request kind, a two-byte length and the name: "traditional" has 11
// letters and makes 22 bytes.
std::vector<std::uint8_t> EncodeManifestRequest(const std::string& channel) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(kPatchMagic, 8);
  w.U8(kRequestManifest);
  w.U16(static_cast<std::uint16_t>(channel.size()));
  w.Bytes(channel.data(), channel.size());
  return out;
}

// The digest goes without a length, so it has to be exactly 32 bytes, which makes 41 in all.
// DownloadFile sends the offset right after it.
std::vector<std::uint8_t> EncodeFileRequest(std::span<const std::uint8_t> digest32) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(kPatchMagic, 8);
  w.U8(kRequestFile);
  w.Bytes(digest32.data(), digest32.size());
  return out;
}

std::vector<std::uint8_t> EncodeOffset(std::int64_t offset) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter(out).I64(offset);
  return out;
}

std::vector<std::uint8_t> ReadManifestResponse(TResponseSource& source, std::int64_t start) {
  // Every read shares one budget counted from the request.
  const auto left = [start] {
    const std::int64_t used = NetNowMs() - start;
    if (used >= kManifestBudget) Network("Update manifest request timed out");
    return kManifestBudget - used;
  };
  const std::uint8_t status = ReadStatus(source, left());
  if (status == 1) throw EPatchNoManifest("No update published for this channel");
  if (status != 0) General("Invalid update server response");
  std::uint8_t raw[4];
  source.Read(raw, left());
  plat::ByteReader r(raw, sizeof raw);
  std::uint32_t length = 0;
  r.U32(length);
  if (length < 1 || length > kMaxReceive) General("Invalid manifest response");
  std::vector<std::uint8_t> envelope(length);
  source.Read(envelope, left());
  return envelope;
}

void ReadFileResponseHeader(TResponseSource& source, std::int64_t expectedLength) {
  if (ReadStatus(source, kFileHeaderBudget) != 0) General("Update file unavailable");
  std::uint8_t raw[8];
  source.Read(raw, kFileHeaderBudget);
  plat::ByteReader r(raw, sizeof raw);
  std::int64_t length = 0;
  r.I64(length);
  // The server has to report what is left to send, not the file size: for 1000 bytes with 400 held
  // it must say 600.
  if (length != expectedLength) General("Invalid download length");
}

std::vector<std::uint8_t> RequestManifest(const std::string& host, int port, const std::string& channel) {
  ValidateChannel(channel);
  plat::BlockingSocket socket = ConnectEndpoint(host, port);  // closed on every path
  // Taken after the connect, which has budgets of its own, and before the send, whose time counts
  // against the response.
  const std::int64_t start = NetNowMs();
  SendAll(socket, EncodeManifestRequest(channel), kManifestBudget);
  TSocketSource source(socket);
  return ReadManifestResponse(source, start);
}

void DownloadFile(const std::string& host, int port, const TEntry& entry, const TFileProgress& progress,
                  const TPath& partPath, bool flushNow) {
  // Comes first, so that a linked path is refused before the part file is read, deleted or
  // written.
  RejectLinked(partPath);
  std::int64_t held = HeldBytes(partPath, entry);
  if (held == entry.Size) {
    // An empty entry still gets its (empty) part file: the install reads every entry from one.
    if (entry.Size == 0 && !FileExists(partPath)) WriteNewFile(partPath, {});
    return;
  }
  // The digest is taken as the bytes reach the part file: the same bytes a re-read would see.
  std::string digestHex;
  {
    plat::BlockingSocket socket = ConnectEndpoint(host, port);
    const auto digest = Sha256FromHex(entry.Digest);
    SendAll(socket, EncodeFileRequest(digest), kFileRequestBudget);
    SendAll(socket, EncodeOffset(held), kOffsetBudget);
    TSocketSource source(socket);
    ReadFileResponseHeader(source, entry.Size - held);

    // The header has been accepted by now, so a refused request neither creates nor alters the
    // part file.
    ForceDirs(ParentDir(partPath));
    TWFile file = TWFile::OpenWrite(partPath);
    try {
      file.Seek(held, 0);
    } catch (const std::exception&) {
      General("Download seek failed");
    }
    gTransfersStarted.fetch_add(1);
    // The device starts on each few megabytes as they are written, so the flush at the end
    // waits for little more than the last of them.
    std::size_t unstarted = 0;
    // Captures file and unstarted by reference, so both must outlive the pipeline; the inner block
    // below sees to that.
    const auto write = [&file, &unstarted](std::span<const std::uint8_t> bytes) {
      try {
        file.Write(bytes);
      } catch (const std::exception&) {
        General("Download write failed");
      }
      unstarted += bytes.size();
      if (unstarted >= kWritebackBytes) {
        file.StartWriteback();
        unstarted = 0;
      }
    };
    {
      const auto blockSize =
          static_cast<std::size_t>(std::clamp<std::int64_t>(entry.Size, 1, kDownloadBlockSize));
      TChunkHasher pipeline(blockSize, entry.Size > static_cast<std::int64_t>(kChunkSize), write);
      // The held bytes must enter the digest before any received ones, because SHA-256 depends on
      // their order. The body budget starts after this, so hashing a long prefix uses none of it.
      HashPrefix(partPath, held, pipeline);
      const std::int64_t bodyStart = NetNowMs();
      while (held < entry.Size) {
        const std::span<std::uint8_t> block = pipeline.Acquire();
        std::size_t filled = 0;
        try {
          while (held < entry.Size && filled < block.size()) {
            // Each chunk has a budget too, but a peer that just meets it every time could go on
            // for very long; this bounds the whole body.
            if (NetNowMs() - bodyStart >= kBodyBudget) General("Download duration exceeded");
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::int64_t>(entry.Size - held, kChunkSize));
            // The chunk fits in the block only while the block size is a whole multiple of
            // kChunkSize or covers the entire entry.
            ReceiveExact(socket, block.subspan(filled, n), kChunkBudget);
            // Counted only after the whole chunk has arrived, so a chunk cut off half way is not
            // submitted and is asked for again.
            filled += n;
            held += static_cast<std::int64_t>(n);
            if (progress) progress(entry.Path, FilePercent(held, entry.Size), held);
          }
        } catch (...) {
          pipeline.Submit(block.first(filled));  // what arrived is kept for the next attempt
          throw;
        }
        pipeline.Submit(block.first(filled));
      }
      digestHex = pipeline.FinishHex();
    }
    // The pipeline is gone by now, so no write can follow the flush. Without flushNow the caller
    // has to flush the file, as FlushFiles does, before counting on it after a crash.
    if (flushNow) {
      file.Flush();
    } else {
      file.StartWriteback();  // the device works on it while the next files arrive
    }
  }
  // The file and the socket are closed by now. Deleting the part makes the next attempt start from
  // 0 instead of resuming on wrong bytes.
  if (digestHex != entry.Digest) {
    DeleteIfFile(partPath);
    General("Downloaded file checksum mismatch");
  }
}

std::uint64_t TransfersStarted() { return gTransfersStarted.load(); }

}  // namespace emlaunch
