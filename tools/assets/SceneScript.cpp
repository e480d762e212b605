/*
 * Turns the lines of a scene script into a list of things with checked numeric fields.
 * ParseSceneScript cuts comments, reads the first word as the kind and gives the rest of the line
 * to a TLineParser, which checks it against the field table that Fields returns for that kind.
 * Fields left out get their default, so later code can look up any field of the kind without
 * testing for it. The first error ends the parse with a ToolError that carries file and line.
 */
#include "tools/assets/SceneScript.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

// One row of a kind's field table. Both limits are inclusive. A fallback is copied into the thing
// without a range check, so a default written here must itself lie between lo and hi.
struct TField {
  std::string key;
  int lo, hi;
  std::optional<int> fallback;  // none: the line must give it
};

constexpr int kI16 = 32767, kU16 = 65535, kU8 = 255, kI32 = 2147483647;

// Humans and monsters share the first twelve rows, with table defaulting to 1 for a human and 2
// for a monster. A monster adds the required lib; a human adds sex and ten part and dye pairs.
// SceneFeature reads these keys by name, so a key renamed here must be renamed there too.
std::vector<TField> CharFields(bool human) {
  std::vector<TField> f = {{"id", 1, kI32, {}},
                           {"x", 0, kI16, {}},
                           {"y", 0, kI16, {}},
                           {"dir", 0, 7, 0},
                           {"table", 0, kU8, human ? 1 : 2},
                           {"state", 0, kU8, 0},
                           {"color", 0, kU16, 0},
                           {"visible", 0, kU8, 0},
                           {"icon", 0, kI32, 0},
                           {"effect", 0, kU16, 0},
                           {"effectkind", 0, kU8, 0},
                           {"at", 0, kSceneMaxTick, 0}};
  if (!human) {
    f.push_back({"lib", 0, kU8, {}});
    return f;
  }
  f.push_back({"sex", 0, 1, 0});
  for (int j = 0; j < 10; ++j) {
    f.push_back({"part" + std::to_string(j), 0, kU8, j == 0 ? 1 : 0});
    f.push_back({"dye" + std::to_string(j), 0, kU8, 0});
  }
  return f;
}

// An empty result is the sign for an unknown kind, which Thing tests for, so a real kind must have
// at least one row.
std::vector<TField> Fields(const std::string& kind) {
  const TField at{"at", 0, kSceneMaxTick, 0};
  if (kind == "human" || kind == "monster") return CharFields(kind == "human");
  if (kind == "item")
    return {{"id", 1, kI32, {}},
            {"x", 0, kI16, {}},
            {"y", 0, kI16, {}},
            {"image", 0, kI32, {}},
            {"color", 0, kU8, 0},
            {"kind", 0, kU8, 0},
            at};
  if (kind == "object")
    return {{"id", 1, kI32, {}},  {"x", 0, kI16, {}},    {"y", 0, kI16, {}},   {"sprite", 0, kI32, {}},
            {"mode", 0, kI32, 0}, {"first", 0, kI32, 0}, {"last", 0, kI32, 0}, at};
  if (kind == "spell")
    return {
        {"caster", 1, kI32, {}}, {"target", 1, kI32, {}}, {"picture", 0, kI32, {}}, {"speed", 0, kI16, 15},
        {"mode", 0, kU8, 0},     {"hit", 0, kU16, 0},     {"hitkind", 0, kU8, 0},   at};
  if (kind == "effect")
    return {{"number", 0, kU16, {}}, {"x", 0, kI16, {}}, {"y", 0, kI16, {}}, {"kind", 0, kU8, 0}, at};
  return {};
}

// For a kind refused here, "name" is looked up as an ordinary field, is not found, and ends in the
// "has no field" error. TakesAction works the same way for "action".
bool TakesName(const std::string& kind) { return kind != "spell" && kind != "effect"; }
bool TakesAction(const std::string& kind) { return kind == "human" || kind == "monster"; }

bool KnownAction(const std::string& a) {
  static const std::set<std::string> words = {"move", "turn", "die", "sit", "stand"};
  if (words.count(a)) return true;
  // The length test comes before stoi, so the number cannot overflow. "255" and "007" pass; "256",
  // "-1" and an empty action do not.
  return !a.empty() && a.size() <= 3 &&
         std::all_of(a.begin(), a.end(), [](char c) { return c >= '0' && c <= '9'; }) && std::stoi(a) <= kU8;
}

// Parses the words of one line and holds its position for the messages. It keeps a reference to
// the file name, so that string must outlive the parser.
class TLineParser {
 public:
  TLineParser(const std::string& file, std::size_t line) : file_(file), line_(line) {}

  // Being noreturn, it lets Number and Big5 end in a call to it with no value to return.
  [[noreturn]] void Fail(const std::string& what) const {
    throw ToolError(file_ + ":" + std::to_string(line_) + ": " + what);
  }

  // Works in two passes: the words given on the line are checked and stored, then the table is
  // walked for what was left out. An unknown key is therefore reported before an absent required
  // one.
  TSceneThing Thing(const std::string& kind, std::istringstream& words) const {
    const auto fields = Fields(kind);
    if (fields.empty())
      Fail("unknown kind \"" + kind + "\" (human, monster, item, object, spell, effect, tick)");
    TSceneThing t{kind, line_, {}, {}, {}};
    std::set<std::string> seen;
    for (std::string word; words >> word;) {
      const auto eq = word.find('=');
      // The split is at the first "=", so "=5" is refused here, while "x=" goes on with an empty
      // value that Number then rejects.
      if (eq == std::string::npos || eq == 0) Fail("\"" + word + "\" is not key=value");
      const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
      // Keys are recorded before they are sorted into name, action or number, so a repeat of any
      // of them is caught.
      if (!seen.insert(key).second) Fail(key + " given twice");
      if (key == "name" && TakesName(kind)) {
        t.name = Big5(value);
      } else if (key == "action" && TakesAction(kind)) {
        if (!KnownAction(value))
          Fail("action must be move, turn, die, sit, stand or 0-255, not \"" + value + "\"");
        t.action = value;
      } else {
        const auto f =
            std::find_if(fields.begin(), fields.end(), [&](const TField& x) { return x.key == key; });
        if (f == fields.end()) Fail(kind + " has no field \"" + key + "\"");
        t.values[key] = Number(*f, value);
      }
    }
    for (const TField& f : fields) {
      if (t.values.count(f.key)) continue;
      // The table's order decides which absent field is named first: a bare "human" complains
      // about id.
      if (!f.fallback) Fail(kind + " needs " + f.key + "=");
      t.values[f.key] = *f.fallback;
    }
    return t;
  }

  std::int32_t Tick(std::istringstream& words) const {
    std::string value, extra;
    // The second read has to fail: "tick 5 6" is refused, not read as 5.
    if (!(words >> value) || (words >> extra)) Fail("tick takes one number");
    return Number({"tick", 0, kSceneMaxTick, {}}, value);
  }

 private:
  // Reads into a long long so that 3000000000 parses and is then refused by the range test.
  // Comparing used with the length rejects trailing text such as "12px". Unreadable text makes
  // stoll throw, which leads to the same message; Fail stands after the try block, so its own
  // exception is not swallowed there.
  int Number(const TField& f, const std::string& text) const {
    try {
      std::size_t used = 0;
      const long long v = std::stoll(text, &used);
      if (used == text.size() && v >= f.lo && v <= f.hi) return static_cast<int>(v);
    } catch (const std::exception&) {
    }
    Fail(f.key + " must be a whole number from " + std::to_string(f.lo) + " to " + std::to_string(f.hi) +
         ", not \"" + text + "\"");
  }
  std::string Big5(const std::string& utf8) const {
    try {
      return Utf8ToBig5(utf8, line_);
    } catch (const ToolError& e) {
      // The converter names the line itself; the file goes in front instead.
      std::string why = e.what();
      why.erase(0, why.find(": ") + 2);
      Fail("name: " + why);
    }
  }

  const std::string& file_;
  std::size_t line_;
};

}  // namespace

TSceneScript ParseSceneScript(const std::string& file, const std::vector<std::string>& lines) {
  TSceneScript script{file, {}, {}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Without a "#", find returns npos and substr keeps the whole line. A "#" inside a name also
    // starts a comment.
    const std::string text = lines[i].substr(0, lines[i].find('#'));
    std::istringstream words(text);
    std::string kind;
    // Blank and comment lines are skipped but still counted, so i + 1 stays the line number an
    // editor shows.
    if (!(words >> kind)) continue;
    const TLineParser parser(file, i + 1);
    if (kind == "tick") {
      // The tick line may stand anywhere, but once at most. Arrival clocks are not compared with
      // it here; PlayScene checks them against the clock it is given.
      if (script.tick) parser.Fail("tick given twice");
      script.tick = parser.Tick(words);
    } else {
      script.things.push_back(parser.Thing(kind, words));
    }
  }
  return script;
}

TSceneScript ReadSceneScript(const std::string& path) {
  std::error_code ec;
  // With the error code overload a failed lookup gives false, not an exception, so a directory and
  // an absent path end in the same message.
  if (!std::filesystem::is_regular_file(path, ec)) throw ToolError(path + ": no such file");
  return ParseSceneScript(path, ReadTextLines(path));
}

}  // namespace tools::assets
