// A host name lookup that the caller can stop waiting for. The system's resolver cannot be
// interrupted, so the lookup runs on a thread of its own; a caller whose budget ran out, or
// whose user cancelled, walks away and the thread finishes (and frees its state) alone.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class ResolveWait {
 public:
  // The lookup answers true with an IPv4 address in host order; ResolveIpv4 by default.
  using Lookup = std::function<bool(const std::string& host, std::uint32_t& hostOrder)>;
  explicit ResolveWait(const std::string& host, Lookup lookup = {});
  ~ResolveWait();
  ResolveWait(const ResolveWait&) = delete;
  ResolveWait& operator=(const ResolveWait&) = delete;

  enum class State { Working, Resolved, Failed };
  // Waits at most `ms` (0: just looks) for the answer; the address is set when Resolved.
  State Wait(int ms, std::uint32_t& hostOrder);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace plat
