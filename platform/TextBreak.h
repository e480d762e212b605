// Where one user-perceived character ends and the next begins in UTF-16 text, so that editing
// never leaves half an emoji sequence, a lone surrogate or a stray combining mark behind.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace plat {

// Every cluster boundary from 0 to the text's length, ascending (just {0} for an empty text).
std::vector<std::size_t> GraphemeBoundaries(std::u16string_view text);
// The boundary before / after a position (clamped to the text; a position inside a cluster
// goes to that cluster's start / end).
std::size_t PrevGrapheme(std::u16string_view text, std::size_t pos);
std::size_t NextGrapheme(std::u16string_view text, std::size_t pos);

}  // namespace plat
