/*
 * Answers update requests over blocking sockets, with one thread accepting and one more for each
 * connection. AcceptLoop hands a socket to Serve, which collects one request, replies with a
 * channel's envelope or with a file from an offset, and closes. The mutex guards the connection
 * list, the active count, the offsets and the hostile and pace settings. Hostile settings make
 * chosen replies stall, break off, misstate their length or carry a wrong byte; a pace puts waits
 * between the parts of a reply.
 */
#include "tools/patchserver/PatchServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/ByteIo.h"
#include "platform/Crypto.h"

namespace tools {
namespace {

constexpr int kRequestBudgetMs = 10000;
constexpr int kSendBudgetMs = 60000;
constexpr std::size_t kChunk = 65536;
constexpr std::size_t kBulkChunk = 1 << 20;
constexpr std::uint32_t kHugeEnvelope = 8390657;

bool SendBytes(plat::BlockingSocket& s, const std::vector<std::uint8_t>& bytes) {
  return plat::SendAllWithin(s, bytes, kSendBudgetMs);
}

std::vector<std::uint8_t> Status(std::uint8_t status) { return {status}; }

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Opening at the end makes the position the size. A file that cannot be opened gives -1, which
// ServeFile answers with status 1.
std::int64_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return -1;
  return static_cast<std::int64_t>(in.tellg());
}

}  // namespace

TPatchServer::TPatchServer(TPatchServerOptions options) : options_(std::move(options)) {}

TPatchServer::~TPatchServer() { Stop(); }

bool TPatchServer::Start() {
  if (!listener_.Listen(options_.host, options_.port)) return false;
  // Cleared before the thread starts; after an earlier Stop the accept loop would otherwise end at
  // once.
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void TPatchServer::Stop() {
  stopping_ = true;
  wake_.notify_all();
  // The accept thread is joined first, so no connection can be added once the list is taken.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::list<std::unique_ptr<TConnection>> rest;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    rest.swap(connections_);
  }
  // Joined without the mutex, because Serve locks it before it ends and would otherwise wait for
  // this thread forever.
  for (auto& c : rest) c->thread.join();
  listener_.Close();
}

void TPatchServer::SetHostile(const THostile& hostile) {
  std::lock_guard<std::mutex> guard(mutex_);
  hostile_ = hostile;
}

std::vector<std::int64_t> TPatchServer::Offsets() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return offsets_;
}

void TPatchServer::SetPace(const TPace& pace) {
  std::lock_guard<std::mutex> guard(mutex_);
  pace_ = pace;
}

TPace TPatchServer::Pace() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return pace_;
}

THostile TPatchServer::TakeHostile(const TPatchRequest& request) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Copied before the count goes down, so the last counted request still gets its mode although
  // hostile_ is then switched off.
  const THostile taken = hostile_;
  const THostileMode mode = hostile_.mode;
  if (mode == THostileMode::None || hostile_.requests == 0) return THostile{};
  const bool isFile = request.kind == 2;
  // A stall hits either kind; a huge envelope only manifests; the others only files.
  const bool applies = mode == THostileMode::Stall || (mode == THostileMode::HugeEnvelope) != isFile;
  if (!applies) return THostile{};
  // Tested before the count, so requests for other files do not use it up.
  if (isFile && !hostile_.digest.empty() && hostile_.digest != plat::Crypto::HexLower(request.digest)) {
    return THostile{};
  }
  if (hostile_.requests > 0 && --hostile_.requests == 0) hostile_.mode = THostileMode::None;
  return taken;
}

// The caller holds the mutex. Joining under it cannot block for long, since done is set after
// Serve has returned and the thread no longer needs the lock.
void TPatchServer::ReapFinished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns false once the server is stopping, and callers then give up the reply. It locks the
// mutex itself, so it must be called without it. The clock is read again after each short wait,
// because wait_for follows real time and a clock from the options may not.
bool TPatchServer::PauseFor(std::int64_t ms) {
  if (ms <= 0) return !stopping_;
  const plat::SystemClock system;
  const plat::Clock& clock = options_.clock ? *options_.clock : system;
  const std::uint64_t end = clock.NowMs() + static_cast<std::uint64_t>(ms);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_ && clock.NowMs() < end) wake_.wait_for(lock, std::chrono::milliseconds(1));
  return !stopping_;
}

void TPatchServer::AcceptLoop() {
  while (!stopping_) {
    // The limited wait brings the loop back to look at stopping_ when nobody connects.
    plat::BlockingSocket socket = listener_.Accept(50);
    if (!socket.Valid()) continue;
    std::lock_guard<std::mutex> guard(mutex_);
    ReapFinished();
    if (active_ >= options_.maxConnections) continue;  // refused by closing
    ++active_;
    maxConcurrent_ = std::max(maxConcurrent_.load(), active_);
    auto connection = std::make_unique<TConnection>();
    // The list owns the connection through a pointer, so this address stays valid when ownership
    // moves there. An entry is erased only after its thread is joined.
    TConnection* c = connection.get();
    c->thread = std::thread([this, c, s = std::move(socket)]() mutable {
      Serve(std::move(s));
      c->done = true;
    });
    connections_.push_back(std::move(connection));
  }
}

void TPatchServer::Serve(plat::BlockingSocket socket) {
  std::vector<std::uint8_t> bytes;
  TPatchRequest request;
  std::size_t needed = 0;
  TParseState state;
  // Reads no further than the parser asks: 9 bytes first, then up to 49 for a file request. A
  // failed read leaves the state at NeedMore, so the socket is closed without a reply.
  while ((state = ParsePatchRequest(bytes, request, needed)) == TParseState::NeedMore) {
    const std::size_t have = bytes.size();
    bytes.resize(needed);
    if (!plat::ReceiveExactWithin(socket, std::span(bytes).subspan(have), kRequestBudgetMs)) break;
  }
  if (state == TParseState::Complete) {
    if (request.kind == 1) {
      ++manifestRequests_;
      // A channel that is not served gets no status byte, only the close, and does not use up a
      // hostile request.
      if (IsServedChannel(request.channel)) ServeManifest(socket, request.channel, TakeHostile(request));
    } else {
      {
        // The lock ends with this block, because TakeHostile below takes the same mutex.
        std::lock_guard<std::mutex> guard(mutex_);
        offsets_.push_back(request.offset);
      }
      ++fileRequests_;
      ServeFile(socket, request, TakeHostile(request));
    }
  }
  socket.Close();
  std::lock_guard<std::mutex> guard(mutex_);
  // Given back after the socket is closed, so maxConnections also limits the sockets being served.
  --active_;
}

void TPatchServer::ServeManifest(plat::BlockingSocket& socket, const std::string& channel,
                                 const THostile& hostile) {
  const THostileMode mode = hostile.mode;
  if (mode == THostileMode::Stall) {
    // In effect a wait until Stop; a quarter of the range leaves room to add the clock's reading.
    PauseFor(INT64_MAX / 4);
    return;
  }
  std::vector<std::uint8_t> reply;
  plat::ByteWriter w(reply);
  if (mode == THostileMode::HugeEnvelope) {
    w.U8(0);
    // Announces a length that no body follows.
    w.U32(kHugeEnvelope);
    SendBytes(socket, reply);
    return;
  }
  if (!PauseFor(Pace().headerMs)) return;
  std::vector<std::uint8_t> envelope;
  // The channel becomes part of the path, so Serve checks it with IsServedChannel first. A missing
  // envelope and an empty one both give status 1.
  if (!ReadFile(options_.root + "/" + channel + ".eup", envelope) || envelope.empty()) {
    SendBytes(socket, Status(1));
    return;
  }
  w.U8(0);
  w.U32(static_cast<std::uint32_t>(envelope.size()));
  w.Bytes(envelope.data(), envelope.size());
  SendBytes(socket, reply);
}

void TPatchServer::ServeFile(plat::BlockingSocket& socket, const TPatchRequest& request,
                             const THostile& hostile) {
  const THostileMode mode = hostile.mode;
  if (mode == THostileMode::Stall) {
    PauseFor(INT64_MAX / 4);
    return;
  }
  const TPace pace = Pace();
  const std::string path = options_.root + "/files/" + plat::Crypto::HexLower(request.digest);
  const std::int64_t size = FileSize(path);
  if (!PauseFor(pace.headerMs)) return;
  // An offset equal to the size is accepted and gives a reply of length 0.
  if (size < 0 || request.offset < 0 || request.offset > size) {
    SendBytes(socket, Status(1));
    return;
  }
  // For a file of 100 bytes and an offset of 40 this is 60, or 61 when the length is to be too
  // long.
  const std::int64_t length = size - request.offset + (mode == THostileMode::LongerLength ? 1 : 0);
  std::vector<std::uint8_t> head = Status(0);
  std::vector<std::uint8_t> header;
  plat::ByteWriter(header).I64(length);
  if (pace.headerMs > 0 || pace.chunkMs > 0) {  // a paced reply keeps every part on its own
    if (!SendBytes(socket, head)) return;
    if (!PauseFor(pace.headerMs)) return;
    if (!SendBytes(socket, header)) return;
    head.clear();
  } else {
    head.insert(head.end(), header.begin(), header.end());  // leaves with the first chunk
  }
  SendBody(socket, path, request.offset, size - request.offset, mode, pace.chunkMs, head);
}

bool TPatchServer::SendBody(plat::BlockingSocket& socket, const std::string& path, std::int64_t offset,
                            std::int64_t length, THostileMode mode, std::int64_t chunkPauseMs,
                            const std::vector<std::uint8_t>& head) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(offset);
  const std::int64_t half = length / 2;
  // Breaking off happens at half of what was asked for: of 60 bytes, 30 are sent.
  const std::int64_t stopAt =
      (mode == THostileMode::ShortBody || mode == THostileMode::Reset) ? half : length;
  // Paced bodies keep the client's chunk size, so every pause falls between two of its reads.
  const std::size_t step = chunkPauseMs > 0 ? kChunk : kBulkChunk;
  // The head (status and length, when not paced) leaves with the first chunk.
  std::size_t lead = head.size();
  // Sized for what is sent: a small file should not cost a megabyte of zeroed buffer.
  std::vector<std::uint8_t> chunk(lead + static_cast<std::size_t>(std::min<std::int64_t>(stopAt, step)));
  std::copy(head.begin(), head.end(), chunk.begin());
  std::int64_t sent = 0;
  while (sent < stopAt && in) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(stopAt - sent, step));
    in.read(reinterpret_cast<char*>(chunk.data() + lead), static_cast<std::streamsize>(n));
    // A file that has become shorter since its size was taken ends the reply here.
    if (static_cast<std::size_t>(in.gcount()) != n) return false;
    // Finds the one chunk that holds the middle byte, counted from the request's offset and not
    // from the start of the file.
    if (mode == THostileMode::CorruptByte && sent <= half && half < sent + static_cast<std::int64_t>(n)) {
      chunk[lead + static_cast<std::size_t>(half - sent)] ^= 0x5A;
    }
    if (!PauseFor(chunkPauseMs)) return false;
    if (!plat::SendAllWithin(socket, std::span(chunk.data(), lead + n), kSendBudgetMs)) return false;
    // Later chunks go out without the head, so they are read to the front of the buffer.
    lead = 0;
    sent += static_cast<std::int64_t>(n);
  }
  // The head is still unsent when the loop had nothing to send, as for an offset at the end of the
  // file.
  if (lead > 0 && !plat::SendAllWithin(socket, std::span(chunk.data(), lead), kSendBudgetMs)) return false;
  // This byte fills the one that ServeFile added to the length.
  if (mode == THostileMode::LongerLength) return SendBytes(socket, {0});
  if (mode == THostileMode::Reset) socket.Abort();
  return true;
}

}  // namespace tools
