// eon-assets: one tool that writes and inspects every data format of the game.
//
// Adding a command: create tools/assets/<Name>Command.cpp with a run function and one
// static registrar at namespace scope, e.g.
//
//   namespace tools::assets {
//   namespace {
//   int RunMap(std::span<const std::string> args, std::ostream& out) { ... }
//   const CommandRegistrar kMap{"map", "map OUT.map IN.txt   build a map from ...", RunMap};
//   }  // namespace
//   }  // namespace tools::assets
//
// Adding an inspect view: register a sniffer (does this file look like my format?) and a
// printer with an InspectRegistrar the same way. `eon-assets inspect FILE` asks the views in
// priority order (lower first, then by name) and prints with the first that claims the file;
// a format recognised only by loose rules (sizes, no magic) takes a high priority number.
//
// The program is built from every tools/assets/*.cpp directly (not through a static
// library), so a new file is linked, and its registrar runs, without touching anything
// else. Run functions report bad input by throwing ToolError with a one-line reason; the
// program prints it and exits with code 1.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools::assets {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string name;
  std::string usage;  // one line: arguments and what the command does
  std::function<int(std::span<const std::string> args, std::ostream& out)> run;
};

struct InspectView {
  std::string name;
  int priority;
  std::function<bool(std::span<const std::uint8_t> bytes, std::string_view path)> sniff;
  std::function<void(std::span<const std::uint8_t> bytes, std::ostream& out)> print;
};

class CommandRegistrar {
 public:
  CommandRegistrar(std::string name, std::string usage,
                   std::function<int(std::span<const std::string>, std::ostream&)> run);
};

class InspectRegistrar {
 public:
  InspectRegistrar(std::string name,
                   std::function<bool(std::span<const std::uint8_t>, std::string_view)> sniff,
                   std::function<void(std::span<const std::uint8_t>, std::ostream&)> print,
                   int priority = 100);
};

// Commands by name; views in the order inspect asks them.
std::vector<const Command*> Commands();
std::vector<const InspectView*> InspectViews();
const Command* FindCommand(std::string_view name);

// The whole program: args after the program name. Errors go to err as one line.
int RunTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// Helpers for commands.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);
// The lines of a UTF-8 text file without their line ends (CR LF or LF); a final empty line
// after the last line end is not a line.
std::vector<std::string> ReadTextLines(const std::string& path);
// Strict UTF-8 to code page 950; throws ToolError naming the line when it cannot convert.
std::string Utf8ToBig5(std::string_view utf8, std::size_t lineNumber);
// Lenient code page 950 to UTF-8 for printing.
std::string Big5ToUtf8(std::string_view bytes);

}  // namespace tools::assets
