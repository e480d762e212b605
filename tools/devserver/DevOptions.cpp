/*
 * Turns the argument list into a TDevCommand and holds the usage text. The parser goes through the
 * list once from left to right, writing options into the result as it meets them, with two helpers
 * that check numbers and HOST:PORT pairs. The first bad argument ends the pass with a text in
 * error; after the last one the required options are checked, and which ones these are depends on
 * the mode. Nothing is printed or opened here, so the caller looks at error and help before using
 * the rest.
 */
#include "tools/devserver/DevOptions.h"

#include <charconv>

namespace tools::devserver {
namespace {

// Accepts the text when from_chars consumes all of it, so "80x", " 80", "+80" and a value too big
// for int are refused. Both bounds are inclusive, and out keeps its old value on failure.
bool Number(const std::string& text, int lo, int hi, int& out) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Cuts at the last colon, so the host may hold colons itself: "::1:8080" gives "::1" and 8080. An
// empty host, an empty port and port 0 are refused, and nothing is written unless both parts pass.
bool HostPort(const std::string& text, std::string& host, std::uint16_t& port) {
  const auto cut = text.rfind(':');
  int p = 0;
  if (cut == std::string::npos || cut == 0 || !Number(text.substr(cut + 1), 1, 65535, p)) return false;
  host = text.substr(0, cut);
  port = static_cast<std::uint16_t>(p);
  return true;
}

}  // namespace

const char* DevUsage() {
  return "usage: eon-devserver --port N --db PATH --name NAME [--data DIR] [--bind ADDR] [--gate-key PATH]\n"
         "                     [--redirect HOST:PORT [--redirect-limit N]] [--also NAME:PORT]... [--cards]\n"
         "                     [--silent-gate] [--wrong-signature] [--sign-for NAME] [--replay-answer]\n"
         "                     [--no-login-enable] [--drop-after N] [--flood N]\n"
         "       eon-devserver --db PATH --create-account NAME PASSWORD   (PASSWORD - reads a line from "
         "stdin)\n"
         "\n"
         "Serves a gate, the login and character selection (accounts and characters in the SQLite file\n"
         "--db) and a small world kept in memory: the map of DIR's world.ini (default South.map), read\n"
         "as the client reads it. Walks must come from the character's cell, one cell per step, no\n"
         "faster than a step takes, sealed as the client seals them, into a free walkable cell; a\n"
         "refused walk puts the walker back. Around the start: wandering monsters that fight back,\n"
         "die and come back, a townsman who speaks now and then, items to pick up and drop, and a\n"
         "chest that breaks open when hit. Shift/Ctrl-click attacks, a double click on a monster\n"
         "or the chest casts fire, chat reaches those near, whispers reach a named player; weather,\n"
         "music and sounds come now and then. Every character enters with a bag of 30 slots (a\n"
         "sword, potions, a hat and gloves) and wears a shirt, a belt and boots: things move between\n"
         "slots, are put on by a drop on the character picture or a double click and taken off\n"
         "again (others see the figure change), potions heal. It knows fire, ice and poison, which\n"
         "fly at the nearest foe, and arts on the other magic pages; F5-F12 are bound as the\n"
         "character window asks and use what they name. Requests that do not read, or name a slot,\n"
         "part or key that does not exist, are dropped and counted; those of windows this world\n"
         "does not have are counted as ignored.\n"
         "Without --data the world is an open field.\n";
}

// Expects the arguments without the program name, which would be refused as unknown. A repeated
// option replaces the earlier value, except --also, which adds to a list.
TDevCommand ParseDevCommandLine(const std::vector<std::string>& args) {
  TDevCommand c;
  bool havePort = false;
  // Returns a copy of what has been gathered so far along with the error, so the other fields may
  // be half filled.
  auto fail = [&](const std::string& why) {
    c.error = why;
    return c;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Stepping i keeps the loop from reading the value as an option. The next argument is taken
    // whatever it looks like, which lets a password of "-" through.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    int n = 0;
    // Does not end the pass: a bad argument after it still sets error beside help.
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--port") {
      // Zero is a valid port, so havePort records that the option was given; the number alone
      // could not tell.
      if (!value(v) || !Number(v, 0, 65535, n)) return fail("--port needs a number from 0 to 65535");
      c.options.port = static_cast<std::uint16_t>(n);
      havePort = true;
    } else if (a == "--db") {
      if (!value(c.dbPath)) return fail("--db needs a path");
    } else if (a == "--name") {
      if (!value(c.options.name) || c.options.name.empty()) return fail("--name needs a server name");
    } else if (a == "--data") {
      if (!value(c.dataDir)) return fail("--data needs a folder");
    } else if (a == "--bind") {
      if (!value(c.options.bindAddress)) return fail("--bind needs an address");
    } else if (a == "--gate-key") {
      if (!value(c.gateKeyFile)) return fail("--gate-key needs a path");
    } else if (a == "--redirect") {
      if (!value(v) || !HostPort(v, c.options.redirectHost, c.options.redirectPort)) {
        return fail("--redirect needs HOST:PORT");
      }
    } else if (a == "--redirect-limit") {
      // Zero redirects nobody. The server takes a negative limit as endless, but one cannot be
      // given here.
      if (!value(v) || !Number(v, 0, 1 << 30, c.options.redirectLimit))
        return fail("--redirect-limit needs a number");
    } else if (a == "--also") {
      std::string name;
      std::uint16_t port = 0;
      // Shares the HOST:PORT reader, so unlike --port it refuses 0.
      if (!value(v) || !HostPort(v, name, port)) return fail("--also needs NAME:PORT");
      c.also.emplace_back(name, port);
    } else if (a == "--cards") {
      c.options.announceCards = true;
    } else if (a == "--silent-gate") {
      c.options.misbehave.silentGate = true;
    } else if (a == "--wrong-signature") {
      c.options.misbehave.wrongSignature = true;
    } else if (a == "--sign-for") {
      if (!value(c.options.misbehave.signForName)) return fail("--sign-for needs a name");
    } else if (a == "--replay-answer") {
      c.options.misbehave.replayAnswer = true;
    } else if (a == "--no-login-enable") {
      c.options.misbehave.noLoginEnable = true;
    } else if (a == "--drop-after") {
      if (!value(v) || !Number(v, 1, 1 << 30, c.options.misbehave.dropAfterPackets)) {
        return fail("--drop-after needs a positive number");
      }
    } else if (a == "--flood") {
      if (!value(v) || !Number(v, 1, 100000, c.options.misbehave.floodCount))
        return fail("--flood needs a number");
    } else if (a == "--create-account") {
      // The two calls take consecutive arguments, name first, and createAccount stays false unless
      // both are there.
      if (!value(c.account) || !value(c.password)) return fail("--create-account needs NAME PASSWORD");
      c.createAccount = true;
    } else {
      return fail("unknown argument: " + a);
    }
  }
  // Help comes before the required options, so --help alone is a usable command line.
  if (c.help) return c;
  if (c.dbPath.empty()) return fail("--db is required");
  // Creating an account needs only the database, so port and name are not asked for.
  if (c.createAccount) return c;
  if (!havePort) return fail("--port is required");
  if (c.options.name.empty()) return fail("--name is required");
  return c;
}

}  // namespace tools::devserver
