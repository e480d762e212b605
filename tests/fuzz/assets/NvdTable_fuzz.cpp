// Animation tables (".nvd" record files) from arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "client/image/NvzCls.h"
#include "client/text/TextNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    client::SetTextNoticeHook([](const client::TTextNotice&) {});
    return true;
  }();
  (void)quiet;
  const auto table = client::ReadAnimationTable("1.nvd", std::span<const std::uint8_t>(data, size));
  for (const auto& r : table.Records) {
    if (r.FrameCount < 0 || r.FrameCount > client::MaxAnimationFrames || r.Action == 0) std::abort();
  }
  return 0;
}
