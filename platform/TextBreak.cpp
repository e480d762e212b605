/*
 * Finds cluster boundaries with an ICU character iterator and answers cursor steps by a binary
 * search in the resulting list. Each step builds the list for the whole text again, so its cost
 * grows with the text's length.
 */
#include "platform/TextBreak.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>

namespace plat {
namespace {

struct BreakCloser {
  void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// Falls back to surrogate-pair steps when ICU cannot open an iterator (no break data).
std::vector<std::size_t> PairBoundaries(std::u16string_view text) {
  std::vector<std::size_t> out{0};
  for (std::size_t i = 0; i < text.size();) {
    // A high surrogate forms a pair only with a low one right after it; a lone surrogate is one
    // step.
    const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    i += pair ? 2 : 1;
    out.push_back(i);
  }
  return out;
}

}  // namespace

std::vector<std::size_t> GraphemeBoundaries(std::u16string_view text) {
  if (text.empty()) return {0};
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UBreakIterator, BreakCloser> it(ubrk_open(UBRK_CHARACTER, "",
                                                            reinterpret_cast<const UChar*>(text.data()),
                                                            static_cast<int32_t>(text.size()), &err));
  if (U_FAILURE(err) || !it) return PairBoundaries(text);
  std::vector<std::size_t> out;
  for (int32_t p = ubrk_first(it.get()); p != UBRK_DONE; p = ubrk_next(it.get()))
    out.push_back(static_cast<std::size_t>(p));
  // Both ends must be in the list, whatever the iterator returned.
  if (out.empty() || out.front() != 0) out.insert(out.begin(), 0);
  if (out.back() != text.size()) out.push_back(text.size());
  return out;
}

std::size_t PrevGrapheme(std::u16string_view text, std::size_t pos) {
  const auto b = GraphemeBoundaries(text);
  pos = std::min(pos, text.size());
  // With boundaries {0, 2, 3}, positions 1 and 2 both find the 2 and step back to 0.
  const auto it = std::lower_bound(b.begin(), b.end(), pos);
  return it == b.begin() ? 0 : *(it - 1);
}

std::size_t NextGrapheme(std::u16string_view text, std::size_t pos) {
  const auto b = GraphemeBoundaries(text);
  // Strictly greater: with {0, 2, 3}, positions 0 and 1 both lead to 2.
  const auto it = std::upper_bound(b.begin(), b.end(), pos);
  return it == b.end() ? text.size() : *it;
}

}  // namespace plat
