/*
 * Carries one connection from its first bytes to a character walking the map. Bytes read from the
 * socket pass through the receiver, come out as packets and reach Handle, which acts on a message
 * according to the stage reached. Stages go forward: hello, gate challenge, login, selection,
 * world. Replies go the other way through Send, which numbers and frames them for the sender. A
 * closed socket, a socket error, an exit request and an expired wait all meet in End, which does
 * its work once and then tells the server.
 */
#include "tools/devserver/DevSession.h"

#include <array>

#include "client/net/uGateHandshake.h"
#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uSendGate.h"
#include "client/net/uServerMessages.h"
#include "platform/ByteIo.h"
#include "platform/Crypto.h"
#include "tools/devserver/DevCards.h"
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevTexts.h"
#include "tools/devserver/DevWorldRequests.h"

namespace tools::devserver {
namespace {

constexpr int kRing = 65535;
constexpr std::uint16_t kFloodColour = 0x7fff;
// The probe ([1] u32, [5] u32, [9] 16 bytes) restarts the client's walk counter.
constexpr std::uint8_t kProbe = 56;
constexpr std::size_t kProbeSize = 25;

// Accepts 2 to 18 bytes. Comma and colon are refused because the character list is built as
// name:server entries joined by commas, and CharacterOfEntry cuts an entry at its first colon; a
// name holding either would be split in the wrong place.
bool ValidCharacterName(const std::string& name) {
  return name.size() > 1 && name.size() < 19 && name.find(',') == std::string::npos &&
         name.find(':') == std::string::npos;
}

}  // namespace

TDevSession::TDevSession(TDevServer& server, std::unique_ptr<plat::TcpClient> socket,
                         std::shared_ptr<TDevConnectionRecord> record, bool redirect)
    : server_(server),
      socket_(std::move(socket)),
      packetSocket_(*socket_),
      sender_("DevSender", kRing),
      receiver_("DevReceiver", kRing),
      record_(std::move(record)) {
  peer_ = socket_->PeerAddress();
  // Both clocks start together, so a connection that sends nothing has its silence measured from
  // the moment it was accepted.
  acceptedMs_ = lastHeardMs_ = server_.Loop().NowMs();
  // The interval of 1 is a placeholder: ArmLoginTimer sets the real wait before it enables the
  // timer.
  loginTimer_ = server_.Loop().AddTimer(
      1, [this] { TryWaitingLogin(); }, false);
  sender_.SetSocket(&packetSocket_);
  sender_.SetWritable(true);
  // These callbacks hold a bare this, which works because the session owns the socket.
  socket_->OnRead = [this](std::span<const std::uint8_t> data) { OnRead(data); };
  socket_->OnWrite = [this] {
    sender_.SetWritable(true);
    sender_.Update();
  };
  socket_->OnClose = [this] { End(); };
  socket_->OnError = [this](const plat::TcpErrorInfo&) { End(); };
  const auto& o = server_.Options();
  if (redirect) {
    server_.LogAttempt("connection from " + peer_ + ": redirected to " + o.redirectHost + ":" +
                       std::to_string(o.redirectPort));
    // Send works here because the sender was given its socket above. Nothing closes the connection
    // after the redirect: the session stays at Hello like any other until the client leaves or it
    // expires.
    Send(client::TSmRedirect{o.redirectHost, o.redirectPort}.Build());
  } else {
    server_.LogAttempt("connection from " + peer_);
  }
}

// The timers call into this object, so they must go before it does; a weatherTimer_ of 0 means
// none was started. The sender is detached because it points at packetSocket_. A password check
// still running holds a weak reference to alive_ and does nothing once that has expired.
TDevSession::~TDevSession() {
  server_.Loop().RemoveTimer(loginTimer_);
  if (weatherTimer_) server_.Loop().RemoveTimer(weatherTimer_);
  sender_.SetSocket(nullptr);
  if (socket_) socket_->Close();
}

void TDevSession::Expire() {
  server_.LogAttempt("connection from " + peer_ +
                     (record_->answered ? ": closed, idle" : ": closed, no gate answer asked for in time"));
  End();
}

// May be called from several places for the same ending, so ended_ is set before anything that
// could lead back here. The server owns this object, and OnRead still reads members after a
// handler has ended the session, so SessionEnded must not destroy it on the spot.
void TDevSession::End() {
  if (ended_) return;
  ended_ = true;
  server_.Loop().SetTimerEnabled(loginTimer_, false);
  waiting_.reset();
  record_->closed = true;
  if (stage_ == Stage::World) server_.LeaveWorldLater(shown_.id);
  socket_->Close();
  server_.SessionEnded(this);
}

// The payload is a 16-bit length followed by the message, so a message of 3 bytes gives a payload
// of 5; a message must stay within 65535 bytes. Packet numbers run from 0 to 9999 and start over.
// After End this does nothing, so handlers may send without checking.
void TDevSession::Send(const std::vector<std::uint8_t>& message) {
  if (ended_) return;
  std::vector<std::uint8_t> payload;
  plat::ByteWriter w(payload);
  w.U16(static_cast<std::uint16_t>(message.size()));
  w.Bytes(message.data(), message.size());
  sender_.PutPacket(sequence_, 0, static_cast<int>(payload.size()), payload.data(), 0);
  sequence_ = (sequence_ + 1) % 10000;
  sender_.Update();
}

void TDevSession::SendInfo(std::uint16_t kind, const std::string& text) {
  Send(client::TSmMessage{kind, text}.Build());
}

void TDevSession::OnRead(std::span<const std::uint8_t> data) {
  // Any bytes count as a sign of life, even when they do not complete a packet.
  lastHeardMs_ = server_.Loop().NowMs();
  receiver_.PutData(data.data(), static_cast<int>(data.size()));
  receiver_.Update();
  std::array<std::uint8_t, client::kMaxPlainPacket> packet;
  int length = 0;
  // One read may complete several packets or none, so the receiver is drained. ended_ is looked at
  // each round because handling a packet can end the session.
  while (!ended_ && receiver_.GetPacket(packet, length)) {
    // A packet too short for its header is skipped before counting, so it affects neither
    // firstSequence nor the drop limit.
    if (length < client::kPlainHeaderSize) continue;
    plat::ByteReader header(packet.data(), static_cast<std::size_t>(length));
    std::uint32_t sequence = 0;
    // The sequence number is read from bytes 2 to 5 of the packet.
    header.Skip(2);
    header.U32(sequence);
    if (packets_ == 0) record_->firstSequence = sequence;
    ++packets_;
    const auto message = client::MessageOfPayload(std::span<const std::uint8_t>(
        packet.data() + client::kPlainHeaderSize, length - client::kPlainHeaderSize));
    if (!message.empty()) Handle(message);
    const int limit = server_.Options().misbehave.dropAfterPackets;
    // Checked after Handle, so with a limit of 3 the third packet is still handled before the
    // connection is dropped.
    if (limit > 0 && packets_ >= limit) {
      server_.LogAttempt("connection from " + peer_ + ": dropped after " + std::to_string(packets_) +
                         " packets");
      End();
      return;
    }
  }
}

// Only the start of a connection's codes is kept: a long one must not grow the record.
void TDevSession::Record(std::uint8_t code) {
  const std::size_t keep = server_.Options().limits.keptCodes;
  ++record_->messages;
  if (record_->codes.size() < keep) record_->codes.push_back(code);
  // Handle records a code before acting on it, so the challenge that brings the answer is itself
  // among these.
  if (!record_->answered && record_->codesBeforeAnswer.size() < keep)
    record_->codesBeforeAnswer.push_back(code);
}

// Needs a non-empty message, which OnRead sees to. A code that does not fit the current stage is
// recorded and otherwise ignored without a reply; until the gate answer is sent that includes an
// exit request.
void TDevSession::Handle(std::span<const std::uint8_t> message) {
  const std::uint8_t code = message[0];
  Record(code);
  switch (stage_) {
    case Stage::Hello:
      if (code == client::CM_HELLO) stage_ = Stage::Challenge;
      return;
    case Stage::Challenge:
      if (code == client::CM_GATECHALLENGE) HandleChallenge(message);
      return;
    default:
      break;
  }
  switch (code) {
    case client::CM_LOGIN:
      if (stage_ == Stage::Login) HandleLogin(message);
      return;
    case client::CM_NEWCHAR:
      if (stage_ == Stage::Selection) HandleNewChar(message);
      return;
    case client::CM_DELCHAR:
      if (stage_ == Stage::Selection) HandleDelChar(message);
      return;
    case client::CM_SELCHAR:
      if (stage_ == Stage::Selection) HandleSelChar(message);
      return;
    case client::CM_CARDREQ:
      if (const auto number = ParseCardRequest(message); number && stage_ == Stage::Selection) {
        for (const auto& card :
             CardReplies(server_.Store().Characters(account_), server_.Options().name, *number))
          Send(card);
      }
      return;
    case client::CM_EXIT:
      End();
      return;
    default:
      if (stage_ == Stage::World) HandleWorld(message);
      return;
  }
}

void TDevSession::HandleChallenge(std::span<const std::uint8_t> challenge) {
  const auto& o = server_.Options();
  // A challenge of the wrong size or scheme leaves the stage as it is, so a correct one sent later
  // is still answered.
  if (challenge.size() != client::kGateChallengeSize || challenge[1] != client::kGateScheme) return;
  if (o.misbehave.silentGate) return;
  std::vector<std::uint8_t> answer(client::kGateAnswerSize, 0);
  answer[0] = client::kGateCode;
  answer[1] = client::kGateScheme;
  auto& replay = server_.ReplayAnswer();
  // The kept answer was signed over an earlier challenge, so it does not fit this one. The first
  // answer made is kept whether or not the switch is on.
  if (o.misbehave.replayAnswer && !replay.empty()) {
    answer = replay;
  } else {
    const std::string& name = o.misbehave.signForName.empty() ? o.name : o.misbehave.signForName;
    auto digest = client::GateDigest(o.gateLabel, challenge, name);
    // Changing the digest before signing gives a well-formed signature, but over a different
    // digest from the one the client works out.
    if (o.misbehave.wrongSignature) digest[0] ^= 0x5a;
    std::array<std::uint8_t, 64> sig{};
    try {
      sig = plat::Crypto::EcdsaP256SignDigest(o.gateKeyPem, digest);
    } catch (const plat::Crypto::CryptoError& e) {
      server_.Log("connection from " + peer_ + ": cannot sign the gate answer: " + e.what());
      End();
      return;
    }
    // The signature fills bytes 2 to 65, after the code and the scheme.
    std::copy(sig.begin(), sig.end(), answer.begin() + 2);
    if (replay.empty()) replay = answer;
  }
  Send(answer);
  record_->answered = true;
  stage_ = Stage::Login;
  // The stage is already Login, so a login sent without the window being enabled would still be
  // handled.
  if (o.misbehave.noLoginEnable) return;
  Send(client::TSmWindow{1, 1}.Build());
  SendInfo(1, text::kWelcome);
  // Numbered from 0, so a count of 3 sends "flood 0" to "flood 2" and a lost or reordered message
  // shows.
  for (int i = 0; i < o.misbehave.floodCount; ++i) {
    Send(client::TSmSay{kFloodColour, 0, "flood " + std::to_string(i)}.Build());
  }
}

std::string TDevSession::EntryOf(const std::string& character) const {
  return character + ":" + server_.Options().name;
}

// Only characters that live on this server can be selected or deleted here.
std::string TDevSession::CharacterOfEntry(const std::string& entry) const {
  // For "Anna:One" the name is "Anna" and the server "One". An empty result means refused, whether
  // the colon is missing, the server is another one or the account has no such character. A stored
  // character without a server counts as living here.
  const auto cut = entry.find(':');
  if (cut == std::string::npos || entry.substr(cut + 1) != server_.Options().name) return {};
  const auto character = server_.Store().Character(account_, entry.substr(0, cut));
  if (!character || (!character->server.empty() && character->server != server_.Options().name)) return {};
  return character->name;
}

void TDevSession::SendCharList() {
  std::string list;
  // Servers of one process share the store, so the list holds the characters of all of them.
  for (const auto& c : server_.Store().Characters(account_)) {
    if (!list.empty()) list += ",";
    // Gives a list such as "Anna:One,Bob:Two", or an empty string for an account without
    // characters.
    list += c.server.empty() ? EntryOf(c.name) : c.name + ":" + c.server;
  }
  Send(client::TSmCharList{list}.Build());
  if (server_.Options().announceCards) Send(CardsAvailable());
}

void TDevSession::HandleNewChar(std::span<const std::uint8_t> message) {
  const auto req = client::TCmNewChar::Parse(message);
  const auto& places = server_.Options().world.birthplaces;
  // Name and birthplace come from the client, so both are checked before the store sees them; the
  // birthplace must be one this world offers.
  if (!req || !ValidCharacterName(req->name) ||
      std::find(places.begin(), places.end(), req->birthplace) == places.end()) {
    SendInfo(3, text::kBadRequest);
    return;
  }
  const auto& w = server_.Options().world;
  const auto result = server_.Store().CreateCharacter(
      account_, {req->name, req->female, req->birthplace, w.startX, w.startY, server_.Options().name});
  switch (result) {
    case TCreateResult::Created:
      SendInfo(3, text::kCreated);
      SendCharList();
      return;
    case TCreateResult::NameTaken:
      SendInfo(3, text::kNameTaken);
      return;
    case TCreateResult::TooMany:
      SendInfo(3, text::kTooMany);
      return;
    case TCreateResult::AccountMissing:
      SendInfo(3, text::kBadRequest);
      return;
  }
}

void TDevSession::HandleDelChar(std::span<const std::uint8_t> message) {
  const auto entry = client::ParseEntryRequest(message, client::CM_DELCHAR);
  const std::string name = entry ? CharacterOfEntry(*entry) : std::string();
  // An unreadable request, a character of another server and a failed delete all get the same
  // reply.
  if (name.empty() || !server_.Store().DeleteCharacter(account_, name)) {
    SendInfo(3, text::kNoSuchCharacter);
    return;
  }
  SendInfo(3, text::kDeleted);
  SendCharList();
}

void TDevSession::HandleSelChar(std::span<const std::uint8_t> message) {
  const auto entry = client::ParseEntryRequest(message, client::CM_SELCHAR);
  const std::string name = entry ? CharacterOfEntry(*entry) : std::string();
  const auto character = name.empty() ? std::nullopt : server_.Store().Character(account_, name);
  if (!character) {
    SendInfo(3, text::kNoSuchCharacter);
    return;
  }
  character_ = character->name;
  shown_ = {};
  // Each selection takes a new id, so a character that comes back is a new being to the others.
  shown_.id = server_.NextCharacterId();
  shown_.direction = 4;
  shown_.x = character->x;
  shown_.y = character->y;
  shown_.feature[0] = figures::kKindHuman;
  shown_.feature[1] = figures::kHumanTable;
  shown_.feature[3] = character->female ? 1 : 0;
  // Sets the image of the five parts at feature indexes 5, 7, 9, 11 and 13.
  for (int part = 0; part < 5; ++part) shown_.feature[5 + 2 * part] = figures::kHumanPartImage;
  shown_.display = character_;
  stage_ = Stage::World;
  server_.Log("selection " + account_ + " -> " + character_ + " at " + std::to_string(shown_.x) + "," +
              std::to_string(shown_.y));
  const auto& w = server_.Options().world;
  // Closes the selection window and names the map before Enter, which is handed the means to send
  // to this client; what the world tells it should find the map already announced.
  Send(client::TSmWindow{3, 0}.Build());
  Send(client::TSmNewMap{w.mapFile, character_, shown_.id, shown_.x, shown_.y, w.objectFile, w.tileFile,
                         w.roofFile}
           .Build());
  // Our count starts at 0 here; the client's runs on from earlier entries until probed.
  Send(client::TMessageWriter(kProbe, kProbeSize).Take());
  // The realm decides the cell, so shown_ takes over what it returns. The callback holds a bare
  // this, which is why End has the character leave the world.
  const TCell cell = server_.Realm().Enter(character_, shown_, [this](const TDevBytes& m) { Send(m); });
  shown_.x = static_cast<std::uint16_t>(cell.x);
  shown_.y = static_cast<std::uint16_t>(cell.y);
  StartWeather();
}

void TDevSession::StartWeather() {
  // An existing timer is kept, so a session has one at most.
  if (!server_.Options().weather.enabled || weatherTimer_) return;
  weatherTimer_ = server_.Loop().AddTimer(server_.Weather().NextGapMs(), [this] { SendWeather(); });
}

void TDevSession::SendWeather() {
  // The timer lives until the destructor, so it can still fire after End.
  if (ended_ || stage_ != Stage::World) return;
  const client::TSmScreenEffect spell = server_.Weather().NextSpell();
  server_.Log(std::string(spell.weatherKind == TDevWeather::kSnow ? "snow" : "rain") + " for " + character_);
  Send(spell.Build());
  // A new gap is drawn after each spell, so they do not come at a fixed beat.
  server_.Loop().SetTimerInterval(weatherTimer_, server_.Weather().NextGapMs());
}

// A step taken is kept in the store, so the character comes back where it stood.
void TDevSession::HandleWorld(std::span<const std::uint8_t> message) {
  const TWorldRequest result = HandleWorldRequest(server_.Realm(), shown_.id, message, *record_);
  if (result == TWorldRequest::Malformed) {
    server_.LogAttempt("connection from " + peer_ + ": malformed request " + std::to_string(message[0]) +
                       " dropped");
  } else if (result == TWorldRequest::Moved) {
    // The realm holds the position that counts; it is copied to shown_ and the store if the being
    // is still there.
    if (const TDevBeing* b = server_.Realm().Being(shown_.id)) {
      shown_.x = b->show.x;
      shown_.y = b->show.y;
      server_.Store().MoveCharacter(account_, character_, shown_.x, shown_.y);
    }
  }
}

}  // namespace tools::devserver
