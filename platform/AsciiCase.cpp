/*
 * Compares two texts byte by byte, lowering ASCII letters on both sides.
 */
#include "platform/AsciiCase.h"

namespace plat {

bool SameText(std::string_view a, std::string_view b) {
  // Equal sizes keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace plat
