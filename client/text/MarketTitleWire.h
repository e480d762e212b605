// Personal shop titles: UTF-8 behind the title marker, at most 10 units and 18 columns.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace client {

inline constexpr std::size_t ShopTitleUnits = 10;
inline constexpr std::size_t ShopTitleColumns = 18;
inline constexpr std::size_t ShopTitleMaxBytes = 34;

// The longest start of the text that a title may hold.
std::u16string ApplyTitleRule(std::u16string_view aText);
// Empty when nothing of the text may be a title.
std::string EncodeShopTitle(std::u16string_view aText);
// Fails for anything EncodeShopTitle could not have written; callers then show code-page text.
std::optional<std::u16string> DecodeShopTitle(std::string_view aBytes);

}  // namespace client
