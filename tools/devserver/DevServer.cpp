/*
 * Listens for callers, holds them to the limits, and owns their sessions and the realm they share.
 * Start checks the options, builds the realm and opens the listener; Accept then makes a session
 * for each admitted caller, and Sweep expires the silent ones. A session that ends is freed by a
 * job posted to the loop. openPerAddress_ has to match sessions_: Accept raises it and Forget
 * lowers it, once per session.
 */
#include "tools/devserver/DevServer.h"

#include "client/net/uServerMessages.h"
#include "platform/Crypto.h"
#include "tools/devserver/DevSession.h"

namespace tools::devserver {

// weather_ reads the member options_, since the parameter has been moved from.
TDevServer::TDevServer(plat::EventLoop& loop, TDevStore& store, TDevOptions options, LogFn log)
    : loop_(loop),
      store_(store),
      options_(std::move(options)),
      log_(std::move(log)),
      weather_(options_.weather) {}

// Sessions are freed while the realm still stands. Jobs still queued on the loop hold a weak
// pointer to alive_, which expires with the server, and then do nothing.
TDevServer::~TDevServer() {
  hashPool_.reset();  // no check finishes into a session being freed
  if (sweepTimer_) loop_.RemoveTimer(sweepTimer_);
  *alive_ = false;
  sessions_.clear();
  realm_.reset();
  if (listener_) listener_->Close();
}

bool TDevServer::Start() {
  if (options_.name.empty()) {
    lastError_ = "a server name is needed";
    return false;
  }
  // Only a server that redirects every caller never has to prove itself.
  if (options_.gateKeyPem.empty() && (options_.redirectHost.empty() || options_.redirectLimit >= 0)) {
    // A negative limit redirects without end. With a limit of 3 the fourth caller gets a real
    // session, so any limit from 0 up needs the key.
    lastError_ = "a gate private key is needed";
    return false;
  }
  if (!options_.gateKeyPem.empty()) {
    try {
      // A trial signature whose result is thrown away: a bad key stops the start here and not at
      // the first caller.
      const std::uint8_t probe[32] = {};
      plat::Crypto::EcdsaP256SignDigest(options_.gateKeyPem, probe);
    } catch (const plat::Crypto::CryptoError&) {
      lastError_ = "the gate key is not a P-256 private key";
      return false;
    }
  }
  try {
    // Without a data folder the world is an open field.
    TDevWorldMap map;
    if (!options_.mapBytes.empty()) {
      map = TDevWorldMap::FromSource(options_.world.mapFile, client::MemoryOpener(options_.mapBytes));
    } else if (!options_.dataDir.empty()) {
      map = TDevWorldMap::Load(options_.dataDir, options_.world.mapFile);
    }
    realm_ = std::make_unique<TDevRealm>(loop_, std::move(map), options_.realm,
                                         TCell{options_.world.startX, options_.world.startY});
  } catch (const std::exception& e) {
    lastError_ = "cannot read the map " + options_.world.mapFile + ": " + e.what();
    return false;
  }
  listener_ = std::make_unique<plat::TcpListener>(loop_);
  // Set before Listen, so that no caller arrives without a handler.
  listener_->OnAccept = [this](std::unique_ptr<plat::TcpClient> socket) { Accept(std::move(socket)); };
  if (!listener_->Listen(options_.bindAddress, options_.port)) {
    lastError_ = "cannot listen on " + options_.bindAddress + ":" + std::to_string(options_.port) + ": " +
                 listener_->LastError();
    listener_.reset();
    return false;
  }
  hashPool_ = std::make_unique<TDevHashPool>(loop_, options_.limits.hashWorkers);
  const auto& l = options_.limits;
  // A quarter of the shorter timeout, kept between 1 and 1000 ms: 200 gives a sweep every 50 ms,
  // while 60000 gives 15000 and is cut to 1000.
  const std::uint32_t period =
      std::clamp<std::uint32_t>(std::min(l.handshakeTimeoutMs, l.idleTimeoutMs) / 4, 1, 1000);
  sweepTimer_ = loop_.AddTimer(period, [this] { Sweep(); });
  return true;
}

std::uint16_t TDevServer::Port() const { return listener_ ? listener_->Port() : 0; }

void TDevServer::Log(const std::string& line) const {
  if (log_) log_(line);
}

void TDevServer::LogAttempt(const std::string& line) {
  if (const auto admitted = attemptLog_.Admit(line, loop_.NowMs())) Log(*admitted);
}

// Refuses a caller over the overall or its address's share, or an address that failed too often.
bool TDevServer::OverLimit(const std::string& address) {
  const auto& l = options_.limits;
  const char* why = nullptr;
  // The new caller is not counted yet, hence >=: with a limit of 3 the fourth is refused.
  if (static_cast<int>(sessions_.size()) >= l.maxConnections) {
    why = "too many connections";
  } else if (openPerAddress_[address] >= l.maxPerAddress) {
    why = "too many connections from the address";
  } else if (guard_.Refused(address, loop_.NowMs())) {
    why = "too many failed logins from the address";
  }
  // Looking an address up creates a zero entry, which is removed so that refused callers do not
  // make the map grow.
  if (openPerAddress_[address] == 0) openPerAddress_.erase(address);
  if (!why) return false;
  ++refused_;
  LogAttempt("connection from " + address + " refused: " + why);
  return true;
}

void TDevServer::Accept(std::unique_ptr<plat::TcpClient> socket) {
  const std::string address = socket->PeerAddress();
  if (OverLimit(address)) return;  // the socket closes as it goes
  ++accepted_;
  ++openPerAddress_[address];
  auto record = std::make_shared<TDevConnectionRecord>();
  records_.push_back(record);
  while (records_.size() > std::max<std::size_t>(options_.limits.keptConnections, 1)) records_.pop_front();
  const bool redirect =
      !options_.redirectHost.empty() && (options_.redirectLimit < 0 || redirected_ < options_.redirectLimit);
  if (redirect) ++redirected_;
  auto session = std::make_unique<TDevSession>(*this, std::move(socket), record, redirect);
  TDevSession* key = session.get();
  sessions_.emplace(key, std::move(session));
}

// Posted because Leave erases from the map that a realm broadcast may be walking at this moment.
void TDevServer::LeaveWorldLater(std::uint32_t id) {
  loop_.Post([this, id, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && realm_) realm_->Leave(id);
  });
}

// A session ends from inside its own socket's callback: it is freed on a later pass.
void TDevServer::SessionEnded(TDevSession* session) {
  loop_.Post([this, session, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    Forget(session);
  });
}

// The pointer is used only after it is found in sessions_, so a session reported twice is freed
// and counted down once.
void TDevServer::Forget(TDevSession* session) {
  const auto at = sessions_.find(session);
  if (at == sessions_.end()) return;
  const auto open = openPerAddress_.find(session->Peer());
  if (open != openPerAddress_.end() && --open->second <= 0) openPerAddress_.erase(open);
  sessions_.erase(at);
}

// Callers that never finish the gate, or go quiet, do not keep their connection.
void TDevServer::Sweep() {
  const std::uint64_t now = loop_.NowMs();
  const auto& l = options_.limits;
  std::vector<TDevSession*> expired;
  for (const auto& [key, session] : sessions_) {
    if (session->Ended()) continue;
    // Counted from the accept, so a caller cannot stretch the handshake by sending a little at a
    // time.
    if (!session->Answered() && now - session->AcceptedMs() >= l.handshakeTimeoutMs) {
      expired.push_back(key);
    } else if (now - session->LastHeardMs() >= l.idleTimeoutMs) {
      expired.push_back(key);
    }
  }
  // Expired after the walk, so that ending a session cannot disturb the loop over sessions_.
  for (TDevSession* session : expired) session->Expire();
}

}  // namespace tools::devserver
