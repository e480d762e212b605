// The update server's answers as the updater reads them, and the requests as the server reads
// them: any bytes must end in an answer or an updater error, never in a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "emlaunch/uPatchErrors.h"
#include "emlaunch/uPatchNet.h"
#include "tools/patchserver/PatchRequest.h"

namespace {

// Plays the input back as the server's answer. A read gets all the bytes it asks for or throws as
// a closed connection would, and the time limit is ignored.
class MemorySource final : public emlaunch::TResponseSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  void Read(std::span<std::uint8_t> into, std::int64_t) override {
    if (into.size() > bytes_.size()) throw emlaunch::EPatchNetwork("Connection closed before completion");
    std::copy_n(bytes_.begin(), into.size(), into.begin());
    // Moves past what was handed out, so the next read goes on from there.
    bytes_ = bytes_.subspan(into.size());
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

// The first byte steers and the rest is the message, read once as an answer and once as a request.
// Odd values pick the manifest answer; even ones the file header, with the byte times 1000 as its
// argument, so 6 passes 6000.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> all(data, size);
  const std::span<const std::uint8_t> rest = all.subspan(1);
  try {
    MemorySource source(rest);
    if (data[0] & 1) {
      const auto envelope = emlaunch::ReadManifestResponse(source, emlaunch::NetNowMs());
      if (envelope.empty() || envelope.size() > emlaunch::kMaxReceive) __builtin_trap();
    } else {
      emlaunch::ReadFileResponseHeader(source, static_cast<std::int64_t>(data[0]) * 1000);
    }
  } catch (const emlaunch::EPatchError&) {
  }
  tools::TPatchRequest request;
  std::size_t needed = 0;
  const tools::TParseState state = tools::ParsePatchRequest(rest, request, needed);
  // NeedMore must ask for more than it was given, or a caller would wait for bytes it already
  // holds.
  if (state == tools::TParseState::NeedMore && needed <= rest.size()) __builtin_trap();
  if (state == tools::TParseState::Complete && request.kind == 1 &&
      request.channel.size() > tools::kMaxChannelBytes) {
    __builtin_trap();
  }
  return 0;
}
