// How text-table code tells the player about a broken data file without depending on the
// UI: the shell installs a hook that opens the game's message box; until then notices go
// to stderr.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace client {

struct TTextNotice {
  std::string text;     // bytes in codePage
  int codePage;         // 950, or 949 for the table loader's own Korean texts
  std::string caption;  // empty: the application's title
};

using TTextNoticeHook = std::function<void(const TTextNotice&)>;

// An empty hook restores the stderr default.
void SetTextNoticeHook(TTextNoticeHook hook);
void ShowTextNotice(std::string_view text, int codePage, std::string_view caption = {});

}  // namespace client
