#include "tools/devserver/DevCards.h"

#include "client/net/uMessages.h"
#include "client/net/uServerMessages.h"

namespace tools::devserver {
namespace {

constexpr std::uint8_t kCardKind = 1;
constexpr std::uint8_t kAvailable = 0, kCard = 1, kEnd = 2;
constexpr std::size_t kCardSize = 75;  // without scene data
constexpr std::size_t kNameWidth = 21;
constexpr std::uint8_t kHumanBody = 1;

}  // namespace

TDevMessage CardsAvailable() {
  return client::TMessageWriter(client::SM_CHARCARD, 3).U8(kCardKind).U8(kAvailable).Take();
}

std::optional<std::int16_t> ParseCardRequest(std::span<const std::uint8_t> message) {
  if (message.size() != 4 || message[0] != client::SM_CHARCARD || message[1] != kCardKind)
    return std::nullopt;
  std::int16_t number = 0;
  client::TMessageReader(message).At(2).I16(number);
  return number;
}

std::vector<TDevMessage> CardReplies(const std::vector<TDevCharacter>& characters,
                                     const std::string& ownServer, std::int16_t requestNumber) {
  std::vector<TDevMessage> out;
  for (const auto& c : characters) {
    client::TMessageWriter w(client::SM_CHARCARD, kCardSize);
    w.U8(kCardKind).U8(kCard).I16(requestNumber).U8(0).U8(c.female ? 1 : 0);
    w.Name(c.name, kNameWidth).Name(c.server.empty() ? ownServer : c.server, kNameWidth).U8(kHumanBody);
    out.push_back(w.Take());
  }
  out.push_back(
      client::TMessageWriter(client::SM_CHARCARD, 6).U8(kCardKind).U8(kEnd).I16(requestNumber).U8(0).Take());
  return out;
}

}  // namespace tools::devserver
