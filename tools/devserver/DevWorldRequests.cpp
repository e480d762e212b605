#include "tools/devserver/DevWorldRequests.h"

#include "tools/devserver/DevServer.h"

namespace tools::devserver {
namespace {

TWorldRequest Walk(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                   TDevConnectionRecord& record) {
  const auto walk = client::TCmWalk::Parse(message);
  if (!walk) return TWorldRequest::Malformed;
  const TWalkVerdict verdict = realm.Walk(id, message, *walk);
  if (verdict == TWalkVerdict::BadSeal) {
    ++record.walksBad;
  } else if (verdict != TWalkVerdict::Ok) {
    ++record.walksRefused;
  } else {
    ++record.walksGood;
    return TWorldRequest::Moved;
  }
  return TWorldRequest::Done;
}

template <class T, class F>
TWorldRequest Read(std::span<const std::uint8_t> message, F&& use) {
  const auto request = T::Parse(message);
  if (!request) return TWorldRequest::Malformed;
  return use(*request) ? TWorldRequest::Done : TWorldRequest::Malformed;
}

TWorldRequest Dispatch(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                       TDevConnectionRecord& record) {
  switch (message[0]) {
    case client::CM_WALK:
      return Walk(realm, id, message, record);
    case client::CM_TURN:
      return Read<client::TCmTurn>(message, [&](const client::TCmTurn& t) {
        if (t.direction > 7) return false;
        realm.Turn(id, t.direction);
        return true;
      });
    case client::CM_SAY:
      return Read<client::TCmSay>(message, [&](const client::TCmSay& s) {
        realm.Say(id, s.text);
        return true;
      });
    case client::CM_HIT:
      return Read<client::TCmHit>(message, [&](const client::TCmHit& h) {
        if (h.direction > 7) return false;
        realm.Hit(id, h);
        return true;
      });
    case client::CM_CLICK:
    case client::CM_DBLCLICK:
    case client::CM_RIGHTCLICK:
      return Read<client::TClickRequest>(message, [&](const client::TClickRequest& c) {
        realm.Click(id, c);
        return true;
      });
    case client::CM_DROP:
      return Read<client::TDropRequest>(message, [&](const client::TDropRequest& d) {
        realm.Drop(id, d);
        return true;
      });
    default:
      return TWorldRequest::Ignored;  // requests of windows this world does not open
  }
}

}  // namespace

TWorldRequest HandleWorldRequest(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                                 TDevConnectionRecord& record) {
  if (message.empty()) return TWorldRequest::Ignored;
  const TWorldRequest result = Dispatch(realm, id, message, record);
  if (result == TWorldRequest::Malformed) ++record.malformed;
  return result;
}

}  // namespace tools::devserver
