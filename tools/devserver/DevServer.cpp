#include "tools/devserver/DevServer.h"

#include "client/net/uServerMessages.h"
#include "platform/Crypto.h"
#include "tools/devserver/DevSession.h"

namespace tools::devserver {

TDevServer::TDevServer(plat::EventLoop& loop, TDevStore& store, TDevOptions options, LogFn log)
    : loop_(loop),
      store_(store),
      options_(std::move(options)),
      log_(std::move(log)),
      weather_(options_.weather) {}

TDevServer::~TDevServer() {
  *alive_ = false;
  world_.clear();
  sessions_.clear();
  if (listener_) listener_->Close();
}

bool TDevServer::Start() {
  if (options_.name.empty()) {
    lastError_ = "a server name is needed";
    return false;
  }
  // Only a server that redirects every caller never has to prove itself.
  if (options_.gateKeyPem.empty() && (options_.redirectHost.empty() || options_.redirectLimit >= 0)) {
    lastError_ = "a gate private key is needed";
    return false;
  }
  if (!options_.gateKeyPem.empty()) {
    try {
      const std::uint8_t probe[32] = {};
      plat::Crypto::EcdsaP256SignDigest(options_.gateKeyPem, probe);
    } catch (const plat::Crypto::CryptoError&) {
      lastError_ = "the gate key is not a P-256 private key";
      return false;
    }
  }
  listener_ = std::make_unique<plat::TcpListener>(loop_);
  listener_->OnAccept = [this](std::unique_ptr<plat::TcpClient> socket) { Accept(std::move(socket)); };
  if (!listener_->Listen(options_.bindAddress, options_.port)) {
    lastError_ = "cannot listen on " + options_.bindAddress + ":" + std::to_string(options_.port) + ": " +
                 listener_->LastError();
    listener_.reset();
    return false;
  }
  return true;
}

std::uint16_t TDevServer::Port() const { return listener_ ? listener_->Port() : 0; }

void TDevServer::Log(const std::string& line) const {
  if (log_) log_(line);
}

void TDevServer::Accept(std::unique_ptr<plat::TcpClient> socket) {
  auto record = std::make_shared<TDevConnectionRecord>();
  records_.push_back(record);
  const bool redirect =
      !options_.redirectHost.empty() && (options_.redirectLimit < 0 || redirected_ < options_.redirectLimit);
  if (redirect) ++redirected_;
  auto session = std::make_unique<TDevSession>(*this, std::move(socket), record, redirect);
  TDevSession* key = session.get();
  sessions_.emplace(key, std::move(session));
}

void TDevServer::EnterWorld(TDevSession* session) {
  for (TDevSession* other : world_) {
    session->Deliver(other->Shown().Build());
    other->Deliver(session->Shown().Build());
  }
  world_.push_back(session);
}

void TDevServer::LeaveWorld(TDevSession* session) {
  const auto at = std::find(world_.begin(), world_.end(), session);
  if (at == world_.end()) return;
  world_.erase(at);
  Broadcast(client::TSmHide{session->Shown().id}.Build());
}

void TDevServer::Broadcast(const std::vector<std::uint8_t>& message, const TDevSession* except) {
  for (TDevSession* s : world_) {
    if (s != except) s->Deliver(message);
  }
}

// A session ends from inside its own socket's callback: it is freed on a later pass.
void TDevServer::SessionEnded(TDevSession* session) {
  loop_.Post([this, session, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    sessions_.erase(session);
  });
}

}  // namespace tools::devserver
