// Devservers for end-to-end tests: in-process, on the test's event loop, each on a free
// loopback port, answering the gate with the development key the client checks against.
// For tests that link the devserver library.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "platform/EventLoop.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace eontest {

inline tools::devserver::TDevOptions DevGateOptions(const std::string& name) {
  std::ifstream key(deploy_tools::GatePrivateKeyFile, std::ios::binary);
  tools::devserver::TDevOptions o;
  o.name = name;
  o.gateKeyPem.assign(std::istreambuf_iterator<char>(key), {});
  o.gateLabel = deploy::GateSignatureLabel;
  return o;
}

// Started, or a failed test naming why; the caller keeps it alive while the loop runs.
inline std::unique_ptr<tools::devserver::TDevServer> StartDevServer(
    plat::EventLoop& loop, tools::devserver::TDevStore& store, tools::devserver::TDevOptions options,
    tools::devserver::TDevServer::LogFn log = nullptr) {
  auto server =
      std::make_unique<tools::devserver::TDevServer>(loop, store, std::move(options), std::move(log));
  EXPECT_TRUE(server->Start()) << server->LastError();
  return server;
}

}  // namespace eontest
