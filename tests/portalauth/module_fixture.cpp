// A tiny shared object for the module loader tests: one function and one component factory.
#include <cstdint>

namespace {
struct FixtureObject {
  std::int32_t magic = 0x5A5A;
};
FixtureObject object;
}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t EonFixtureAnswer() { return 42; }
extern "C" __attribute__((visibility("default"))) void* CLSID_0A0B0C0D_1111_2222_3333_444455556666() {
  return &object;
}
