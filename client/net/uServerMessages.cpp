#include "client/net/uServerMessages.h"

#include "client/net/uMessages.h"

namespace client {
namespace {

bool Is(MessageView m, std::uint8_t code, std::size_t minSize) { return m.size() >= minSize && m[0] == code; }

}  // namespace

std::optional<TSmWindow> TSmWindow::Parse(MessageView m) {
  if (!Is(m, SM_WINDOW, 3)) return std::nullopt;
  TSmWindow w;
  TMessageReader(m).At(1).U8(w.kind).U8(w.value);
  return w;
}
MessageBytes TSmWindow::Build() const { return TMessageWriter(SM_WINDOW, 3).U8(kind).U8(value).Take(); }

std::optional<TSmMessage> TSmMessage::Parse(MessageView m) {
  if (!Is(m, SM_MESSAGE, 3)) return std::nullopt;
  TSmMessage s;
  TMessageReader(m).At(1).U16(s.kind).WordString(s.text);
  return s;
}
MessageBytes TSmMessage::Build() const {
  return TMessageWriter(SM_MESSAGE, 5).U16(kind).WordString(text).Take();
}

std::optional<TSmCharList> TSmCharList::Parse(MessageView m) {
  if (!Is(m, SM_CHARLIST, 1)) return std::nullopt;
  TSmCharList s;
  TMessageReader(m).At(1).WordString(s.list);
  return s;
}
MessageBytes TSmCharList::Build() const { return TMessageWriter(SM_CHARLIST, 3).WordString(list).Take(); }

std::optional<TSmClose> TSmClose::Parse(MessageView m) {
  if (!Is(m, SM_CLOSE, 3)) return std::nullopt;
  TSmClose s;
  TMessageReader(m).At(1).U16(s.value).WordString(s.text);
  return s;
}
MessageBytes TSmClose::Build() const {
  return TMessageWriter(SM_CLOSE, 5).U16(value).WordString(text).Take();
}

std::optional<TSmRedirect> TSmRedirect::Parse(MessageView m) {
  if (!Is(m, SM_REDIRECT, 24)) return std::nullopt;
  TSmRedirect s;
  TMessageReader(m).At(1).Name(s.host).U32(s.port);
  return s;
}
MessageBytes TSmRedirect::Build() const {
  return TMessageWriter(SM_REDIRECT, 24).Name(host).U32(port).Take();
}

std::optional<TSmTransfer> TSmTransfer::Parse(MessageView m) {
  if (!Is(m, SM_TRANSFER, 81)) return std::nullopt;
  TSmTransfer s;
  TMessageReader(m).At(1).Name(s.first).Name(s.second).Name(s.character).Name(s.host).U32(s.port);
  return s;
}
MessageBytes TSmTransfer::Build() const {
  return TMessageWriter(SM_TRANSFER, 81).Name(first).Name(second).Name(character).Name(host).U32(port).Take();
}

std::optional<TSmVersion> TSmVersion::Parse(MessageView m) {
  if (!Is(m, SM_VERSION, 3)) return std::nullopt;
  TSmVersion s;
  TMessageReader(m).At(1).U16(s.kind);
  return s;
}
MessageBytes TSmVersion::Build() const { return TMessageWriter(SM_VERSION, 3).U16(kind).Take(); }

std::optional<TSmBirthplaces> TSmBirthplaces::Parse(MessageView m) {
  if (m.size() != kSize || m[0] != SM_CHARCARD || m[1] != 1 || m[2] != 3) return std::nullopt;
  TSmBirthplaces s;
  TMessageReader r(m);
  r.At(3).U8(s.count);
  for (auto& name : s.names) r.Name(name);
  return s;
}
MessageBytes TSmBirthplaces::Build() const {
  TMessageWriter w(SM_CHARCARD, kSize);
  w.U8(1).U8(3).U8(count);
  for (const auto& name : names) w.Name(name);
  return w.Take();
}

std::optional<TSmNewMap> TSmNewMap::Parse(MessageView m) {
  if (!Is(m, SM_NEWMAP, kSize)) return std::nullopt;
  TSmNewMap s;
  TMessageReader(m)
      .At(1)
      .Name(s.mapFile)
      .Name(s.charName)
      .U32(s.id)
      .U16(s.x)
      .U16(s.y)
      .Name(s.objFile)
      .Name(s.tileFile)
      .Name(s.roofFile);
  return s;
}
MessageBytes TSmNewMap::Build() const {
  return TMessageWriter(SM_NEWMAP, kSize)
      .Name(mapFile)
      .Name(charName)
      .U32(id)
      .U16(x)
      .U16(y)
      .Name(objFile)
      .Name(tileFile)
      .Name(roofFile)
      .Take();
}

std::optional<TSmShow> TSmShow::Parse(MessageView m) {
  if (!Is(m, SM_SHOW, 64)) return std::nullopt;
  TSmShow s;
  TMessageReader r(m);
  r.At(1).U32(s.id).U16(s.direction).U16(s.x).U16(s.y).Raw(s.feature).WordString(s.display);
  if (r.Ok()) s.trailer.assign(m.begin() + static_cast<std::ptrdiff_t>(r.Position()), m.end());
  return s;
}
MessageBytes TSmShow::Build() const {
  TMessageWriter w(SM_SHOW, 64);
  w.U32(id).U16(direction).U16(x).U16(y).Raw(feature).WordString(display).Raw(trailer);
  return w.Take();
}

std::optional<TSmHide> TSmHide::Parse(MessageView m) {
  if (!Is(m, SM_HIDE, 5)) return std::nullopt;
  TSmHide s;
  TMessageReader(m).At(1).U32(s.id);
  return s;
}
MessageBytes TSmHide::Build() const { return TMessageWriter(SM_HIDE, 5).U32(id).Take(); }

std::optional<TSmMove> TSmMove::Parse(MessageView m) {
  if (m.size() < 11) return std::nullopt;
  TSmMove s;
  s.code = m[0];
  TMessageReader(m).At(1).U32(s.id).U16(s.direction).U16(s.x).U16(s.y);
  return s;
}
MessageBytes TSmMove::Build() const {
  return TMessageWriter(code, 11).U32(id).U16(direction).U16(x).U16(y).Take();
}

std::optional<TSmSay> TSmSay::Parse(MessageView m) {
  if (!Is(m, SM_SAY, 7)) return std::nullopt;
  TSmSay s;
  TMessageReader(m).At(1).U16(s.colour).U16(s.background).WordString(s.text);
  return s;
}
MessageBytes TSmSay::Build() const {
  return TMessageWriter(SM_SAY, 7).U16(colour).U16(background).WordString(text).Take();
}

std::optional<TSmSayNear> TSmSayNear::Parse(MessageView m) {
  if (!Is(m, SM_SAYNEAR, 8)) return std::nullopt;
  TSmSayNear s;
  TMessageReader(m).At(1).U32(s.id).At(6).WordString(s.text);
  return s;
}
MessageBytes TSmSayNear::Build() const {
  return TMessageWriter(SM_SAYNEAR, 8).U32(id).At(6).WordString(text).Take();
}

std::optional<TSmMusic> TSmMusic::Parse(MessageView m) {
  if (!Is(m, SM_MUSIC, 5)) return std::nullopt;
  TSmMusic music;
  if (!TMessageReader(m).At(3).WordString(music.name).Ok()) return std::nullopt;
  return music;
}
MessageBytes TSmMusic::Build() const { return TMessageWriter(SM_MUSIC, 5).At(3).WordString(name).Take(); }

}  // namespace client
