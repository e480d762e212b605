// How text-table code tells the player about a broken data file without depending on the
// UI: whoever creates a table gives it a sink, and the shell's sink opens the game's message
// box. Without a sink the notice goes to stderr.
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

using TTextNoticeSink = std::function<void(const TTextNotice&)>;

// An empty sink writes the notice to stderr.
void ShowTextNotice(const TTextNoticeSink& sink, std::string_view text, int codePage,
                    std::string_view caption = {});

}  // namespace client
