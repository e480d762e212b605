/*
 * Computes client sizes for the main window from a table that exists only as two linear formulas,
 * with no shared state. Typed and configured text go through one argument parser, so both accept
 * the same sizes, including ones outside the table. Stepping and the choice for a monitor walk the
 * table by index and test candidates against a limit passed in by the caller.
 */
#include "client/ui/GameWindowSizes.h"

#include <algorithm>

namespace client {
namespace {

// Must agree with the offsets in WindowSizeAt: entry 31 gives 32 * 31 - 352 = 640 and 18 * 31 -
// 198 = 360.
constexpr int FirstWideIndex = 31;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Reads 1..32767 in decimal; false for no digits, 0 or a larger value.
bool ReadDimension(std::u16string_view text, std::size_t& pos, int& value) {
  const std::size_t start = pos;
  long long v = 0;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
    // The cap stops a long digit run from overflowing while all its digits are still consumed;
    // 1000000 stays above 32767, so such a run is rejected.
    v = std::min<long long>(v * 10 + (text[pos] - u'0'), 1000000);
    ++pos;
  }
  if (pos == start || v < 1 || v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

bool IsTimesSign(char16_t c) { return c == u'x' || c == u'X' || c == u'\u00D7'; }

// Width x height with only blanks behind, at least 640x360.
bool ParseSizeArguments(std::u16string_view text, std::size_t pos, TClientSize& size) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  TClientSize s;
  if (!ReadDimension(text, pos, s.Width)) return false;
  if (pos >= text.size() || !IsTimesSign(text[pos])) return false;
  ++pos;
  if (!ReadDimension(text, pos, s.Height)) return false;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos != text.size() || s.Width < 640 || s.Height < 360) return false;
  // Assigned only after all checks, so a failed parse leaves the caller's size untouched.
  size = s;
  return true;
}

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool IsTallMonitor(TClientSize monitor) {
  // Cross-multiplied test for a ratio below 14:9: 1280x1024 gives 11520 < 14336 and is tall,
  // 1920x1080 gives 17280 against 15120 and is not.
  return static_cast<long long>(monitor.Width) * 9 < static_cast<long long>(monitor.Height) * 14;
}

}  // namespace

TClientSize WindowSizeAt(int i) {
  if (i < FirstWideIndex) return {640 + 32 * i, 480 + 24 * i};
  return {32 * i - 352, 18 * i - 198};
}

int IndexOfWindowSize(TClientSize size) {
  for (int i = 0; i < WindowSizeCount; ++i)
    if (WindowSizeAt(i) == size) return i;
  return -1;
}

int ScaleHeight(TClientSize client) {
  return std::min(client.Height, static_cast<int>(static_cast<long long>(client.Width) * 480 / 640));
}

int CaptionHeight(TClientSize client) { return std::max(1, 27 * ScaleHeight(client) / 480); }

int ParseWindowSizeCommand(std::u16string_view text, TClientSize& size) {
  static constexpr std::u16string_view Command = u"/windowsize";
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (text.size() - pos < Command.size()) return 0;
  for (std::size_t i = 0; i < Command.size(); ++i)
    if (Lower(text[pos + i]) != Command[i]) return 0;
  pos += Command.size();
  if (pos < text.size() && !IsBlank(text[pos])) return 0;
  return ParseSizeArguments(text, pos, size) ? 2 : 1;
}

bool ParseConfiguredWindowSize(std::u16string_view value, TClientSize& size) {
  return ParseSizeArguments(value, 0, size);
}

bool Fits(TClientSize size, TClientSize limit) {
  return size.Width <= limit.Width && size.Height <= limit.Height;
}

TClientSize MaxClientSize(TClientSize workArea) {
  const int width = std::max(1, workArea.Width - 2);
  // The caption height depends on the client height, so the height is searched downwards: a
  // 1920x1040 work area ends at 984, where 55 + 984 + 1 = 1040.
  int height = std::max(1, workArea.Height);
  while (height > 1 && CaptionHeight({width, height}) + height + 1 > workArea.Height) --height;
  return {width, height};
}

TClientSize FitSize(TClientSize size, TClientSize limit) {
  if (Fits(size, limit)) return size;
  const long long w = size.Width, h = size.Height;
  TClientSize r;
  // The side with the smaller scale factor takes its limit and the other is rounded to nearest:
  // 640x360 into 501x400 gives 501x282.
  if (static_cast<long long>(limit.Width) * h <= static_cast<long long>(limit.Height) * w) {
    r.Width = limit.Width;
    r.Height = static_cast<int>((h * limit.Width * 2 + w) / (2 * w));
  } else {
    r.Height = limit.Height;
    r.Width = static_cast<int>((w * limit.Height * 2 + h) / (2 * h));
  }
  return {std::max(1, r.Width), std::max(1, r.Height)};
}

TClientSize StepWindowSize(TClientSize current, int direction, TClientSize maxClient) {
  int index = IndexOfWindowSize(current);
  // From a size outside the table, the first move wraps to entry 71 when going down and to entry 0
  // when going up.
  if (index < 0) index = direction < 0 ? 0 : WindowSizeCount - 1;
  for (int moves = 0; moves < WindowSizeCount; ++moves) {
    index = (index + direction + WindowSizeCount) % WindowSizeCount;
    const TClientSize candidate = WindowSizeAt(index);
    if (Fits(candidate, maxClient)) return candidate;
  }
  return current;
}

TClientSize WindowSizeForMonitor(TClientSize monitor, TClientSize maxClient) {
  const bool tall = IsTallMonitor(monitor);
  const int first = tall ? 0 : FirstWideIndex;
  const int last = tall ? FirstWideIndex - 1 : WindowSizeCount - 1;
  // Largest first, and strictly smaller than the monitor: 1920x1080 with a 1918x984 limit gives
  // 1728x972.
  for (int i = last; i >= first; --i) {
    const TClientSize s = WindowSizeAt(i);
    if (Fits(s, maxClient) && s.Width < monitor.Width && s.Height < monitor.Height) return s;
  }
  return FitSize(WindowSizeAt(first), maxClient);
}

}  // namespace client
