/*
 * Takes the host's parameters, works out the partner they belong to and starts the connection to
 * its server. ParamConvert or KoreanCheckParam fills params_, CheckParam takes the ident from
 * param.dat, and checkCompany turns both into a partner number, a target and the module or
 * component that partner needs. Connecting is posted to the event thread, which reports back
 * through authState_ and errorText_; the getters read these under mutex_.
 */
#include "portalauth/PayDefDLL.h"

#include <future>

#include "client/text/SafeStrToInt.h"
#include "eon/Deploy.h"
#include "portalauth/CoclsURLCHK.h"
#include "portalauth/PartnerPackets.h"
#include "portalauth/PartnerTable.h"
#include "portalauth/PortalTexts.h"

namespace portalauth {

TTimePayClass::TTimePayClass(TimePayOptions options)
    : options_(std::move(options)),
      log_(std::u16string(kLogName.text), "EonmarktimeDll.LOG", 0),
      params_(EmptyParams()) {
  if (options_.kornetHost.empty()) options_.kornetHost = deploy::KornetHost;
  params_[1] = "norvale";
  loop_ = std::make_unique<plat::EventLoop>(options_.clock);
  socket_ = std::make_unique<plat::TcpClient>(*loop_);
  socket_->OnConnect = [this] { OnConnect(); };
  socket_->OnRead = [this](std::span<const std::uint8_t> bytes) { OnRead(bytes); };
  socket_->OnWrite = [this] { Flush(); };
  socket_->OnClose = [this] { OnDisconnect(); };
  socket_->OnError = [this](const plat::TcpErrorInfo& error) { OnError(error.sysError); };
  loop_->AddTimer(options_.keepAliveMs, [this] { OnTimer(); });
  reconnectTimer_ = loop_->AddTimer(options_.reconnectPauseMs, [this] { Reconnect(); }, false);
  // Started last, because from here on the handlers can run and they use the loop, socket and
  // timers set up above.
  thread_ = std::thread([this] { loop_->Run(); });
}

// The join waits for a running callback to end, including a call into a partner's module. Only
// then is the socket destroyed, and before the loop it was built on.
TTimePayClass::~TTimePayClass() {
  loop_->Post([this] { loop_->Quit(); });
  thread_.join();
  socket_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  coLogIn_.reset();
}

// Must not be called on the event thread, which would wait for a task only it can run.
void TTimePayClass::Sync() {
  std::promise<void> done;
  loop_->Post([&done] { done.set_value(); });
  done.get_future().wait();
}

void TTimePayClass::ParamConvert(const char* text, std::int32_t count) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(mutex_);
  params_ = SplitParams(text);
  // Widened before the addition, so the largest 32-bit count does not overflow. A count of 8 is
  // stored as 9, the least that NetsgoTagged accepts.
  countValue_ = static_cast<long long>(count) + 1;
}

// The text is a tag, a blank and a file name: "/korean a.txt" puts "/korean" in parameter 1 and
// the lines of a.txt in parameters 2, 3 and so on, up to kMaxParams. Parameter 1 is replaced even
// when the file cannot be read, and parameters beyond the last line keep their old values.
bool TTimePayClass::KoreanCheckParam(const char* text) {
  if (!text) return false;
  const std::string_view all(text);
  const auto blank = all.find(' ');
  const std::string first(all.substr(0, blank));
  const std::string file =
      blank == std::string_view::npos ? std::string() : std::string(all.substr(blank + 1));
  const auto lines = file.empty() ? std::nullopt : ReadTextLines(file);
  std::lock_guard<std::mutex> lock(mutex_);
  params_[1] = first;
  if (!lines) return false;
  for (std::size_t i = 0; i < lines->size() && i + 2 <= static_cast<std::size_t>(kMaxParams); ++i) {
    params_[i + 2] = (*lines)[i];
  }
  return true;
}

bool TTimePayClass::CheckParam() {
  const auto lines = ReadTextLines("param.dat");
  if (!lines) return true;
  std::string caption, text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paramIdentStr_ = lines->empty() ? std::string() : (*lines)[0];
    if (lines->size() < 2 || SameText((*lines)[0], params_[1])) return true;
    caption = (*lines)[1];
    for (std::size_t i = 2; i < lines->size(); ++i) {
      if (i > 2) text += '\r';
      text += (*lines)[i];
    }
  }
  // Shown without the lock: the box waits for the player while the connection goes on.
  if (options_.showNotice) options_.showNotice(caption, text);
  return false;
}

const char* TTimePayClass::GetCompanyName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The name is a string literal, so the pointer outlives the lock.
  return CompanyNameOf(partnerCode_);
}

std::uint8_t TTimePayClass::CheckNixConnect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return authState_;
}

std::string TTimePayClass::ErrorMssage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return errorText_;
}

std::string TTimePayClass::Param(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ParamAt(params_, index);
}

int TTimePayClass::PartnerCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return partnerCode_;
}

std::string TTimePayClass::ParamIdentStr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paramIdentStr_;
}

std::string TTimePayClass::Identity() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return identity_;
}

long long TTimePayClass::MissCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return missCount_;
}

int TTimePayClass::CurrentPort() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return port_;
}

long long TTimePayClass::ConnectAttempts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connectAttempts_;
}

long long TTimePayClass::SocketErrors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return socketErrors_;
}

void TTimePayClass::Fail(const FixedText& text) { FailBytes(std::string(text.cp949)); }

void TTimePayClass::FailBytes(std::string text) {
  errorText_ = std::move(text);
  authState_ = 0;
}

// Leaves errorText_ alone, so the text of an earlier failure can still be read after a success;
// authState_ tells the present state.
void TTimePayClass::Succeed() {
  authState_ = 1;
  paramIdentStr_ = "okconnect";
}

bool TTimePayClass::checkCompany() {
  std::lock_guard<std::mutex> lock(mutex_);
  // This is a reference, and DetectByPrefix overwrites the string behind it, so the number has to
  // be settled before that call.
  const std::string& ident = paramIdentStr_;
  int number = kNoPartner;
  if (ident == "mihosoft") number = kMihosoft;
  if (ident == "/bixel") number = kBixel;
  if (params_[1] == "/kwg") params_[1] = "/KWG";
  if (ident == "/KWG") number = kKornet;
  if (ident == "/korean") {
    number = kKorean;
    params_[1] = "/korean";
  }
  if (ident == "/now") number = kNownuriModem;
  partnerCode_ = number;
  // A tag in the parameters beats the number from the ident; the number counts only when no rule
  // matched.
  if (const auto tagged = DetectByPrefix()) return *tagged;
  return ConnectByNumber(number);
}

bool TTimePayClass::NetsgoTagged() const {
  // With a stored count of 9 the tag is looked for in parameter 6; AuthenticateNetsgo then reads
  // the atom from parameter 7.
  return countValue_ >= 9 && ParamAt(params_, countValue_ - 3) == "netsgo";
}

// False means a rule matched but its set-up failed, which ends the search just as success does.
// The partner code is set before the set-up, so GetCompanyName names the partner even then.
std::optional<bool> TTimePayClass::DetectByPrefix() {
  for (const PrefixRule& rule : PrefixRules()) {
    const bool hit = rule.code == kNetsgo ? NetsgoTagged() : StartsWith(params_[1], rule.prefix);
    if (!hit) continue;
    partnerCode_ = rule.code;
    paramIdentStr_ = rule.code == kNetsgo ? std::string() : params_[1];
    if (!SetUpPrefixPartner(rule.code)) return false;
    StartConnection();
    return true;
  }
  return std::nullopt;
}

bool TTimePayClass::SetUpPrefixPartner(int code) {
  const auto port = [this](int i) { return client::SafeStrToInt(params_[static_cast<std::size_t>(i)]); };
  switch (code) {
    case kExcite: {
      spentLogIn_.reset();
      coLogIn_ = TCoLogIn::Create();
      // Without the component there is nobody to ask for the server: report it as a missing module.
      if (!coLogIn_) {
        Fail(kTextNoModule);
        return false;
      }
      // The component is given parameter 1 before it is asked for the server. It stays in coLogIn_
      // until AuthenticateLogIn takes it for the log-in call.
      coLogIn_->SetParam(FromCp949(params_[1]));
      SetTarget(Cp949(coLogIn_->ServerAddress()), coLogIn_->ServerPort(), false);
      return true;
    }
    case kMezzy:
      SetTarget(params_[2], 3100, false);
      // OnTimer sends this as one message: parameters "a" and "b" go out as "@a,b".
      identity_ = params_[2] + "," + params_[3];
      return true;
    case kSega:
      SetTarget(params_[2], port(3), false);
      identity_ = params_[2] + "," + params_[4];
      return true;
    case kNetsgo:
      SetTarget(params_[3], port(4), true);
      return true;
    case kUnitel:
      SetTarget(params_[2], port(3), true);
      return true;
    default:
      SetTarget(params_[2], port(3), false);
      return true;
  }
}

bool TTimePayClass::ConnectByNumber(int number) {
  const int port3 = client::SafeStrToInt(params_[3]);
  switch (number) {
    case kMihosoft:
    case kBixel: {
      const bool mihosoft = number == kMihosoft;
      module_ = plat::Module::Load(mihosoft ? "cjconnector.dll" : "prxyauth.dll");
      void* fn = module_ ? module_->Symbol(mihosoft ? "ConnectorKey" : "LookupUser") : nullptr;
      // Both pointers are set each time, so neither is left pointing into the module just
      // replaced.
      connectorKey_ = mihosoft ? reinterpret_cast<ConnectorKeyFn>(fn) : nullptr;
      lookupUser_ = mihosoft ? nullptr : reinterpret_cast<LookupUserFn>(fn);
      // A module without its export cannot authenticate anybody: the same as no module.
      if (!fn) {
        Fail(kTextNoModule);
        return false;
      }
      SetTarget(params_[2], port3, false);
      break;
    }
    case kKornet:
      SetTarget(options_.kornetHost, options_.kornetPort, true);
      break;
    case kKorean: {
      auto check = TCoclsURLCHK::Create();
      if (!check) {
        Fail(kTextNotInstalled);
        return false;
      }
      SetTarget(params_[2], port3, false);
      // The answer serves twice: as parameter 4 and as the packet OnConnect sends. An answer of
      // "*" is a refusal and ends here, before any connection is started.
      const std::u16string answer = check->Check(u"test");
      params_[4] = Cp949(answer);
      koreanPacket_ = KoreanPacket(answer);
      if (answer == u"*") {
        Fail(kTextRefused);
        return false;
      }
      break;
    }
    case kNownuriModem:
      SetTarget(params_[2], port3, false);
      break;
    default:
      errorText_ = "norvale";
      return false;
  }
  StartConnection();
  return true;
}

void TTimePayClass::SetTarget(const std::string& host, int port, bool resolve) {
  host_ = host;
  port_ = port;
  resolve_ = resolve;
}

// The target must be set first. Callers hold mutex_, which Connect takes itself, so it is posted
// rather than called.
void TTimePayClass::StartConnection() {
  log_.Add(1, std::string("connecting for ") + CompanyNameOf(partnerCode_));
  loop_->Post([this] { Connect(); });
}

}  // namespace portalauth
