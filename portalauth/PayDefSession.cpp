// The connection half of TTimePayClass: everything here runs on its event thread.
#include <cerrno>
#include <chrono>
#include <cstring>

#include "client/text/SafeStrToInt.h"
#include "platform/GlobalAtom.h"
#include "portalauth/PartnerPackets.h"
#include "portalauth/PartnerTable.h"
#include "portalauth/PayDefDLL.h"
#include "portalauth/PortalTexts.h"

namespace portalauth {
namespace {

// Passed to the component as its timeout; timers and reads wait on the event thread while that
// call runs.
constexpr std::int32_t kLogInTimeLimitMs = 20000;
constexpr std::size_t kMaxLookupText = 255;

}  // namespace

// Works on copies of the target, since checkCompany may set another from a host thread meanwhile.
// Raising connectAttempts_ also cancels failure reports still queued for an earlier attempt.
void TTimePayClass::Connect() {
  std::string host;
  int port;
  bool resolve;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    host = host_;
    port = port_;
    resolve = resolve_;
    ++connectAttempts_;
  }
  // A new connection replaces the old one and any retry still pending.
  loop_->SetTimerEnabled(reconnectTimer_, false);
  socket_->Close();
  // Half a message or unsent bytes from the old connection would otherwise run into the new
  // stream.
  reader_ = TTextMessageReader();
  unsent_.Clear();
  // Checked before the cast to 16 bits, which would turn 65537 into port 1.
  if (port < 1 || port > 65535) return FailSocketLater(EINVAL);
  socket_->Connect(host, static_cast<std::uint16_t>(port),
                   resolve ? plat::TcpLookup::Resolve : plat::TcpLookup::AddressOnly);
}

void TTimePayClass::Reconnect() {
  loop_->SetTimerEnabled(reconnectTimer_, false);
  Connect();
}

// Closes the connection and reports `code` as its socket error on a later pass, unless another
// connection has been started by then.
void TTimePayClass::FailSocketLater(int code) {
  socket_->Close();
  unsent_.Clear();
  long long attempt;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    attempt = connectAttempts_;
  }
  loop_->Post([this, attempt, code] {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // If attempt 3 failed and Connect has begun attempt 4 before this task runs, the numbers
      // differ and the old error does not mark the new connection as failed.
      if (attempt != connectAttempts_) return;
    }
    OnError(code);
  });
}

// A peer that stops reading while it keeps asking would make the backlog grow without end:
// once it is full, the connection is treated as broken.
void TTimePayClass::SendAll(const Outgoing& out) {
  if (!socket_->Connected()) return;
  for (const auto& bytes : out) {
    if (!unsent_.Append(bytes)) return FailSocketLater(ENOBUFS);
  }
  // A plain load and store is enough, because only the event thread writes the peak; host threads
  // just read it.
  std::size_t peak = unsentPeak_.load(std::memory_order_relaxed);
  if (unsent_.Size() > peak) unsentPeak_.store(unsent_.Size(), std::memory_order_relaxed);
  Flush();
}

// Sends what the socket takes; the rest goes when it signals room again.
void TTimePayClass::Flush() {
  while (!unsent_.Empty()) {
    const auto piece = unsent_.Pending();
    const int sent = socket_->Send(piece);
    if (sent < 0) return FailSocketLater(EPIPE);
    unsent_.Consume(static_cast<std::size_t>(sent));
    // A short count means the socket is full: with 100 bytes pending and 60 taken, 40 stay queued
    // until OnWrite calls Flush again.
    if (static_cast<std::size_t>(sent) < piece.size()) return;
  }
}

// Chooses the log-in by partner. The three methods that call partner code get the lock by
// reference, let go of it during the call and return with it held; they queue nothing to send, so
// their cases return directly.
void TTimePayClass::OnConnect() {
  std::unique_lock<std::mutex> lock(mutex_);
  log_.Add(1, "connected");
  Outgoing out;
  switch (partnerCode_) {
    case kNoPartner:
      return;
    case kMihosoft:
      return AuthenticateModule(lock);
    case kBixel:
      return AuthenticateLookup(lock);
    case kKornet:
      out.push_back(KornetConnectPacket(params_));
      identity_ = params_[4];
      Succeed();
      break;
    case kExcite:
      return AuthenticateLogIn(lock);
    case kKorean:
      out.push_back(koreanPacket_);
      // authState_ is left as it is here; the first byte the server sends decides it in
      // HandleKoreanAnswer.
      awaitKoreanAnswer_ = true;
      paramIdentStr_ = "okconnect";
      break;
    case kNetsgo:
      out = AuthenticateNetsgo();
      break;
    default:
      Succeed();
      break;
  }
  // Must come before SendAll, which can end in FailSocketLater, and that locks mutex_ itself.
  lock.unlock();
  SendAll(out);
}

// Module and function are copied under the lock because checkCompany may replace both during the
// call. The lock is open meanwhile so that the host's getters do not wait for the partner's code.
// A null function counts as result 0, a failure.
void TTimePayClass::AuthenticateModule(std::unique_lock<std::mutex>& lock) {
  const auto keep = module_;  // the module stays loaded while its code runs
  const ConnectorKeyFn fn = connectorKey_;
  const int socket = socket_->Handle();
  lock.unlock();
  const std::int32_t result = fn ? fn(socket) : 0;
  lock.lock();
  if (result == 1) {
    Succeed();
  } else {
    Fail(kTextAuthFailed);
  }
}

void TTimePayClass::AuthenticateLookup(std::unique_lock<std::mutex>& lock) {
  const auto keep = module_;
  const LookupUserFn fn = lookupUser_;
  const int socket = socket_->Handle();
  // Copied because the host may replace params_ once the lock is open.
  const std::string user = params_[4].substr(0, kMaxLookupText);
  std::string password = params_[5].substr(0, kMaxLookupText);
  lock.unlock();
  std::int32_t result = fn ? fn(socket, user.c_str(), password.c_str()) : -1;
  // Result 0 asks for another try, which is made once; a second 0 ends in the default case as a
  // plain failure, as does the -1 that stands for a null function.
  if (result == 0 && fn) result = fn(socket, user.c_str(), password.c_str());
  std::memset(password.data(), 0, password.size());
  lock.lock();
  switch (result) {
    case 1:
      Succeed();
      break;
    case 2:
      Fail(kTextNoSuchUser);
      break;
    case 3:
      Fail(kTextWrongPassword);
      break;
    default:
      Fail(kTextAuthFailed);
      break;
  }
}

void TTimePayClass::AuthenticateLogIn(std::unique_lock<std::mutex>& lock) {
  // Moved out so that checkCompany can store a new component during the call. A further connect
  // without new detection finds none and fails with the text for result 0.
  std::unique_ptr<TCoLogIn> component = std::move(coLogIn_);
  const int socket = socket_->Handle();
  lock.unlock();
  std::int32_t result = 0;
  if (component) {
    const std::u16string text = component->LogInText();
    result = component->LogIn(socket, text, kLogInTimeLimitMs);
    component->Release();
  }
  lock.lock();
  if (component) spentLogIn_ = std::move(component);
  if (result == 1) {
    Succeed();
  } else {
    Fail(LogInResultText(result));
  }
}

// Runs with the lock held throughout. With a stored count of 9, parameter 7 is the atom's number,
// and the name found under it must equal parameter 2. On failure the empty list makes OnConnect
// send nothing.
TTimePayClass::Outgoing TTimePayClass::AuthenticateNetsgo() {
  const std::int32_t atom = client::SafeStrToInt(ParamAt(params_, countValue_ - 2));
  const auto name = atom > 0 ? plat::GlobalGetAtomName(static_cast<std::uint32_t>(atom)) : std::nullopt;
  if (!name || *name != params_[2]) {
    Fail(kTextBadHandover);
    return {};
  }
  Succeed();
  return {NetsgoPacket(params_, countValue_)};
}

// Gathers the replies under the lock and sends them after it is released. One read may complete
// several messages or none, so the loop runs until the reader has no whole one left.
void TTimePayClass::OnRead(std::span<const std::uint8_t> bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (awaitKoreanAnswer_) {
    HandleKoreanAnswer(bytes, lock);
  } else {
    reader_.Push(bytes);
  }
  Outgoing out;
  while (auto message = reader_.Next()) {
    if (message->kind != kTextKind) continue;
    if (message->text == "@IsConnect") {
      out.push_back(EncodeTextMessage("@YesConnect"));
      missCount_ = 0;
      continue;
    }
    // Each text other than "@IsConnect" adds 5, and "@IsConnect" sets the count back to 0. Four in
    // a row reach 20 and pass; the fifth makes 25 and fails with a text ending in "25]".
    missCount_ += 5;
    if (missCount_ > 20) {
      FailBytes(std::string(kTextLostOnMissesHead.cp949) + std::to_string(missCount_) + "]");
    }
  }
  lock.unlock();
  SendAll(out);
}

// The first byte after connecting is the verdict, 0 meaning accepted; at least one byte must have
// been read.
void TTimePayClass::HandleKoreanAnswer(std::span<const std::uint8_t> bytes,
                                       std::unique_lock<std::mutex>& lock) {
  awaitKoreanAnswer_ = false;
  if (bytes[0] == 0) {
    authState_ = 1;
  } else {
    errorText_ = std::string(kTextIdInUse.cp949);
    // Opened for the pause so the getters stay usable. During it the host can already read the
    // error text, while authState_ turns 0 only afterwards.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.refusedAnswerWaitMs));
    lock.lock();
    authState_ = 0;
  }
  // What came in the same read behind the answer is the start of the message stream.
  reader_.Push(bytes.subspan(1));
}

void TTimePayClass::OnDisconnect() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.Add(1, "disconnected");
  Fail(kTextLostOnDisconnect);
}

void TTimePayClass::OnError(int code) {
  std::unique_lock<std::mutex> lock(mutex_);
  ++socketErrors_;
  log_.Add(1, "socket error " + std::to_string(code));
  // For the other partners an error is final: the retry timer is not armed, and connecting again
  // takes a new checkCompany call.
  if (partnerCode_ != kNetsgo) {
    Fail(kTextLostOnSocketError);
    return;
  }
  const long long first = client::SafeStrToInt(params_[4]);
  const long long last = first + client::SafeStrToInt(params_[5]);
  if (port_ < last) port_ = static_cast<int>(first + 1);
  // Armed under the lock, so whoever sees the new port sees the retry pending.
  loop_->SetTimerEnabled(reconnectTimer_, true);
}

void TTimePayClass::OnTimer() {
  Outgoing out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!socket_->Connected()) {
      Fail(kTextLostOnTimer);
      return;
    }
    // The same question OnRead answers with "@YesConnect" when the server asks it. The identity
    // follows as a message of its own and is left out when empty.
    out.push_back(EncodeTextMessage("@IsConnect"));
    if (!identity_.empty()) out.push_back(EncodeTextMessage("@" + identity_));
  }
  SendAll(out);
}

}  // namespace portalauth
