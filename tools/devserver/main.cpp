// eon-devserver: the thin program around the devserver library.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Sqlite.h"
#include "tools/devserver/DevOptions.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace {

// False means the file could not be opened; an empty file gives true and an empty text.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

int CreateAccount(tools::devserver::TDevCommand& c) {
  // A dash takes one line from standard input. An empty line is accepted as an empty password;
  // only input that ends before any character counts as none.
  if (c.password == "-" && !std::getline(std::cin, c.password)) {
    std::cerr << "eon-devserver: no password on standard input\n";
    return 2;
  }
  tools::devserver::TDevStore store(c.dbPath);
  if (!store.CreateAccount(c.account, c.password)) {
    std::cerr << "eon-devserver: account " << c.account << " exists already\n";
    return 1;
  }
  std::cout << "account " << c.account << " created\n";
  return 0;
}

// The --also servers: the same options under another name and port, sharing the store.
std::vector<std::unique_ptr<tools::devserver::TDevServer>> StartOtherServers(
    plat::EventLoop& loop, tools::devserver::TDevStore& store, const tools::devserver::TDevCommand& c) {
  std::vector<std::unique_ptr<tools::devserver::TDevServer>> out;
  for (const auto& [name, port] : c.also) {
    // Each server gets its own copy, so the new name and port do not touch the options of the main
    // one.
    auto options = c.options;
    options.name = name;
    options.port = port;
    auto server =
        std::make_unique<tools::devserver::TDevServer>(loop, store, options, [](const std::string& line) {
          std::cout << "[" << plat::LocalDateTimeText() << "] " << line << std::endl;
        });
    // The first failure ends the loop, and main notices it by the shorter list.
    if (!server->Start()) {
      std::cerr << "eon-devserver: " << name << ": " << server->LastError() << "\n";
      break;
    }
    std::cout << "[" << plat::LocalDateTimeText() << "] " << name << " listening on " << options.bindAddress
              << ":" << server->Port() << std::endl;
    out.push_back(std::move(server));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tools::devserver;
  TDevCommand c = ParseDevCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (c.help) {
    std::cout << DevUsage();
    return 0;
  }
  if (!c.error.empty()) {
    std::cerr << "eon-devserver: " << c.error << "\n" << DevUsage();
    return 2;
  }
  try {
    // Creating an account returns before the gate key is looked for, so it works without one.
    if (c.createAccount) return CreateAccount(c);
    const std::string keyFile = c.gateKeyFile.empty() ? deploy_tools::GatePrivateKeyFile : c.gateKeyFile;
    // A server with a redirect host and a negative limit starts without a private key. With a
    // limit of 0 or more the key file must be readable.
    const bool redirectOnly = !c.options.redirectHost.empty() && c.options.redirectLimit < 0;
    if (!redirectOnly && (keyFile.empty() || !ReadFile(keyFile, c.options.gateKeyPem))) {
      std::cerr << "eon-devserver: cannot read the gate private key " << keyFile
                << " (use --gate-key PATH)\n";
      return 1;
    }
    // The client hashes the build's label into every gate proof.
    c.options.gateLabel = deploy::GateSignatureLabel;
    // The options must be complete before the server is built from them. StartOtherServers copies
    // them later, so the key, label, world and realm settings reach the other servers as well.
    c.options.world = TDevWorld::FromFolder(c.dataDir);
    c.options.dataDir = c.dataDir;
    c.options.realm.populate = true;
    c.options.realm.monstersWander = true;
    // Store and loop are declared before the servers that use them, so they are destroyed after
    // them.
    TDevStore store(c.dbPath);
    plat::EventLoop loop;
    TDevServer server(loop, store, c.options, [](const std::string& line) {
      std::cout << "[" << plat::LocalDateTimeText() << "] " << line << std::endl;
    });
    if (!server.Start()) {
      std::cerr << "eon-devserver: " << server.LastError() << "\n";
      return 1;
    }
    std::cout << "[" << plat::LocalDateTimeText() << "] " << c.options.name << " listening on "
              << c.options.bindAddress << ":" << server.Port() << std::endl;
    const auto& map = server.Realm().Map();
    std::cout << "[" << plat::LocalDateTimeText() << "] world: "
              << (map.Loaded() ? c.options.world.mapFile + " " + std::to_string(map.Width()) + "x" +
                                     std::to_string(map.Height())
                               : std::string("an open field (no map in the data folder)"))
              << std::endl;
    // The list has to stay in scope while the loop runs, since dropping it would destroy the other
    // servers.
    const auto others = StartOtherServers(loop, store, c);
    // One missing server ends the whole program, including those already listening.
    if (others.size() != c.also.size()) return 1;
    loop.Run();
  } catch (const plat::SqliteError& e) {
    // Opening the store throws on failure, so this covers account creation as well as serving.
    std::cerr << "eon-devserver: database: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
