// The client's one connection, owned by the login form for the whole run: phases, the gate
// handshake, the watchdog with its backup switch, the failure path and notice, redirects,
// transfers, reconnects and the 10 ms queue pump. It knows no window: what it shows goes
// through TLogOnScreens, what it receives through TLoginPhaseDispatcher.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/net/uGateHandshake.h"
#include "client/net/uHostAddr.h"
#include "client/net/uLogOnScreens.h"
#include "client/net/uPackets.h"
#include "client/net/uQueuePump.h"
#include "client/net/uSendGate.h"
#include "client/net/uServerMessages.h"
#include "platform/EventLoop.h"
#include "platform/Resolver.h"
#include "platform/TcpClient.h"

namespace client {

struct TLogOnSettings {
  std::string homePage;   // shown in the version-error box
  std::string gateLabel;  // signature label of the gate proof
  std::string gatePublicKeyPem;
  std::string logFolder = "Log";  // ring failure logs
  // Host name look-ups; they run off the loop's thread.
  plat::AsyncResolver::Lookup lookup = plat::ResolveIPv4;
  // The defaults of the deployment.
  static TLogOnSettings Deployment();
};

class TLogOnConnection final : private TPumpTarget {
 public:
  static constexpr std::uint32_t kPumpMs = 10;
  static constexpr std::uint32_t kWatchdogMs = 50;
  static constexpr std::uint32_t kNoticeMs = 50;
  static constexpr std::uint32_t kReconnectMs = 500;
  static constexpr std::uint64_t kConnectTimeoutMs = 8000;
  static constexpr std::uint64_t kHandshakeTimeoutMs = 10000;

  // Servers, screens and the loop are not owned and outlive the connection. The tick source
  // paces requests (the game tick).
  TLogOnConnection(plat::EventLoop& loop, const THostAddressClass& servers, TLogOnScreens& screens,
                   TSendGate::TickSource tick, TLogOnSettings settings = TLogOnSettings::Deployment());
  ~TLogOnConnection() override;
  TLogOnConnection(const TLogOnConnection&) = delete;
  TLogOnConnection& operator=(const TLogOnConnection&) = delete;

  void SetDispatcher(TLoginPhaseDispatcher* dispatcher) { dispatcher_ = dispatcher; }

  // Starts the attempt to reach a server entry; a missing or disabled entry starts nothing.
  void ConnectToEntry(int index);
  // The send gate.
  bool Send(std::span<const std::uint8_t> message);
  bool SendExit();
  void SelfClose();

  // Reactions the login-phase dispatcher asks for.
  // Message 2 kind 1: the login screen is enabled; the attempt has succeeded.
  void LoginScreenEnabled();
  // Message 253; returns the dispatcher's answer (false).
  bool Redirect(const TSmRedirect& redirect);
  // Message 254.
  void Transfer(const TSmTransfer& transfer);
  void StopPump();
  void SetClosing() { closing_ = true; }
  // The select button starts over after the connection dropped on the selection screen.
  void LeaveReconnectFromSelection() { reconnectFromSelection_ = false; }

  int Phase() const override { return phase_; }
  bool Verified() const override { return verified_; }
  bool SocketOpen() const override;
  bool ConnectWanted() const { return connectWanted_; }
  bool UseBackup() const { return useBackup_; }
  bool HandshakeFailed() const { return handshakeFailed_; }
  bool FailureNoticeArmed() const { return noticeArmed_; }
  bool Closing() const { return closing_; }
  bool TransferPending() const { return transferPending_; }
  bool ReconnectFromSelection() const { return reconnectFromSelection_; }
  bool WatchdogRunning() const;
  bool ReconnectTimerRunning() const;
  bool PumpRunning() const;
  // The character to select after the re-login that follows a transfer; taking it forgets it.
  std::string TakeTransferCharacter();
  const TSmTransfer& LastTransfer() const { return transfer_; }
  const std::string& RedirectHost() const { return redirectHost_; }
  std::uint32_t RedirectPort() const { return redirectPort_; }
  // Where the current or last attempt went.
  const std::string& CurrentHost() const { return currentHost_; }
  int CurrentPort() const { return currentPort_; }
  int EntryIndex() const { return entry_; }

  TSendGate& Gate() { return gate_; }
  TPacketSender& Sender() { return sender_; }
  TPacketReceiver& Receiver() { return receiver_; }

 private:
  // TPumpTarget
  bool AcceptGateAnswer(std::span<const std::uint8_t> message) override;
  void HandshakeFailure() override;
  bool Dispatch(std::span<const std::uint8_t> payload) override;

  void Start();
  void RecreateSocket();
  void Open(const std::string& host, int port);
  void ConnectToAddress(const std::string& address, int port);
  void FinishRedirect(const TResolvedHosts& resolved);
  void StopAttempt();
  void FailurePath();
  void StartFailureNotice();

  void OnConnected();
  void OnDisconnected();
  void OnSocketError(const plat::TcpErrorInfo& error);
  void PumpTick();
  void WatchdogTick();
  void NoticeTick();
  void ReconnectTick();

  plat::EventLoop& loop_;
  const THostAddressClass& servers_;
  TLogOnScreens& screens_;
  TLoginPhaseDispatcher* dispatcher_ = nullptr;
  TLogOnSettings settings_;

  TPacketSender sender_;
  TPacketReceiver receiver_;
  TSendGate gate_;
  std::unique_ptr<plat::TcpClient> socket_;
  std::unique_ptr<TTcpPacketSocket> packetSocket_;
  plat::AsyncResolver resolver_;
  TGateChallenge challenge_{};

  plat::EventLoop::TimerId pumpTimer_ = 0, watchdogTimer_ = 0, noticeTimer_ = 0, reconnectTimer_ = 0;

  int phase_ = 0;
  bool verified_ = false;
  bool connectWanted_ = false;
  bool selfClosing_ = false;
  bool useBackup_ = false;
  bool backupSwitchPending_ = false;
  bool handshakeFailed_ = false;
  bool noticeArmed_ = false;
  bool closing_ = false;
  bool transferPending_ = false;
  bool reconnectFromSelection_ = false;
  bool worldLossReported_ = false;
  bool established_ = false;  // the current socket got connected and has not been lost yet
  std::uint64_t connectTick_ = 0;
  std::uint64_t handshakeTick_ = 0;

  int entry_ = -1;
  std::string host_, backupHost_, currentHost_;
  int port_ = 0, backupPort_ = 0, currentPort_ = 0;
  bool gateRoute_ = false;
  std::string redirectHost_;
  std::uint32_t redirectPort_ = 0;
  TSmTransfer transfer_;
  std::string transferCharacter_;
};

}  // namespace client
