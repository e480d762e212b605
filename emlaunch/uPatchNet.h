// Client of the update server (E1PTCH03): one request per connection, every wait bounded by
// a budget and interruptible through the calling thread's cancel hook.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "emlaunch/uPatchFiles.h"
#include "platform/BlockingTcp.h"
#include "platform/Clock.h"
#include "platform/ResolveWait.h"

namespace emlaunch {

struct TEntry;

inline constexpr char kPatchMagic[] = "E1PTCH03";
inline constexpr std::uint8_t kRequestManifest = 1;
inline constexpr std::uint8_t kRequestFile = 2;
inline constexpr int kUpdatePort = 3050;
inline constexpr std::uint32_t kMaxReceive = 8390656;
inline constexpr std::size_t kChunkSize = 65536;
// Chunks are received into blocks of several, each written and hashed as one.
inline constexpr std::int64_t kDownloadBlockSize = 4 * kChunkSize;

// Budgets in milliseconds.
inline constexpr std::int64_t kConnectBudget = 5000;
inline constexpr std::int64_t kResolveBudget = 5000;  // the host name lookup, before the connect
inline constexpr std::int64_t kManifestBudget = 10000;
inline constexpr std::int64_t kFileRequestBudget = 10000;
inline constexpr std::int64_t kOffsetBudget = 15000;
inline constexpr std::int64_t kFileHeaderBudget = 10000;
inline constexpr std::int64_t kChunkBudget = 15000;
inline constexpr std::int64_t kBodyBudget = 1800000;
inline constexpr std::int64_t kWaitSlice = 200;

// The calling thread's cancel hook: called by every network wait; it cancels by throwing EAbort.
using TCancelHook = std::function<void()>;
void SetCancelHook(TCancelHook hook);  // an empty hook clears it
const TCancelHook& CancelHook();

// The clock of every budget; tests install a faster one. nullptr: the system clock. `speed`
// says how many of its milliseconds pass in one real millisecond, so that the wait slices
// stay 200 ms of that clock. The clock must outlive every call made while it is installed.
void SetNetworkClock(const plat::Clock* clock, std::uint64_t speed = 1);
std::int64_t NetNowMs();

// The lookup of host names; tests install a stand-in. Empty: the system's resolver.
void SetHostLookup(plat::ResolveWait::Lookup lookup);
// A dotted address as it is, else the first IPv4 address of the name, within kResolveBudget
// and the cancel hook: "Update server DNS failed" when it fails or takes too long.
std::uint32_t ResolveEndpoint(const std::string& host);
plat::BlockingSocket ConnectEndpoint(const std::string& host, int port);
void CloseSocket(plat::BlockingSocket& socket);
void WaitSocket(plat::BlockingSocket& socket, bool forWriting, std::int64_t start, std::int64_t budgetMs);
void ReceiveExact(plat::BlockingSocket& socket, std::span<std::uint8_t> into, std::int64_t budgetMs);
std::vector<std::uint8_t> ReceiveExact(plat::BlockingSocket& socket, std::int64_t n, std::int64_t budgetMs);
void SendAll(plat::BlockingSocket& socket, std::span<const std::uint8_t> bytes, std::int64_t budgetMs);

// Where response bytes come from; the socket in a run, memory in the parser's fuzz target.
class TResponseSource {
 public:
  virtual ~TResponseSource() = default;
  virtual void Read(std::span<std::uint8_t> into, std::int64_t budgetMs) = 0;
};

class TSocketSource final : public TResponseSource {
 public:
  explicit TSocketSource(plat::BlockingSocket& socket) : socket_(socket) {}
  void Read(std::span<std::uint8_t> into, std::int64_t budgetMs) override {
    ReceiveExact(socket_, into, budgetMs);
  }

 private:
  plat::BlockingSocket& socket_;
};

std::vector<std::uint8_t> EncodeManifestRequest(const std::string& channel);
std::vector<std::uint8_t> EncodeFileRequest(std::span<const std::uint8_t> digest32);
std::vector<std::uint8_t> EncodeOffset(std::int64_t offset);

// The manifest response: status, envelope length and envelope, all read within the budget
// counted from `start`.
std::vector<std::uint8_t> ReadManifestResponse(TResponseSource& source, std::int64_t start);
// The file response header; the announced length must equal `expectedLength`.
void ReadFileResponseHeader(TResponseSource& source, std::int64_t expectedLength);

std::vector<std::uint8_t> RequestManifest(const std::string& host, int port, const std::string& channel);

// Progress of one file: entry path, percent of this file, bytes of it held so far.
using TFileProgress = std::function<void(const std::string& path, int percent, std::int64_t held)>;
// Brings the part file to the entry's full content, resuming what it already holds. With
// flushNow off the caller brings it to the device (FlushFiles) before anything relies on it.
void DownloadFile(const std::string& host, int port, const TEntry& entry, const TFileProgress& progress,
                  const TPath& partPath, bool flushNow = true);
// Transfers of this process that got their answer and began filling their part file: tells a
// watcher a transfer under way from one still connecting.
std::uint64_t TransfersStarted();

}  // namespace emlaunch
