/*
 * Turns a character's raw message into a call on the realm and the realm's answer into a
 * TWorldRequest. Dispatch picks the layout by the first byte; Walk, Read and Answer parse the
 * message and pass it on. HandleWorldRequest is the way in and counts malformed and ignored
 * requests, while Walk counts its own verdicts in the same record.
 */
#include "tools/devserver/DevWorldRequests.h"

#include "tools/devserver/DevServer.h"

namespace tools::devserver {
namespace {

TWorldRequest Walk(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                   TDevConnectionRecord& record) {
  const auto walk = client::TCmWalk::Parse(message);
  // A walk that does not parse never reaches realm.Walk and counts as malformed, not as a bad or
  // refused walk.
  if (!walk) return TWorldRequest::Malformed;
  const TWalkVerdict verdict = realm.Walk(id, message, *walk);
  // Bad seals are counted apart from walks refused for other reasons, such as pace or a blocked
  // cell.
  if (verdict == TWalkVerdict::BadSeal) {
    ++record.walksBad;
  } else if (verdict != TWalkVerdict::Ok) {
    ++record.walksRefused;
  } else {
    ++record.walksGood;
    // Moved is returned for an accepted walk alone, so the caller can tell a changed position from
    // other handled requests.
    return TWorldRequest::Moved;
  }
  return TWorldRequest::Done;
}

// For requests whose handler returns a bool: false means a field was out of range, and it ends as
// Malformed just like a message that does not parse.
template <class T, class F>
TWorldRequest Read(std::span<const std::uint8_t> message, F&& use) {
  const auto request = T::Parse(message);
  if (!request) return TWorldRequest::Malformed;
  return use(*request) ? TWorldRequest::Done : TWorldRequest::Malformed;
}

TWorldRequest Of(TDevAnswer answer) {
  switch (answer) {
    case TDevAnswer::Done:
      return TWorldRequest::Done;
    case TDevAnswer::Ignored:
      return TWorldRequest::Ignored;
    case TDevAnswer::Malformed:
      break;
  }
  // Reached by Malformed and by any value outside the enumeration.
  return TWorldRequest::Malformed;
}

// Read through its layout, then answered by the world.
template <class T, class F>
TWorldRequest Answer(std::span<const std::uint8_t> message, F&& use) {
  const auto request = T::Parse(message);
  return request ? Of(use(*request)) : TWorldRequest::Malformed;
}

TWorldRequest Dispatch(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                       TDevConnectionRecord& record) {
  // Needs at least one byte, which HandleWorldRequest makes sure of.
  switch (message[0]) {
    case client::CM_WALK:
      return Walk(realm, id, message, record);
    case client::CM_TURN:
      return Read<client::TCmTurn>(message, [&](const client::TCmTurn& t) {
        // Refused here, before the realm sees a direction outside 0 to 7.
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
      return Answer<client::TClickRequest>(message, [&](const auto& c) { return realm.Click(id, c); });
    case client::CM_DROP:
      return Answer<client::TDropRequest>(message, [&](const auto& d) { return realm.Drop(id, d); });
    case client::CM_KEYBIND:
      return Answer<client::TCmKeyBind>(message, [&](const auto& k) { return realm.BindKey(id, k); });
    case client::CM_FKEY:
      return Answer<client::TCmFunctionKey>(
          message, [&](const auto& f) { return realm.FunctionKey(id, f.virtualKey); });
    case client::CM_CAPTURENOTICE:
      return Answer<client::TCmCaptureNotice>(message, [&](const auto&) { return realm.CaptureNotice(id); });
    // The bottom bar's mini map, help and skill window: read, but this world has none of them.
    case client::CM_BOTTOMCMD:
      // The message is still parsed, so a broken one counts as malformed and only a readable one
      // as ignored.
      return Answer<client::TCmBottomCmd>(message, [](const auto&) { return TDevAnswer::Ignored; });
    case client::CM_HELP:
      return Answer<client::TCmText>(message, [](const auto&) { return TDevAnswer::Ignored; });
    case client::CM_SKILLWINDOW:
      return Answer<client::TCmSkillWindow>(message, [](const auto&) { return TDevAnswer::Ignored; });
    default:
      return TWorldRequest::Ignored;  // requests of windows this world does not open
  }
}

}  // namespace

TWorldRequest HandleWorldRequest(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                                 TDevConnectionRecord& record) {
  // Returns before the counting below, so an empty message leaves the record as it was.
  if (message.empty()) return TWorldRequest::Ignored;
  const TWorldRequest result = Dispatch(realm, id, message, record);
  if (result == TWorldRequest::Malformed) ++record.malformed;
  if (result == TWorldRequest::Ignored) ++record.ignored;
  return result;
}

}  // namespace tools::devserver
