/*
 * Keeps the tables of commands and inspect views, runs the command named by the first argument,
 * and supplies the file and text helpers that commands use. Registrars fill the tables while
 * static objects are set up, before RunTool looks anything up. The tables own their entries;
 * callers get plain pointers, in lists sorted anew on each call. Helpers report failure by
 * throwing ToolError, which RunTool turns into one line on err and exit code 1.
 */
#include "tools/assets/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/CodePage.h"

namespace tools::assets {
namespace {

// Function-local so registrars in any file may run first.
std::vector<std::unique_ptr<Command>>& CommandTable() {
  // Entries are held by pointer so that their addresses stay the same when the vector grows, and
  // pointers already handed out stay valid.
  static std::vector<std::unique_ptr<Command>> table;
  return table;
}

std::vector<std::unique_ptr<InspectView>>& ViewTable() {
  static std::vector<std::unique_ptr<InspectView>> table;
  return table;
}

void PrintUsage(std::ostream& os) {
  os << "usage: eon-assets COMMAND ARGS...\n";
  for (const auto* c : Commands()) os << "  " << c->usage << "\n";
}

}  // namespace

CommandRegistrar::CommandRegistrar(std::string name, std::string usage,
                                   std::function<int(std::span<const std::string>, std::ostream&)> run) {
  CommandTable().push_back(
      std::make_unique<Command>(Command{std::move(name), std::move(usage), std::move(run)}));
}

InspectRegistrar::InspectRegistrar(std::string name,
                                   std::function<bool(std::span<const std::uint8_t>, std::string_view)> sniff,
                                   std::function<void(std::span<const std::uint8_t>, std::ostream&)> print,
                                   int priority) {
  ViewTable().push_back(std::make_unique<InspectView>(
      InspectView{std::move(name), priority, std::move(sniff), std::move(print)}));
}

std::vector<const Command*> Commands() {
  std::vector<const Command*> out;
  for (const auto& c : CommandTable()) out.push_back(c.get());
  // The table is in the order the registrars ran, which the language does not fix between source
  // files, so sorting keeps the usage text steady.
  std::sort(out.begin(), out.end(), [](const Command* a, const Command* b) { return a->name < b->name; });
  return out;
}

std::vector<const InspectView*> InspectViews() {
  std::vector<const InspectView*> out;
  for (const auto& v : ViewTable()) out.push_back(v.get());
  std::sort(out.begin(), out.end(), [](const InspectView* a, const InspectView* b) {
    // The name settles equal priorities: of two views at 10, "image library (NVZ)" is asked before
    // "wave library (NVW)", and a view at 800 comes after both.
    return a->priority != b->priority ? a->priority < b->priority : a->name < b->name;
  });
  return out;
}

const Command* FindCommand(std::string_view name) {
  for (const auto& c : CommandTable())
    if (c->name == name) return c.get();
  return nullptr;
}

int RunTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    // Asking for help is a success and prints to out; giving no command is an error, so the same
    // text goes to err with code 1.
    PrintUsage(args.empty() ? err : out);
    return args.empty() ? 1 : 0;
  }
  const Command* cmd = FindCommand(args[0]);
  if (!cmd) {
    err << "eon-assets: unknown command '" << args[0] << "' (try: eon-assets help)\n";
    return 1;
  }
  // Other exception types pass through, so commands must turn library errors into ToolError
  // themselves.
  try {
    return cmd->run(args.subspan(1), out);
  } catch (const ToolError& e) {
    err << "eon-assets " << cmd->name << ": " << e.what() << "\n";
    return 1;
  }
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError("cannot read " + path + ": " + std::strerror(errno));
  // These iterators take the bytes as they are, white space included; an empty file gives an empty
  // vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw ToolError("cannot write " + path + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only now; the check has to
  // come after it.
  out.close();
  if (!out) throw ToolError("cannot write " + path);
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Blank lines inside the text are kept, so index + 1 is the line number callers report. For
  // "a\nb\n" start reaches 4, the size, after "b" and the loop ends with two lines.
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Utf8ToBig5(std::string_view utf8, std::size_t lineNumber) {
  const auto where = "line " + std::to_string(lineNumber) + ": ";
  const auto wide = plat::CodePage::Utf8ToUtf16(utf8);
  if (!wide) throw ToolError(where + "not valid UTF-8");
  auto big5 = plat::CodePage::EncodeStrict(*wide, plat::CodePage::kBig5);
  if (!big5) throw ToolError(where + "text cannot be written in code page 950");
  return *big5;
}

std::string Big5ToUtf8(std::string_view bytes) {
  // If the UTF-16 step cannot be written as UTF-8, the whole text is replaced by one "?", so
  // printing goes on.
  return plat::CodePage::Utf16ToUtf8(plat::CodePage::DecodeLenient(bytes, plat::CodePage::kBig5))
      .value_or("?");
}

}  // namespace tools::assets
