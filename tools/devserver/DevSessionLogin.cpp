// A connection's logins. The password is hashed on the server's workers; while that runs the
// loop serves everyone else. Each failure makes the connection (and its address) wait longer
// before the next check, and enough of them close it.
#include <algorithm>

#include "tools/devserver/DevSession.h"
#include "tools/devserver/DevTexts.h"

namespace tools::devserver {

void TDevSession::HandleLogin(std::span<const std::uint8_t> message) {
  auto login = client::TCmLogin::Parse(message);
  if (!login) return;
  const auto& limits = server_.Options().limits;
  const bool busy = checking_ || waiting_.has_value();
  if (busy && ++loginsAhead_ > limits.loginsAheadPerConnection) {
    server_.LogAttempt("connection from " + peer_ + ": closed, logins sent faster than they are answered");
    End();
    return;
  }
  if (busy || server_.Loop().NowMs() < LoginReadyAtMs()) {
    waiting_ = std::move(*login);  // the latest one is what the player typed last
    if (!checking_) ArmLoginTimer();
    return;
  }
  StartLogin(std::move(*login));
}

std::uint64_t TDevSession::LoginReadyAtMs() {
  return std::max(nextLoginMs_, server_.LoginGuard().ReadyAtMs(peer_, server_.Loop().NowMs()));
}

void TDevSession::ArmLoginTimer() {
  const std::uint64_t now = server_.Loop().NowMs();
  const std::uint64_t ready = LoginReadyAtMs();
  if (ready <= now) return TryWaitingLogin();
  server_.Loop().SetTimerInterval(loginTimer_,
                                  static_cast<std::uint32_t>(std::min<std::uint64_t>(ready - now, 1u << 30)));
  server_.Loop().SetTimerEnabled(loginTimer_, true);
}

void TDevSession::TryWaitingLogin() {
  server_.Loop().SetTimerEnabled(loginTimer_, false);
  if (ended_ || checking_ || !waiting_) return;
  if (server_.Loop().NowMs() < LoginReadyAtMs()) return ArmLoginTimer();
  client::TCmLogin login = std::move(*waiting_);
  waiting_.reset();
  StartLogin(std::move(login));
}

// An unknown account is checked against a dummy record, so it takes as long as a wrong password.
void TDevSession::StartLogin(client::TCmLogin login) {
  checking_ = true;
  const auto record = server_.Store().PasswordRecord(login.account);
  const bool known = record.has_value();
  server_.HashPool().Check(
      std::move(login.password), known ? *record : server_.Store().DummyRecord(),
      [this, alive = std::weak_ptr<bool>(alive_), account = login.account, known](bool matches) {
        if (alive.expired()) return;
        LoginChecked(account, known && matches);
      });
}

void TDevSession::LoginChecked(const std::string& account, bool accepted) {
  checking_ = false;
  if (ended_ || stage_ != Stage::Login) return;
  server_.LogAttempt("login " + account + " from " + peer_ + (accepted ? ": accepted" : ": refused"));
  if (accepted) {
    waiting_.reset();
    loginsAhead_ = 0;
    return EnterSelection(account);
  }
  const auto& limits = server_.Options().limits;
  const std::uint64_t now = server_.Loop().NowMs();
  ++loginFailures_;
  server_.LoginGuard().Failed(peer_, now);
  SendInfo(1, text::kLoginFailed);
  if (loginFailures_ >= limits.loginFailuresPerConnection) {
    server_.LogAttempt("connection from " + peer_ + ": closed after " + std::to_string(loginFailures_) +
                       " failed logins");
    End();
    return;
  }
  // An address shut out for new connections gets no more tries on the ones it has.
  if (server_.LoginGuard().Refused(peer_, now)) {
    server_.LogAttempt("connection from " + peer_ + ": closed, too many failed logins from the address");
    End();
    return;
  }
  nextLoginMs_ = now + PaceDelayMs(loginFailures_, 0, limits.loginDelayMs, limits.loginMaxDelayMs);
  if (waiting_) ArmLoginTimer();
}

void TDevSession::EnterSelection(const std::string& account) {
  account_ = account;
  stage_ = Stage::Selection;
  SendCharList();
  client::TSmBirthplaces places;
  for (const auto& name : server_.Options().world.birthplaces) {
    if (places.count >= client::TSmBirthplaces::kSlots) break;
    places.names[places.count++] = name;
  }
  Send(places.Build());
  Send(client::TSmWindow{1, 0}.Build());
  Send(client::TSmWindow{3, 1}.Build());
}

}  // namespace tools::devserver
