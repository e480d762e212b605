/*
 * Builds and reads whispers and checks the names in them. Going out, the whisper word is respelled
 * for the code page, and when the line as a whole does not encode, EncodeUtf8Whisper keeps word,
 * target and server in the code page and moves the message behind the chat marker. Coming in,
 * ParseWhisperLine splits name from text, and WhisperTargetOf and StripOwnServer work on names;
 * these readers rely on IsValidPlayerName for the syntax.
 */
#include "client/text/PaperUtf8Wire.h"

#include "client/text/GameChatEncoding.h"
#include "platform/CodePage.h"

namespace client {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::size_t SkipBlanks(std::u16string_view s, std::size_t p) {
  while (p < s.size() && IsWideBlank(s[p])) ++p;
  return p;
}

bool StartsWithWordAt(std::u16string_view aLine, std::size_t aAt, std::u16string_view aWord) {
  return aLine.substr(aAt).starts_with(aWord) && aAt + aWord.size() < aLine.size() &&
         IsWideBlank(aLine[aAt + aWord.size()]);
}

// Server part after the target: "(name)" or "（name）" followed by a blank. Returns the position
// after the part and sets aPart to " (name)"; npos when there is none.
std::size_t ServerPart(std::u16string_view s, std::size_t p, std::u16string& aPart) {
  if (p >= s.size() || (s[p] != u'(' && s[p] != 0xFF08)) return std::u16string_view::npos;
  std::size_t q = p + 1;
  while (q < s.size() && s[q] != u')' && s[q] != 0xFF09 && !IsWideBlank(s[q])) ++q;
  const bool closed = q < s.size() && (s[q] == u')' || s[q] == 0xFF09);
  // For "(Dawn) hi" with p = 0 the scan stops at q = 5, the part becomes " (Dawn)" and 6 is
  // returned. A part that is unclosed, empty, broken by a blank or not followed by one is no
  // server, and its text stays in the message.
  if (!closed || q + 1 >= s.size() || !IsWideBlank(s[q + 1]) || q == p + 1) return std::u16string_view::npos;
  aPart = u" (" + std::u16string(s.substr(p + 1, q - p - 1)) + u")";
  return q + 1;
}

std::string TrimBytes(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

bool SameTextDbcs(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto u = static_cast<unsigned char>(a[i]);
    // A lead byte takes its trail byte with it, so 0xA4 0x61 and 0xA4 0x41 differ although 0x61
    // and 0x41 alone are the same letter in two cases.
    if (u >= 0x81 && u <= 0xFE && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (fold(a[i]) != fold(b[i])) {
      return false;
    }
  }
  return true;
}

bool IsWideBlank(char16_t c) { return c == 0x20 || c == 0x3000; }

std::optional<std::u16string> WhisperWordFor(int aCodePage) {
  if (aCodePage == 950) return std::u16string(WhisperWordTraditional);
  if (aCodePage == 936) return std::u16string(WhisperWordSimplified);
  return std::nullopt;
}

std::u16string RespellWhisperWord(std::u16string_view aLine, std::size_t aFirst, int aCodePage) {
  const auto word = WhisperWordFor(aCodePage);
  std::u16string line(aLine);
  if (!word) return line;
  for (std::u16string_view spelling : {WhisperWordTraditional, WhisperWordSimplified}) {
    // For code page 950 a line typed with the simplified word gets the traditional one; a longer
    // word that merely begins the same has no blank after it and stays.
    if (StartsWithWordAt(aLine, aFirst, spelling)) return line.replace(aFirst, spelling.size(), *word);
  }
  return line;
}

std::optional<std::string> EncodeUtf8Whisper(std::u16string_view aLine, int aCodePage) {
  const auto word = WhisperWordFor(aCodePage);
  if (!word) return std::nullopt;
  std::size_t p = SkipBlanks(aLine, 0);
  // Only the page's own spelling passes, so the line must have gone through RespellWhisperWord
  // first.
  if (!StartsWithWordAt(aLine, p, *word)) return std::nullopt;
  p = SkipBlanks(aLine, p + word->size());
  const std::size_t nameStart = p;
  while (p < aLine.size() && !IsWideBlank(aLine[p])) ++p;
  if (p == nameStart) return std::nullopt;
  const std::u16string name(aLine.substr(nameStart, p - nameStart));
  p = SkipBlanks(aLine, p);
  std::u16string server;
  if (const std::size_t after = ServerPart(aLine, p, server); after != std::u16string_view::npos) {
    p = SkipBlanks(aLine, after);
  }

  const std::u16string message = CutToColumns(aLine.substr(p));
  const auto wrapped = WrapUtf8(message);
  const auto head = EncodeForCodePage(*word + u" " + name + server, aCodePage);
  const auto wordBytes = EncodeForCodePage(*word, aCodePage);
  if (!wrapped || !head || !wordBytes) return std::nullopt;

  const std::string candidate = *head + " " + *wrapped;
  const std::size_t m = candidate.find(ChatMarker);
  // The marker must sit after the word, its blank and at least one byte, directly after a blank
  // and start within the first 90 bytes.
  if (m == std::string::npos || m < wordBytes->size() + 2 || m + 1 > CodePageLineBytes ||
      candidate[m - 1] != ' ')
    return std::nullopt;
  // A name ends only at U+0020 or U+3000, so it can still hold a control character such as a tab.
  for (std::size_t i = 0; i < m; ++i) {
    if (static_cast<unsigned char>(candidate[i]) < 0x20) return std::nullopt;
  }
  // The head counts one column per byte. A head of "@紙條 Bob" takes 9 bytes in code page 950, so m
  // = 10 with the blank and 80 columns remain, enough for 40 two-column characters.
  std::size_t columns = m, taken = 0;
  while (taken < message.size()) {
    const std::size_t units =
        (IsHigh(message[taken]) && taken + 1 < message.size() && IsLow(message[taken + 1])) ? 2 : 1;
    const std::size_t add = message[taken] < 0x80 ? 1 : 2;
    if (columns + add > ChatLineColumns) break;
    columns += add;
    taken += units;
  }
  // An empty payload would be refused by every reader of marked lines.
  if (taken == 0) return std::nullopt;
  const auto utf8 = plat::CodePage::Utf16ToUtf8(std::u16string_view(message).substr(0, taken));
  if (!utf8) return std::nullopt;
  std::string headTrimmed = *head;
  while (!headTrimmed.empty() && headTrimmed.back() == ' ') headTrimmed.pop_back();
  return headTrimmed + " " + std::string(ChatMarker) + *utf8;
}

bool IsValidPlayerName(std::string_view s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  if (std::string_view("<>[]{}").find(s.front()) != std::string_view::npos) return false;
  // None of these bytes can trail a double-byte character in code pages 936, 949 and 950, so the
  // byte search hits only real characters.
  if (s.find_first_of("<>\":\t\n\r") != std::string_view::npos) return false;
  std::string_view name = s;
  // In "Bob (Dawn)" the name is "Bob" and the server "Dawn"; lengths are in bytes, at most 20 for
  // the name and 64 for the server.
  if (const std::size_t open = s.find(" ("); open != std::string_view::npos) {
    const std::string_view after = s.substr(open + 2);
    if (after.size() <= 1 || after.back() != ')') return false;
    const std::string_view server = after.substr(0, after.size() - 1);
    if (server.size() > 64 || server.find_first_not_of(' ') == std::string_view::npos) return false;
    name = s.substr(0, open);
  }
  return !name.empty() && name.size() <= 20 && name.find(' ') == std::string_view::npos;
}

std::optional<TWhisperLine> ParseWhisperLine(std::string_view aLine) {
  const std::size_t start = aLine.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view s = aLine.substr(start);
  const std::size_t received = s.find("> ");
  const std::size_t sent = s.find("\" ");
  // npos is the largest value, so min picks whichever separator occurs, or the earlier of two. The
  // line Bob" a> b is therefore a sent note with the text a> b.
  const std::size_t sep = std::min(received, sent);
  if (sep == std::string_view::npos || sep == 0 || sep + 2 >= s.size()) return std::nullopt;
  TWhisperLine w{std::string(s.substr(0, sep)), std::string(s.substr(sep + 2)), sep == received};
  if (!IsValidPlayerName(w.Name)) return std::nullopt;
  return w;
}

bool StartsWithWord(std::string_view aLine, std::string_view aWord) {
  return aLine.starts_with(aWord) && (aLine.size() == aWord.size() || aLine[aWord.size()] == ' ');
}

std::string WhisperTargetOf(std::string_view aLine, std::string_view aWord) {
  if (!StartsWithWord(aLine, aWord)) return {};
  const std::string rest = TrimBytes(aLine.substr(aWord.size()));
  std::size_t end = rest.find(' ');
  if (end == std::string::npos) end = rest.size();
  std::string target = rest.substr(0, end);
  // At the end of rest, compare sees an empty piece and fails without throwing. Without a closing
  // parenthesis the target stays the bare name.
  if (rest.compare(end, 2, " (") == 0) {
    if (const std::size_t close = rest.find(')', end + 2); close != std::string::npos) {
      target = rest.substr(0, close + 1);
    }
  }
  return IsValidPlayerName(target) ? target : std::string();
}

std::string StripOwnServer(const std::string& aName, std::string_view aServer) {
  const std::string server = TrimBytes(aServer);
  if (server.empty() || !IsValidPlayerName(aName)) return aName;
  const std::size_t open = aName.find(" (", 1);
  if (open == std::string::npos) return aName;
  // A valid name with a server ends in ')', so the length for "Bob (Dawn)" is 10 - 1 - 5 = 4.
  const std::string_view inner = std::string_view(aName).substr(open + 2, aName.size() - 1 - (open + 2));
  return SameTextDbcs(inner, server) ? aName.substr(0, open) : aName;
}

}  // namespace client
