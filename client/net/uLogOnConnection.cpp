/*
 * Drives one connection through connecting, the gate handshake, loss and reconnection, all from
 * event loop callbacks. Socket events put bytes into the receive ring, sends go through the gate
 * into the send ring, and the pump timer works both rings and hands packets on. An attempt runs
 * while connectWanted_ is set; its failures meet in FailurePath, which picks the backup or reports
 * the end, and the watchdog carries out the switch. phase_ goes from 0 or 1 before the connect to
 * 2 once a challenge is due, and verified_ follows only after an accepted gate answer. Each
 * deliberate close sets selfClosing_, so that it is not mistaken for a loss.
 */
#include "client/net/uLogOnConnection.h"

#include <system_error>
#include <utility>

#include "client/net/uNetTexts.h"
#include "client/net/uRequests.h"
#include "client/text/AnsUnit.h"
#include "eon/Deploy.h"

namespace client {
namespace {

constexpr int kRingCapacity = 65535;
// Socket error numbers as the login form knows them.
constexpr int kErrConnAborted = 10053;
constexpr int kErrConnReset = 10054;
constexpr int kErrConnRefused = 10061;

// Maps portable errors to the numbers the rest of the class compares; anything else passes through
// as the system's own number.
int WinsockCode(const plat::TcpErrorInfo& e) {
  if (e.code == plat::TcpError::Reset) return kErrConnReset;
  if (e.code == plat::TcpError::Refused) return kErrConnRefused;
  if (e.sysError == static_cast<int>(std::errc::connection_aborted)) return kErrConnAborted;
  return e.sysError;
}

int PortOf(const std::string& text) {
  int v = 0;
  for (char c : text) {
    // The range test comes before the multiplication, so v cannot overflow. "700000" gives 0 here,
    // while "70000" comes back as 70000 and is refused by the range check in Open.
    if (c < '0' || c > '9' || v > 65535) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

TLogOnSettings TLogOnSettings::Deployment() {
  TLogOnSettings s;
  s.homePage = deploy::HomePage;
  s.gateLabel = deploy::GateSignatureLabel;
  s.gatePublicKeyPem = deploy::GatePublicKeyPem;
  return s;
}

TLogOnConnection::TLogOnConnection(plat::EventLoop& loop, const THostAddressClass& servers,
                                   TLogOnScreens& screens, TSendGate::TickSource tick,
                                   TLogOnSettings settings)
    : loop_(loop),
      servers_(servers),
      screens_(screens),
      settings_(std::move(settings)),
      sender_("Sender", kRingCapacity),
      receiver_("Receiver", kRingCapacity),
      gate_(
          [this](std::uint32_t seq, std::span<const std::uint8_t> payload) {
            // A message that passes the gate only joins the send ring here; PumpTick works the
            // ring later.
            return sender_.PutPacket(seq, 0, static_cast<int>(payload.size()), payload.data(), 0);
          },
          std::move(tick)),
      resolver_(loop, settings_.lookup) {
  sender_.SetLogFolder(settings_.logFolder);
  receiver_.SetLogFolder(settings_.logFolder);
  sender_.Clear();
  receiver_.Clear();
  // The pump alone gets true as its last argument. The others are enabled on demand: the watchdog
  // by Start, the notice by StartFailureNotice, the reconnect timer by a redirect or transfer.
  pumpTimer_ = loop_.AddTimer(
      kPumpMs, [this] { PumpTick(); }, true);
  watchdogTimer_ = loop_.AddTimer(
      kWatchdogMs, [this] { WatchdogTick(); }, false);
  noticeTimer_ = loop_.AddTimer(
      kNoticeMs, [this] { NoticeTick(); }, false);
  reconnectTimer_ = loop_.AddTimer(
      kReconnectMs, [this] { ReconnectTick(); }, false);
}

TLogOnConnection::~TLogOnConnection() {
  // The timer callbacks capture this, so they go first. The sender then lets go of the packet
  // socket before that is destroyed.
  for (auto id : {pumpTimer_, watchdogTimer_, noticeTimer_, reconnectTimer_}) loop_.RemoveTimer(id);
  sender_.SetSocket(nullptr);
  if (socket_) socket_->Close();
}

bool TLogOnConnection::SocketOpen() const { return socket_ && socket_->Connected(); }
bool TLogOnConnection::WatchdogRunning() const { return loop_.TimerEnabled(watchdogTimer_); }
bool TLogOnConnection::ReconnectTimerRunning() const { return loop_.TimerEnabled(reconnectTimer_); }
bool TLogOnConnection::PumpRunning() const { return loop_.TimerEnabled(pumpTimer_); }

std::string TLogOnConnection::TakeTransferCharacter() { return std::exchange(transferCharacter_, {}); }

void TLogOnConnection::ConnectToEntry(int index) {
  loop_.SetTimerEnabled(watchdogTimer_, false);
  loop_.SetTimerEnabled(reconnectTimer_, false);
  // The old connection is dropped before the entry is checked, so an unusable index still ends it.
  SelfClose();
  const THostAddr* e = servers_.Entry(index);
  if (!e || !servers_.Enabled(index)) return;
  entry_ = index;
  host_ = e->host;
  port_ = PortOf(e->port);
  backupHost_ = servers_.BackupHost(index);
  backupPort_ = servers_.BackupPort(index);
  gateRoute_ = e->gateRoute;
  useBackup_ = false;
  backupSwitchPending_ = false;
  handshakeFailed_ = false;
  noticeArmed_ = false;
  connectWanted_ = true;
  // All per-attempt flags have to be set by now, because Start may fail at once and run
  // FailurePath, which reads them.
  Start();
}

void TLogOnConnection::Start() {
  if (!connectWanted_) return;
  RecreateSocket();
  // On the gate route phase 1 makes OnConnected begin the handshake; on the direct route phase 0
  // makes it only announce the connection.
  phase_ = gateRoute_ ? 1 : 0;
  const std::string& host = useBackup_ ? backupHost_ : host_;
  const int port = useBackup_ ? backupPort_ : port_;
  connectTick_ = loop_.NowMs();
  // Enabled before Open, which can fail immediately: FailurePath must be able to stop the
  // watchdog, or leave it running to perform the backup switch.
  loop_.SetTimerEnabled(watchdogTimer_, true);
  Open(host, port);
}

void TLogOnConnection::Open(const std::string& host, int port) {
  currentHost_ = host;
  currentPort_ = port;
  // An address the socket cannot even try counts as a failed attempt.
  if (port < 1 || port > 65535) {
    FailurePath();
    return;
  }
  if (plat::IsDottedIPv4(host)) {
    ConnectToAddress(host, port);
    return;
  }
  // Names come from servers too: the loop must keep running while one is looked up. A look-up
  // that outlasts the connect time-out fails as a name that does not resolve.
  resolver_.Start({host}, 1, kConnectTimeoutMs, [this, port](const plat::AsyncResolver::Result& r) {
    // A late answer cannot reach a newer attempt, as SelfClose and RecreateSocket both cancel the
    // resolver. Only the first address found is tried.
    if (r.addresses.empty() || r.addresses[0].empty()) {
      OnSocketError({plat::TcpError::Resolve, 0, r.timedOut ? "name look-up timed out" : "unknown host"});
      return;
    }
    ConnectToAddress(r.addresses[0][0], port);
  });
}

void TLogOnConnection::ConnectToAddress(const std::string& address, int port) {
  if (!socket_->Connect(address, static_cast<std::uint16_t>(port), plat::TcpLookup::AddressOnly))
    FailurePath();
}

void TLogOnConnection::RecreateSocket() {
  resolver_.Cancel();
  verified_ = false;
  // The flag silences OnSocketError and FailurePath while the old socket goes away.
  selfClosing_ = true;
  sender_.SetSocket(nullptr);
  sender_.Clear();
  receiver_.Clear();
  if (socket_) socket_->Close();
  established_ = false;
  // The packet socket refers to the TCP socket, so it is released first.
  packetSocket_.reset();
  socket_.reset();
  selfClosing_ = false;
  socket_ = std::make_unique<plat::TcpClient>(loop_);
  socket_->OnConnect = [this] { OnConnected(); };
  // Bytes are only stored here; parsing waits for PumpTick, so no message handler runs inside a
  // socket read event.
  socket_->OnRead = [this](std::span<const std::uint8_t> data) {
    receiver_.PutData(data.data(), static_cast<int>(data.size()));
  };
  socket_->OnWrite = [this] { sender_.SetWritable(true); };
  socket_->OnError = [this](const plat::TcpErrorInfo& e) { OnSocketError(e); };
  socket_->OnClose = [this] { OnDisconnected(); };
  packetSocket_ = std::make_unique<TTcpPacketSocket>(*socket_);
}

void TLogOnConnection::SelfClose() {
  resolver_.Cancel();
  verified_ = false;
  selfClosing_ = true;
  // Closing our own socket raises no event of its own; the disconnect work is done here.
  if (socket_ && (socket_->Connected() || socket_->Connecting())) {
    const bool wasConnected = socket_->Connected();
    socket_->Close();
    // With selfClosing_ set, OnDisconnected clears the rings and stops card requests but reports
    // no loss. FailurePath does nothing under the flag either, so callers that want it call it
    // after SelfClose returns.
    if (wasConnected) OnDisconnected();
  }
  selfClosing_ = false;
}

void TLogOnConnection::StopAttempt() {
  connectWanted_ = false;
  backupSwitchPending_ = false;
  loop_.SetTimerEnabled(watchdogTimer_, false);
}

void TLogOnConnection::StopPump() { loop_.SetTimerEnabled(pumpTimer_, false); }

bool TLogOnConnection::Send(std::span<const std::uint8_t> message) {
  return gate_.Send(message, verified_, phase_);
}

bool TLogOnConnection::SendExit() { return Send(BuildExit()); }

void TLogOnConnection::OnConnected() {
  established_ = true;
  verified_ = false;
  // Leftovers of the previous connection must not mix with the new stream, whose sequence numbers
  // start again below.
  sender_.Clear();
  receiver_.Clear();
  sender_.SetSocket(packetSocket_.get());
  gate_.RestartSequence();
  // Direct route: no challenge is sent and verified_ stays false. The watchdog goes on counting
  // from the start of the attempt.
  if (phase_ == 0) {
    screens_.ShowLoginInfo(LookupText(net_text::kConnected));
    phase_ = 1;
    return;
  }
  if (phase_ != 1) return;
  phase_ = 2;
  // Both clocks start together, so the longer handshake limit decides until the gate has answered.
  handshakeTick_ = connectTick_ = loop_.NowMs();
  screens_.SetLoginButtonsEnabled(false);
  if (!MakeGateChallenge(challenge_)) {
    SelfClose();
    FailurePath();
    return;
  }
  Send(BuildHello());
  Send(challenge_);
}

void TLogOnConnection::OnSocketError(const plat::TcpErrorInfo& error) {
  if (selfClosing_) return;
  const int code = WinsockCode(error);
  // A reset or abort between challenge and answer is read as a refused handshake, so the user sees
  // the version error instead of a plain connection failure.
  if (connectWanted_ && phase_ == 2 && !verified_ && (code == kErrConnReset || code == kErrConnAborted)) {
    handshakeFailed_ = true;
  }
  // An established connection that breaks with an error is lost just as one the server
  // closed: the screens react to the loss (in the world the client ends), then the failure path.
  if (!connectWanted_ && established_) OnDisconnected();
  // The socket is closed already after an error; nothing is left to close for 10061 or 10053.
  FailurePath();
}

void TLogOnConnection::OnDisconnected() {
  established_ = false;
  // Must come before verified_ is cleared, since the test depends on its old value.
  if (connectWanted_ && !selfClosing_ && phase_ == 2 && !verified_) handshakeFailed_ = true;
  verified_ = false;
  if (connectWanted_ && !selfClosing_) {
    FailurePath();
    return;
  }
  screens_.StopCardRequests();
  sender_.SetSocket(nullptr);
  sender_.Clear();
  receiver_.Clear();
  if (selfClosing_) return;
  // On the selection screen a loss is recoverable: the flag makes FailurePath stop early, and the
  // client stays open until the user selects again.
  if (screens_.SelectionVisible()) {
    reconnectFromSelection_ = true;
    screens_.ForgetReloginState();
    screens_.ShowSelectionInfo(net_text::kSelectionLost);
    return;
  }
  // In the world a loss ends the client, once only. A pending transfer is exempt, as its
  // disconnect is expected.
  if (worldLossReported_ || !screens_.BottomBarVisible() || transferPending_) return;
  worldLossReported_ = true;
  screens_.StopFrameTimer();
  if (!closing_) screens_.ShowBox(net_text::kProductName, LookupText(net_text::kConnectionLost));
  screens_.CloseMainForm();
}

void TLogOnConnection::FailurePath() {
  if (selfClosing_) return;
  // Taken before StopAttempt clears connectWanted_: a failure outside an attempt, such as a failed
  // reconnect, arms no notice.
  const bool underWay = connectWanted_ && !backupSwitchPending_;
  if (backupSwitchPending_) return;
  // The first failure only requests the backup. WatchdogTick makes the switch on a later tick, so
  // the socket is not replaced inside its own callback; further failures until then are ignored.
  // With useBackup_ set, the next failure is final.
  if (connectWanted_ && !useBackup_ && !backupHost_.empty() && backupPort_ > 0) {
    useBackup_ = true;
    backupSwitchPending_ = true;
    return;
  }
  StopAttempt();
  if (reconnectFromSelection_) return;
  if (underWay && !noticeArmed_) StartFailureNotice();
  // A re-login reports on the selection screen; otherwise the login form is opened for input
  // again.
  if (screens_.ReloginUnderWayOrFailed()) {
    screens_.MarkReloginFailed();
    screens_.ShowSelectionInfo(std::string(net_text::kBracketOpen) + servers_.DisplayName(entry_) +
                               net_text::kServerUnavailable);
    return;
  }
  screens_.SetLoginInputEnabled(true);
  screens_.ShowLoginInfo(LookupText(handshakeFailed_ ? net_text::kVersionError : net_text::kConnectFailed));
}

void TLogOnConnection::StartFailureNotice() {
  noticeArmed_ = true;
  loop_.SetTimerEnabled(noticeTimer_, true);
}

void TLogOnConnection::NoticeTick() {
  if (!noticeArmed_) {
    loop_.SetTimerEnabled(noticeTimer_, false);
    return;
  }
  // Keeps polling until the login screen is up and the intro gone, so the box does not appear over
  // either.
  if (!screens_.LoginScreenPresented() || screens_.IntroVisible()) return;
  loop_.SetTimerEnabled(noticeTimer_, false);
  if (handshakeFailed_) {
    screens_.ShowBox(LookupText(net_text::kVersionError),
                     net_text::kVisitPrefix + settings_.homePage + net_text::kUpdateSuffix);
  } else {
    screens_.ShowBox(net_text::kProductName, LookupText(net_text::kConnectionEnded));
  }
  // Set before the form closes, so that a loss reported during shutdown shows no second box.
  closing_ = true;
  screens_.CloseMainForm();
}

void TLogOnConnection::LoginScreenEnabled() {
  // Success ends the attempt: from here on a disconnect is a loss, not a reason to try the backup.
  StopAttempt();
  noticeArmed_ = false;
  loop_.SetTimerEnabled(noticeTimer_, false);
  handshakeFailed_ = false;
}

void TLogOnConnection::WatchdogTick() {
  if (!connectWanted_) {
    loop_.SetTimerEnabled(watchdogTimer_, false);
    return;
  }
  // Start chooses the backup address because useBackup_ is already set, and gives it a fresh time
  // limit. handshakeFailed_ is kept, so a version error at the main host still decides the final
  // message.
  if (backupSwitchPending_) {
    backupSwitchPending_ = false;
    loop_.SetTimerEnabled(reconnectTimer_, false);
    SelfClose();
    Start();
    return;
  }
  const std::uint64_t now = loop_.NowMs();
  // Example: connected at 3000 without an answer, the attempt fails at 13000. Verified at 4000,
  // connectTick_ moves to 4000 and the login screen has until 12000 to be enabled.
  if (phase_ == 2 && !verified_ && now - handshakeTick_ < kHandshakeTimeoutMs) return;
  if (now - connectTick_ < kConnectTimeoutMs) return;
  loop_.SetTimerEnabled(reconnectTimer_, false);
  if (phase_ == 2 && !verified_) {
    HandshakeFailure();
    return;
  }
  SelfClose();
  FailurePath();
}

void TLogOnConnection::HandshakeFailure() {
  // Set by hand, because the OnDisconnected run by SelfClose does not record it for a deliberate
  // close.
  if (phase_ == 2) handshakeFailed_ = true;
  SelfClose();
  FailurePath();
}

bool TLogOnConnection::AcceptGateAnswer(std::span<const std::uint8_t> message) {
  const std::string name = servers_.Name(entry_);
  // The answer must match the challenge sent on this connection and the chosen entry's name. A
  // redirect leaves entry_ alone, so the same name is expected at the new host.
  if (!VerifyGateAnswerWith(settings_.gateLabel, settings_.gatePublicKeyPem, challenge_, name, message))
    return false;
  verified_ = true;
  connectTick_ = loop_.NowMs();
  return true;
}

bool TLogOnConnection::Dispatch(std::span<const std::uint8_t> payload) {
  return dispatcher_ ? dispatcher_->DispatchLoginPhase(payload) : true;
}

void TLogOnConnection::PumpTick() {
  // The same limit as the watchdog's, 10000 ms or more, but checked whether or not an attempt is
  // wanted; after a reconnect the watchdog may be off.
  if (SocketOpen() && phase_ == 2 && !verified_ && loop_.NowMs() - handshakeTick_ > kHandshakeTimeoutMs - 1) {
    HandshakeFailure();
    return;
  }
  sender_.Update();
  receiver_.Update();
  PumpPackets(receiver_, *this);
}

bool TLogOnConnection::Redirect(const TSmRedirect& redirect) {
  loop_.SetTimerEnabled(reconnectTimer_, false);
  redirectHost_ = redirect.host;
  redirectPort_ = redirect.port;
  // Has to precede the look-up below, since SelfClose cancels the resolver.
  SelfClose();
  const auto names = SameMachineLookups(redirect.host, {host_, backupHost_});
  if (names.empty()) {
    FinishRedirect({});
    return false;
  }
  // The server names the host: it is looked up off the loop, within an attempt's time.
  resolver_.Start(names, kSameMachineAddresses, kConnectTimeoutMs,
                  [this, names](const plat::AsyncResolver::Result& r) {
                    TResolvedHosts resolved;
                    // A name with no result stays out of the map or maps to an empty list; either
                    // way it matches nothing, and the redirect's own host is used.
                    for (std::size_t i = 0; i < names.size() && i < r.addresses.size(); ++i)
                      resolved[names[i]] = r.addresses[i];
                    FinishRedirect(resolved);
                  });
  return false;
}

// The redirect's own host, unless it is the machine of the entry: then the address in use.
void TLogOnConnection::FinishRedirect(const TResolvedHosts& resolved) {
  const std::string host = redirectHost_;
  // An empty backup is left out, as it would equal an empty redirect host. On a match only the
  // host is replaced; the port remains the redirect's.
  if (IsSameMachineEitherWay(host_, host, resolved) ||
      (!backupHost_.empty() && IsSameMachineEitherWay(backupHost_, host, resolved))) {
    redirectHost_ = useBackup_ ? backupHost_ : host_;
  }
  loop_.SetTimerEnabled(reconnectTimer_, true);
}

void TLogOnConnection::Transfer(const TSmTransfer& transfer) {
  transfer_ = transfer;
  // Set before the close, so the flag already holds when the connection goes down. Unlike a
  // redirect, the host is used as given.
  transferPending_ = !transfer.first.empty();
  transferCharacter_ = transfer.character;
  redirectHost_ = transfer.host;
  redirectPort_ = transfer.port;
  SelfClose();
  loop_.SetTimerEnabled(reconnectTimer_, true);
}

void TLogOnConnection::ReconnectTick() {
  if (!loop_.TimerEnabled(reconnectTimer_)) return;
  // The timer repeats, so it is switched off to make this a single try.
  loop_.SetTimerEnabled(reconnectTimer_, false);
  RecreateSocket();
  // Phase 1 whatever the entry's route, so a redirected or transferred connection goes through the
  // gate handshake.
  phase_ = 1;
  connectTick_ = loop_.NowMs();
  // A port too large for the cast's purpose becomes 0, which Open treats as a failed attempt.
  Open(redirectHost_, redirectPort_ > 65535 ? 0 : static_cast<int>(redirectPort_));
}

}  // namespace client
