#include "tools/billing/BillingServer.h"

#include <chrono>

namespace tools::billing {

std::unique_ptr<BillingServer> BillingServer::Start(std::uint16_t port) {
  auto listener = plat::TcpServerSocket::Bind(port);
  if (!listener) return nullptr;
  return std::unique_ptr<BillingServer>(new BillingServer(std::move(listener)));
}

BillingServer::BillingServer(std::unique_ptr<plat::TcpServerSocket> listener)
    : listener_(std::move(listener)), port_(listener_->Port()) {
  thread_ = std::thread([this] { Run(); });
}

BillingServer::~BillingServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  thread_.join();
}

void BillingServer::SetMode(Mode mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  mode_ = mode;
}

void BillingServer::SetOtherText(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  otherText_ = std::move(text);
}

void BillingServer::ExpectConnectPacket(std::size_t count, std::vector<std::uint8_t> reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  packetSize_ = count;
  packetReply_ = std::move(reply);
}

void BillingServer::Refuse() {
  std::unique_lock<std::mutex> lock(mutex_);
  refuse_ = true;
  // The accepting thread lets go of the listener; once it has, connections are refused.
  changed_.wait_for(lock, std::chrono::seconds(5), [this] { return !listening_; });
}

bool BillingServer::SendRaw(std::span<const std::uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ >= 0 && plat::SocketSendAll(current_, bytes);
}

bool BillingServer::SendText(std::string_view text) { return SendRaw(portalauth::EncodeTextMessage(text)); }

void BillingServer::CloseConnection() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_ < 0) return;
  closeRequested_ = true;
  // The serving thread closes it, so that no descriptor is closed under a read.
  changed_.wait_for(lock, std::chrono::seconds(5), [this] { return current_ < 0; });
}

int BillingServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

std::uint64_t BillingServer::Flooded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return flooded_;
}

std::vector<std::uint8_t> BillingServer::ConnectPacket() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return packet_;
}

std::vector<portalauth::TextMessage> BillingServer::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::string> BillingServer::Texts() const {
  std::vector<std::string> texts;
  for (const auto& m : Messages()) texts.push_back(m.text);
  return texts;
}

bool BillingServer::WaitUntil(const std::function<bool()>& done, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool BillingServer::WaitForTexts(std::size_t count, int timeoutMs) const {
  return WaitUntil([&] { return messages_.size() >= count; }, timeoutMs);
}

void BillingServer::Run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      if (refuse_ && listener_) {
        listener_.reset();
        listening_ = false;
        changed_.notify_all();
      }
    }
    const int fd = listener_ ? listener_->Accept(20) : -1;
    if (fd < 0) {
      if (!listener_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    Serve(fd);
  }
}

void BillingServer::Serve(int fd) {
  bool flood = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++connections_;
    packet_.clear();
    reader_ = portalauth::TTextMessageReader();
    changed_.notify_all();
    if (mode_ == Mode::kCloseOnConnect) {
      plat::SocketClose(fd);
      return;
    }
    current_ = fd;
    flood = mode_ == Mode::kFloodUnread;
  }
  if (flood) return Flood(fd);
  std::uint8_t buf[4096];
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_ || closeRequested_) break;
    }
    const long n = plat::SocketRecv(fd, buf, sizeof buf, 20);
    if (n < 0) continue;
    if (n == 0) break;
    OnBytes(fd, std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  plat::SocketClose(fd);
  current_ = -1;
  closeRequested_ = false;
  changed_.notify_all();
}

// Sends until the client closes (a send fails) or the server stops; reads nothing.
void BillingServer::Flood(int fd) {
  std::vector<std::uint8_t> burst;
  const auto one = portalauth::EncodeTextMessage("@IsConnect");
  for (int i = 0; i < 256; ++i) burst.insert(burst.end(), one.begin(), one.end());
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_ || closeRequested_) break;
    }
    if (!plat::SocketSendAll(fd, burst)) break;
    std::lock_guard<std::mutex> lock(mutex_);
    flooded_ += burst.size();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  plat::SocketClose(fd);
  current_ = -1;
  closeRequested_ = false;
  changed_.notify_all();
}

void BillingServer::OnBytes(int fd, std::span<const std::uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!bytes.empty() && packet_.size() < packetSize_) {
    packet_.push_back(bytes.front());
    bytes = bytes.subspan(1);
    if (packet_.size() == packetSize_ && !packetReply_.empty()) plat::SocketSendAll(fd, packetReply_);
  }
  reader_.Push(bytes);
  while (auto m = reader_.Next()) {
    messages_.push_back(*m);
    if (m->kind != portalauth::kTextKind || m->text != "@IsConnect") continue;
    if (mode_ == Mode::kAnswer) plat::SocketSendAll(fd, portalauth::EncodeTextMessage("@IsConnect"));
    if (mode_ == Mode::kOtherText) plat::SocketSendAll(fd, portalauth::EncodeTextMessage(otherText_));
  }
  changed_.notify_all();
}

}  // namespace tools::billing
