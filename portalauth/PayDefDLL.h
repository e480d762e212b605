// TTimePayClass: the one object of the portal library. It holds the parameters and the partner
// found in them, connects to the partner's billing server, authenticates the player there and
// keeps the connection alive. Its socket and keep-alive timer run on an event thread of its own;
// the host's calls and that thread share the state under one lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Module.h"
#include "platform/TcpClient.h"
#include "portalauth/BillingMessage.h"
#include "portalauth/CoLogIn.h"
#include "portalauth/Log.h"
#include "portalauth/PartnerComponents.h"
#include "portalauth/PortalTexts.h"
#include "portalauth/SendBuffer.h"
#include "portalauth/barutil.h"

namespace portalauth {

struct TimePayOptions {
  const plat::Clock* clock = nullptr;  // drives the keep-alive timer; the system clock when null
  std::string kornetHost;              // the Kornet game host; the deployment's when empty
  int kornetPort = 9000;
  std::uint32_t keepAliveMs = 5000;
  std::uint32_t refusedAnswerWaitMs = 500;
  // Before a retry after a socket error: a refused connect fails at once, so without it the
  // retries would take a whole core while nobody listens.
  std::uint32_t reconnectPauseMs = 1000;
  // What may wait for a billing server that does not read; more is a connection error.
  std::size_t maxUnsentBytes = 64 * 1024;
  // Shows the parameter file's notice (caption, text, both code page 949) with an OK button.
  std::function<void(const std::string&, const std::string&)> showNotice;
};

class TTimePayClass {
 public:
  explicit TTimePayClass(TimePayOptions options = {});
  ~TTimePayClass();
  TTimePayClass(const TTimePayClass&) = delete;
  TTimePayClass& operator=(const TTimePayClass&) = delete;

  void ParamConvert(const char* text, std::int32_t count);
  bool KoreanCheckParam(const char* text);
  bool CheckParam();
  bool checkCompany();
  const char* GetCompanyName() const;
  std::uint8_t CheckNixConnect() const;
  std::string ErrorMssage() const;

  // State as the host and the tests see it.
  std::string Param(int index) const;
  int PartnerCode() const;
  std::string ParamIdentStr() const;
  std::string Identity() const;
  long long MissCount() const;
  int CurrentPort() const;
  // Connections started so far, retries included.
  long long ConnectAttempts() const;
  // The most bytes that were waiting to be sent at one time.
  std::size_t UnsentPeak() const { return unsentPeak_.load(std::memory_order_relaxed); }
  // Socket errors the event thread has handled so far.
  long long SocketErrors() const;
  // Lets the event thread look at its timers now (after a test moved its clock) and waits until
  // it has run everything posted before.
  void Sync();

 private:
  using Outgoing = std::vector<std::vector<std::uint8_t>>;

  // Detection steps; called with the lock held. Nothing when no prefix matched.
  std::optional<bool> DetectByPrefix();
  bool ConnectByNumber(int number);
  bool SetUpPrefixPartner(int code);
  void SetTarget(const std::string& host, int port, bool resolve);
  void StartConnection();
  bool NetsgoTagged() const;
  void Fail(const FixedText& text);
  void FailBytes(std::string text);
  void Succeed();

  // Event thread.
  void Connect();
  void OnConnect();
  void OnRead(std::span<const std::uint8_t> bytes);
  void OnDisconnect();
  void OnError(int code);
  void OnTimer();
  void Reconnect();
  void SendAll(const Outgoing& out);
  void Flush();
  void FailSocketLater(int code);
  void HandleKoreanAnswer(std::span<const std::uint8_t> bytes, std::unique_lock<std::mutex>& lock);
  void AuthenticateModule(std::unique_lock<std::mutex>& lock);
  void AuthenticateLookup(std::unique_lock<std::mutex>& lock);
  void AuthenticateLogIn(std::unique_lock<std::mutex>& lock);
  Outgoing AuthenticateNetsgo();

  TimePayOptions options_;
  TLog log_;

  mutable std::mutex mutex_;
  ParamList params_;
  long long countValue_ = 0;
  int partnerCode_ = 0;
  std::string identity_ = "norvale";
  std::string errorText_ = "norvale";
  std::uint8_t authState_ = 1;
  std::string paramIdentStr_ = "norvale";
  long long missCount_ = 0;
  bool awaitKoreanAnswer_ = false;
  std::vector<std::uint8_t> koreanPacket_;  // built at detection, sent on connecting
  std::shared_ptr<plat::Module> module_;    // the partner module loaded last
  ConnectorKeyFn connectorKey_ = nullptr;
  LookupUserFn lookupUser_ = nullptr;
  std::unique_ptr<TCoLogIn> coLogIn_;
  // Released after its log-in call; its module is unloaded on a host thread, since the event
  // thread cannot wait for the loader while a host unloading us waits for the event thread.
  std::unique_ptr<TCoLogIn> spentLogIn_;
  std::string host_;
  int port_ = 0;
  bool resolve_ = false;
  long long connectAttempts_ = 0;
  long long socketErrors_ = 0;

  // Owned by the event thread.
  TTextMessageReader reader_;
  std::unique_ptr<plat::EventLoop> loop_;
  std::unique_ptr<plat::TcpClient> socket_;
  TSendBuffer unsent_{options_.maxUnsentBytes};  // what the socket could not take yet
  std::atomic<std::size_t> unsentPeak_{0};
  plat::EventLoop::TimerId reconnectTimer_ = 0;
  std::thread thread_;
};

}  // namespace portalauth
