// The update server: serves a folder laid out by the publishing tool over E1PTCH03, one
// request per connection, each connection on its own thread. Tests run it in-process and
// can switch on hostile behaviour for the next requests.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/BlockingTcp.h"
#include "platform/Clock.h"
#include "tools/patchserver/PatchRequest.h"

namespace tools {

enum class THostileMode {
  None,
  LongerLength,  // announces (and sends) one byte more than is left of the file
  ShortBody,     // sends half of the body, then closes
  CorruptByte,   // flips one byte in the middle of the body
  Stall,         // reads the request and never answers
  Reset,         // sends half of the body, then resets the connection
  HugeEnvelope,  // announces an envelope one byte over the largest allowed
};

struct THostile {
  THostileMode mode = THostileMode::None;
  int requests = -1;   // how many of the next matching requests it applies to; -1: all
  std::string digest;  // only requests for this content (hex); empty: any file request
};

// Slow answers, in milliseconds of the server's clock: a pause before the status and the
// length (or before a whole manifest answer), and before each chunk of 65536 bytes.
struct TPace {
  std::int64_t headerMs = 0;
  std::int64_t chunkMs = 0;
};

struct TPatchServerOptions {
  std::string root;
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;              // 0: ephemeral
  const plat::Clock* clock = nullptr;  // times the pace; the system clock when null
  int maxConnections = 256;
};

class TPatchServer {
 public:
  explicit TPatchServer(TPatchServerOptions options);
  ~TPatchServer();
  TPatchServer(const TPatchServer&) = delete;
  TPatchServer& operator=(const TPatchServer&) = delete;

  bool Start();  // false when the port cannot be bound
  void Stop();   // ends every connection (stalls included) and waits for them
  std::uint16_t Port() const { return listener_.Port(); }

  void SetHostile(const THostile& hostile);
  void SetPace(const TPace& pace);
  int ManifestRequests() const { return manifestRequests_; }
  int FileRequests() const { return fileRequests_; }
  // Offsets of the file requests received, in arrival order.
  std::vector<std::int64_t> Offsets() const;
  int MaxConcurrent() const { return maxConcurrent_; }

 private:
  void AcceptLoop();
  void Serve(plat::BlockingSocket socket);
  void ReapFinished();  // caller holds mutex_
  void ServeManifest(plat::BlockingSocket& socket, const std::string& channel, const THostile& hostile);
  void ServeFile(plat::BlockingSocket& socket, const TPatchRequest& request, const THostile& hostile);
  THostile TakeHostile(const TPatchRequest& request);
  TPace Pace() const;
  bool PauseFor(std::int64_t ms);  // false when stopping
  bool SendBody(plat::BlockingSocket& socket, const std::string& path, std::int64_t offset,
                std::int64_t length, THostileMode mode, std::int64_t chunkPauseMs,
                const std::vector<std::uint8_t>& head);

  TPatchServerOptions options_;
  plat::BlockingListener listener_;
  std::thread acceptThread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  struct TConnection {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<std::unique_ptr<TConnection>> connections_;
  int active_ = 0;
  std::atomic<int> maxConcurrent_{0};
  THostile hostile_;
  TPace pace_;
  std::atomic<int> manifestRequests_{0};
  std::atomic<int> fileRequests_{0};
  std::vector<std::int64_t> offsets_;
};

}  // namespace tools
