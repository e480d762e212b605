// Window sizes of the main window: the fixed size table, the "/windowsize" command,
// the largest client area a work area allows, and the size steps.
// Pure functions; the main form applies their results to the real window.
#pragma once
#include <string_view>

namespace client {

struct TClientSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const TClientSize&) const = default;
};

inline constexpr int WindowSizeCount = 72;
inline constexpr TClientSize DefaultWindowSize{1024, 768};

// Entry i of the size table: 4:3 sizes from 640x480 (i = 0..30), then 16:9 from 640x360 (i = 31..71).
TClientSize WindowSizeAt(int index);
// Index of an exact table entry, or -1.
int IndexOfWindowSize(TClientSize size);

// The height the 640x480 picture is scaled to inside a client area.
int ScaleHeight(TClientSize client);
// The drawn caption bar's height for a client area (0 is used only in full screen).
int CaptionHeight(TClientSize client);

// 0: not the command; 1: the command with invalid arguments; 2: a valid size (in `size`).
int ParseWindowSizeCommand(std::u16string_view text, TClientSize& size);
// The configuration value ("800x600") read as if "/windowsize " preceded it.
bool ParseConfiguredWindowSize(std::u16string_view value, TClientSize& size);

// Largest client area whose window (client + 2 wide, caption + client + 1 high) fits the work area.
TClientSize MaxClientSize(TClientSize workArea);
// The size itself when it fits, else scaled down to the limit keeping its proportions.
TClientSize FitSize(TClientSize size, TClientSize limit);
bool Fits(TClientSize size, TClientSize limit);

// The size Ctrl+Alt+PgUp (-1) or PgDn (+1) moves to from `current`; `current` itself when no
// other entry fits the largest client area.
TClientSize StepWindowSize(TClientSize current, int direction, TClientSize maxClient);

// The windowed size chosen when full screen is left without a size the player set.
TClientSize WindowSizeForMonitor(TClientSize monitor, TClientSize maxClient);

}  // namespace client
