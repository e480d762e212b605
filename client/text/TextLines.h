// Splitting plain text files into lines, the one way every reader of such files does it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace client {

// CR LF, LF or a lone CR ends a line; a last line without an end counts, an empty text has none.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace client
