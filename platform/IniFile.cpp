/*
 * Treats an INI file as a list of lines that are parsed only when looked at. Reads and edits start
 * with Load, then FindSection and FindKey locate lines through ParseLine; edits change the list
 * and pass it to Save. Objects hold only the path, so nothing can go stale between calls. An
 * absent file loads as an empty list, which gives defaults on reads and lets the first write
 * create it.
 */
#include "platform/IniFile.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/AsciiCase.h"
#include "platform/Fs.h"

namespace plat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, which must outlive it. A carriage return is dropped only
// at the end.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The views point into the line given to ParseLine and are valid only while that line is
// unchanged.
struct Parsed {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed and unquoted
};

// Never fails: blank lines, comments, an unclosed "[" and text without "=" all come back as
// kOther, which lookups pass over and edits leave in place.
Parsed ParseLine(std::string_view line) {
  Parsed p;
  const std::string_view t = Trim(line);
  // Only a leading ";" makes a comment; "a=1 ; x" has the value "1 ; x".
  if (t.empty() || t.front() == ';') return p;
  if (t.front() == '[') {
    const auto close = t.find(']');
    if (close == std::string_view::npos) return p;
    p.kind = Parsed::kSection;
    p.name = Trim(t.substr(1, close - 1));
    return p;
  }
  // The first "=" splits, so "a=b=c" is key "a" with value "b=c".
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Parsed::kKey;
  p.name = Trim(t.substr(0, eq));
  std::string_view v = Trim(t.substr(eq + 1));
  // Strips one matching pair after trimming, so blanks inside the quotes survive. The size check
  // stops a lone quote from pairing with itself.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  p.value = v;
  return p;
}

// The file as lines without their line ends, plus the line end it uses.
struct Doc {
  std::vector<std::string> lines;
  // Stays in force for a new file or one without any line feed.
  std::string eol = "\r\n";
};

Doc Load(const std::string& path) {
  Doc doc;
  std::ifstream in(path, std::ios::binary);
  if (!in) return doc;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto firstLf = text.find('\n');
  // The first line end decides for the whole file.
  if (firstLf != std::string::npos && (firstLf == 0 || text[firstLf - 1] != '\r')) doc.eol = "\n";
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    // A last line without a line end still counts: "a\nb" gives two lines, while "a\n" gives one
    // and no empty tail.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    doc.lines.push_back(std::move(line));
    start = end + 1;
  }
  return doc;
}

// The durable replace of plat::Fs: a failed or cut-off write leaves the old file whole, and
// nothing planted beside the file (a link under the temporary name) is ever written through.
bool Save(const std::string& path, const Doc& doc) {
  std::string text;
  for (const auto& l : doc.lines) text += l + doc.eol;
  try {
    Fs::WriteFileReplacing(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const FsError&) {
    return false;
  }
  return true;
}

// Line range [begin, end) of the first matching section's body; nullopt when absent.
struct Range {
  // The header is kept apart from the body so that key searches skip it while EraseSection can
  // remove it.
  std::size_t header, begin, end;
};

std::optional<Range> FindSection(const Doc& doc, std::string_view section) {
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const Parsed p = ParseLine(doc.lines[i]);
    if (p.kind != Parsed::kSection || !SameText(p.name, section)) continue;
    std::size_t j = i + 1;
    while (j < doc.lines.size() && ParseLine(doc.lines[j]).kind != Parsed::kSection) ++j;
    return Range{i, i + 1, j};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const Doc& doc, const Range& r, std::string_view key) {
  for (std::size_t i = r.begin; i < r.end; ++i) {
    const Parsed p = ParseLine(doc.lines[i]);
    if (p.kind == Parsed::kKey && SameText(p.name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> Lookup(const std::string& path, std::string_view section, std::string_view key) {
  const Doc doc = Load(path);
  const auto r = FindSection(doc, section);
  if (!r) return std::nullopt;
  const auto k = FindKey(doc, *r, key);
  if (!k) return std::nullopt;
  // Copied out because the view points into doc, which is gone after the return.
  return std::string(ParseLine(doc.lines[*k]).value);
}

}  // namespace

// Gathers the digits in 64 bits, then applies the sign and checks the int32 range. On failure out
// is left untouched.
bool ParseIniInteger(std::string_view text, std::int32_t& out) {
  text = Trim(text);
  bool neg = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    neg = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" has no digits after the prefix, so it stays decimal and fails at the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::int64_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f') {
      d = AsciiLower(c) - 'a' + 10;
    } else {
      return false;
    }
    // Cannot overflow, because the check below keeps v within 32 bits before the next digit is
    // added.
    v = v * base + d;
    // Hex may spell the full 32-bit pattern (0xFFFFFFFF is -1), decimal must fit int32.
    if (v > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
  }
  // 0x80000000 becomes -2147483648 here; with a minus sign in front it turns positive again and
  // fails the range check.
  if (base == 16 && v > 0x7FFFFFFF) v -= 0x100000000LL;
  if (neg) v = -v;
  // Decimal 2147483648 passes the loop's limit so that -2147483648 can be read; without the minus
  // it is refused here.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

IniFile::IniFile(const std::string& path) : path_(Fs::GamePathOnDisk(".", path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Lookup(path_, section, key);
  // A key that is present but empty gives an empty string, not def.
  return v ? *v : std::string(def);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  const auto v = Lookup(path_, section, key);
  std::int32_t out;
  // The order matters: out has no value until ParseIniInteger succeeds.
  return v && ParseIniInteger(*v, out) ? out : def;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Lookup(path_, section, key).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const Doc doc = Load(path_);
  const auto r = FindSection(doc, section);
  if (!r) return keys;
  for (std::size_t i = r->begin; i < r->end; ++i) {
    const Parsed p = ParseLine(doc.lines[i]);
    // A key that occurs twice is listed twice, though lookups see only the first.
    if (p.kind == Parsed::kKey) keys.emplace_back(p.name);
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  const Doc doc = Load(path_);
  for (const auto& l : doc.lines) {
    const Parsed p = ParseLine(l);
    if (p.kind == Parsed::kSection) names.emplace_back(p.name);
  }
  return names;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Doc doc = Load(path_);
  std::string line = std::string(key) + "=" + std::string(value);
  const auto r = FindSection(doc, section);
  if (!r) {
    // Puts one blank line before the new section unless the file is empty or already ends with
    // one.
    if (!doc.lines.empty() && !Trim(doc.lines.back()).empty()) doc.lines.emplace_back();
    doc.lines.push_back("[" + std::string(section) + "]");
    doc.lines.push_back(std::move(line));
    return Save(path_, doc);
  }
  if (const auto k = FindKey(doc, *r, key)) {
    // Keep the key as spelled in the file.
    line = std::string(ParseLine(doc.lines[*k]).name) + "=" + std::string(value);
    doc.lines[*k] = std::move(line);
    return Save(path_, doc);
  }
  // New keys go after the section's last non-blank line, ahead of the blank lines before the next.
  std::size_t at = r->end;
  while (at > r->begin && Trim(doc.lines[at - 1]).empty()) --at;
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  return Save(path_, doc);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

// A missing section or key counts as success and nothing is written.
bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Doc doc = Load(path_);
  const auto r = FindSection(doc, section);
  if (!r) return true;
  const auto k = FindKey(doc, *r, key);
  if (!k) return true;
  // Removes only the first match; a later duplicate in the section becomes the one that lookups
  // find.
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*k));
  return Save(path_, doc);
}

bool IniFile::EraseSection(std::string_view section) {
  Doc doc = Load(path_);
  const auto r = FindSection(doc, section);
  if (!r) return true;
  // Starts at the header, so the heading goes along with the body's comments and blank lines.
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(r->header),
                  doc.lines.begin() + static_cast<std::ptrdiff_t>(r->end));
  return Save(path_, doc);
}

}  // namespace plat
