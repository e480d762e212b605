// Command-line splitting, parameter files and the connect packets built from the parameters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "portalauth/PartnerPackets.h"
#include "portalauth/barutil.h"

// Splits the input as a parameter line and builds both packets from the list, trapping unless the
// list has kMaxParams + 1 entries and each packet is 256 bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const portalauth::ParamList params = portalauth::SplitParams(text);
  if (params.size() != portalauth::kMaxParams + 1) __builtin_trap();
  portalauth::SplitLines(text);
  // Ranges from -100 to 665, so negative values get tried too; byte 33 gives -1.
  const long long count = size ? static_cast<long long>(data[0]) * 3 - 100 : 0;
  if (portalauth::NetsgoPacket(params, count).size() != 256) __builtin_trap();
  if (portalauth::KornetConnectPacket(params).size() != 256) __builtin_trap();
  portalauth::ParamAt(params, count);
  return 0;
}
