// The five switches of the sound window that filter the chat history, all on at start: a line
// is kept only while the switch of its kind is on (shouts "[", guild "<", faction "{", notices
// by their background, the rest normal).
#pragma once

namespace client {

struct TChatFilters {
  bool ChatFilterOutcry = true;
  bool ChatFilterGuild = true;
  bool ChatFilterNotice = true;
  bool ChatFilterNormal = true;
  bool ChatFilterFaction = true;
};

}  // namespace client
