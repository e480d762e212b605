// The requests of a character on the map. Each is read through its layout; one that does not
// read, or names no direction, is dropped and counted.
#include "tools/devserver/DevSession.h"

namespace tools::devserver {

// Counts the request and logs it through the capped log, so a client sending many cannot flood it.
// The connection stays open.
void TDevSession::Malformed(std::uint8_t code) {
  ++record_->malformed;
  server_.LogAttempt("connection from " + peer_ + ": malformed request " + std::to_string(code) + " dropped");
}

// Needs a non-empty message. The realm is addressed by shown_.id, the id given at selection.
void TDevSession::HandleWorld(std::span<const std::uint8_t> message) {
  const std::uint8_t code = message[0];
  TDevRealm& realm = server_.Realm();
  switch (code) {
    case client::CM_WALK: {
      const auto walk = client::TCmWalk::Parse(message);
      if (!walk) return Malformed(code);
      // The realm gets the raw message as well as the parsed walk, and its verdict decides which
      // counter goes up.
      const TWalkVerdict verdict = realm.Walk(shown_.id, message, *walk);
      if (verdict == TWalkVerdict::BadSeal) {
        ++record_->walksBad;
      } else if (verdict != TWalkVerdict::Ok) {
        // Any refusal other than a bad seal lands here, and the stored position stays as it was.
        ++record_->walksRefused;
      } else {
        ++record_->walksGood;
        // The new position is read back from the realm rather than worked out from the request,
        // then saved.
        if (const TDevBeing* b = realm.Being(shown_.id)) {
          shown_.x = b->show.x;
          shown_.y = b->show.y;
          server_.Store().MoveCharacter(account_, character_, shown_.x, shown_.y);
        }
      }
      return;
    }
    case client::CM_TURN: {
      const auto turn = client::TCmTurn::Parse(message);
      // Directions run from 0 to 7, so an 8 is treated like a message that does not parse.
      if (!turn || turn->direction > 7) return Malformed(code);
      realm.Turn(shown_.id, turn->direction);
      return;
    }
    case client::CM_SAY: {
      const auto say = client::TCmSay::Parse(message);
      if (!say) return Malformed(code);
      realm.Say(shown_.id, say->text);
      return;
    }
    case client::CM_HIT: {
      const auto hit = client::TCmHit::Parse(message);
      if (!hit || hit->direction > 7) return Malformed(code);
      realm.Hit(shown_.id, *hit);
      return;
    }
    // The three kinds of click share one layout and one path into the realm.
    case client::CM_CLICK:
    case client::CM_DBLCLICK:
    case client::CM_RIGHTCLICK: {
      const auto click = client::TClickRequest::Parse(message);
      if (!click) return Malformed(code);
      realm.Click(shown_.id, *click);
      return;
    }
    case client::CM_DROP: {
      const auto drop = client::TDropRequest::Parse(message);
      if (!drop) return Malformed(code);
      realm.Drop(shown_.id, *drop);
      return;
    }
    default:
      // Dropped without a reply, and not counted as malformed.
      return;  // requests of windows this world does not open
  }
}

}  // namespace tools::devserver
