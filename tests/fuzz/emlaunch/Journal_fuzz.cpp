// The recovery journal reader on arbitrary bytes; what it accepts must encode back to the
// same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>

#include "emlaunch/uPatchApply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  emlaunch::TJournal journal;
  try {
    journal = emlaunch::DecodeJournal(bytes);
  } catch (const std::exception&) {
    return 0;
  }
  const auto again = emlaunch::EncodeJournal(journal);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
