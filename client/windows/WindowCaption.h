// A caption line that may carry its own colour: "<colour>name" gives the colour number and at
// most 20 characters of the name; any other text is shown as it is, in white.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client {

struct TColouredCaption {
  std::string Text;
  std::optional<std::int32_t> Color;  // none: white
  bool operator==(const TColouredCaption&) const = default;
};

// The colour is a decimal of at most 10 characters with "-" only in front (anything else
// counts as 0); a double-byte character of the game code page counts once and stays whole.
TColouredCaption ParseColouredCaption(std::string_view aText);

}  // namespace client
