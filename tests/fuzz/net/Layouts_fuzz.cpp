// Every layout's Parse over arbitrary bytes, once as they come and once with the layout's own
// code in front so that each layout sees deep inputs. Whatever parses must build into a message
// that parses again, and that second message must be a fixed point of build and parse.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"

namespace {

template <class T>
void Check(std::span<const std::uint8_t> m) {
  const auto first = T::Parse(m);
  if (!first) return;
  const std::vector<std::uint8_t> built = first->Build();
  const auto second = T::Parse(built);
  if (!second || second->Build() != built) __builtin_trap();
}

template <class T>
void Run(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& coded) {
  Check<T>(data);
  if (data.empty() || T::kLayout.code == client::kAnyCode) return;
  coded.assign(data.begin(), data.end());
  coded[0] = static_cast<std::uint8_t>(T::kLayout.code);
  Check<T>(coded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // no message is longer
  const std::span<const std::uint8_t> in(data, size);
  std::vector<std::uint8_t> coded;
  const auto each = [&](auto t) { Run<typename decltype(t)::type>(in, coded); };
  client::TServerLayouts::ForEach(each);
  client::TClientLayouts::ForEach(each);
  return 0;
}
