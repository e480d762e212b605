// The envelope reader on arbitrary bytes, and the manifest body parser and rules behind it
// (random bytes never pass the signature, so the body is also fed in directly).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "emlaunch/uPatchManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    emlaunch::LoadManifest(bytes, "traditional", false);
  } catch (const std::exception&) {
  }
  try {
    const auto manifest = emlaunch::ParseManifestBody(bytes);
    emlaunch::ValidateManifest(*manifest, "traditional", false);
  } catch (const std::exception&) {
  }
  return 0;
}
