// Animation tables (".nvd" record files) from arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "client/image/NvzCls.h"
#include "client/text/TextNotice.h"

// Reads the input as a table, with its notices dropped. A record that comes back must have a frame
// count from 0 to MaxAnimationFrames and an action other than 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto table = client::ReadAnimationTable("1.nvd", std::span<const std::uint8_t>(data, size),
                                                [](const client::TTextNotice&) {});
  for (const auto& r : table.Records) {
    if (r.FrameCount < 0 || r.FrameCount > client::MaxAnimationFrames || r.Action == 0) std::abort();
  }
  return 0;
}
