/*
 * Turns server messages into changes of the character list. RegisterActorHandlers builds one
 * shared state and enters a handler for each message code in the router. A handler parses the
 * bytes into its layout and passes the result to the matching function here, or counts and logs
 * the message when parsing fails. Characters are looked up by identifier on each message and no
 * pointer to one is kept between messages, so a character may be removed at any time between two
 * of them.
 */
#include "client/actors/ActorHandlers.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "client/net/uServerMessages.h"

namespace client {
namespace {

// One instance is shared by all the handlers, so Malformed counts refusals across every message
// code, not per code.
struct TState {
  TCharList& List;
  TActorHandlerHooks Hooks;
  int Malformed = 0;

  std::int32_t Now() const { return Hooks.Clock ? Hooks.Clock() : 0; }
  // The count rises even when no log is set.
  void Refused(const char* what) {
    ++Malformed;
    if (Hooks.Log)
      Hooks.Log(1, std::string("malformed ") + what + " ignored (" + std::to_string(Malformed) + " so far)");
  }
};

// The list's identifiers are signed while the messages' are not. The bits are kept, so 0xFFFFFFFF
// becomes -1; lookups must go through this same conversion to match what was added.
std::int32_t Id(std::uint32_t aId) { return static_cast<std::int32_t>(aId); }
std::int16_t Cell(std::uint16_t aCell) { return static_cast<std::int16_t>(aCell); }

void Show(TState& s, const TSmShow& m) {
  const TShownName shown = SplitShownName(m.display);
  TCharClass* c = s.List.AddChar(Id(m.id), shown.Display, shown.IconIndex, TFeature::From(m.feature),
                                 Cell(m.x), Cell(m.y), m.direction);
  // Only a trailer of exactly one byte with the value 3 sets the flag; an empty or longer trailer
  // clears it.
  c->Targetable = m.trailer.size() == 1 && m.trailer[0] == 3;
}

// Three codes share this layout, and the code decides which list loses the entry. The ItemHidden
// hook gets the message's unsigned identifier, without a check that the list held the item.
void Hide(TState& s, const TSmHide& m) {
  if (m.code == SM_HIDE) s.List.RemoveChar(Id(m.id));
  if (m.code == SM_ITEMHIDE) {
    s.List.RemoveItem(Id(m.id));
    if (s.Hooks.ItemHidden) s.Hooks.ItemHidden(m.id);
  }
  if (m.code == SM_DYNOBJHIDE) s.List.RemoveObject(Id(m.id));
}

// Only SM_MOVE plays the walk. The turn, set-position and face codes place the character on the
// cell with its standing action.
void Move(TState& s, const TSmMove& m) {
  TCharClass* c = s.List.FindChar(Id(m.id));
  if (!c) return;
  // Footwork, which the own character's position messages also touch, is not in this client yet.
  if (m.code == SM_MOVE)
    c->Move(m.direction, Cell(m.x), Cell(m.y));
  else
    c->Turn(m.direction, Cell(m.x), Cell(m.y));
}

// The identifier alone does not say what it belongs to, so characters are tried first, then items,
// then objects, and the message's fields are read to suit the first match. An object effect of 0
// starts nothing.
void Feature(TState& s, const TSmFeature& m) {
  if (TCharClass* c = s.List.FindChar(Id(m.id))) {
    c->SetFeature(TFeature::From(m.feature));
    c->SetTitle(m.title);
    return;
  }
  if (s.List.FindItem(Id(m.id))) return s.List.SetItemLook(Id(m.id), m.ItemPicture(), m.ItemColour());
  if (s.List.FindObject(Id(m.id)) && m.ObjectEffect() > 0)
    s.List.StartObjectEffect(Id(m.id), m.ObjectEffect(), m.ObjectEffectKind());
}

void Action(TState& s, const TSmAction& m) {
  TCharClass* c = s.List.FindChar(Id(m.id));
  if (!c) return;
  // The name is passed for each action, empty when the third overlay byte is 0, so an earlier
  // action's overlay name is not simply left in place.
  c->SetActionOverlay(ActionOverlayName(m.overlay[0], m.overlay[1], m.overlay[2]));
  c->DoAction(m.action);
}

// Kind 1 addresses characters and kind 5 objects; other kinds are ignored.
void HealthBar(TState& s, const TSmHealthBar& m) {
  if (m.kind == 1) {
    if (TCharClass* c = s.List.FindChar(Id(m.id))) c->ShowHealth(m.percent);
  } else if (m.kind == 5) {
    s.List.ShowObjectHealth(Id(m.id), m.percent);
  }
}

void ChangeName(TState& s, const TSmChangeName& m) {
  if (TCharClass* c = s.List.FindChar(Id(m.id))) return c->SetDisplayString(m.name);
  if (s.List.FindItem(Id(m.id))) return s.List.SetItemName(Id(m.id), m.name);
  s.List.SetObjectName(Id(m.id), m.name);
}

// The message carries the effect number plus one, so 8 on the wire attaches effect 7.
void Effect(TState& s, const TSmEffect& m) {
  if (TCharClass* c = s.List.FindChar(Id(m.id)))
    c->AttachEffect(m.effectPlusOne - 1, m.kind, static_cast<std::int32_t>(m.duration), s.Now());
}

void Bubble(TState& s, const TSmSayNear& m) {
  if (m.code == SM_BUBBLE) SayOverCharacter(s.List, m.id, m.text);
}

void ItemShow(TState& s, const TSmItemShow& m) {
  s.List.AddItem(Id(m.id), m.name, m.kind, m.picture, m.colour, m.x, m.y);
  if (s.Hooks.ItemShown) s.Hooks.ItemShown(m.id, m.name, m.x, m.y, m.picture, m.kind);
}

void ObjectShow(TState& s, const TSmDynObjShow& m) {
  TObjectShape shape;
  // The two byte arrays form signed offset pairs, ended by the first pair that is 0, 0 or by the
  // array's end. With A = 1, 0, 0 and B = 0, 255, 0 the shape gets (1, 0) and (0, -1) and Count is
  // 2.
  while (shape.Count < TSmDynObjShow::kShape && (m.shapeA[shape.Count] || m.shapeB[shape.Count])) {
    shape.X[shape.Count] = static_cast<std::int8_t>(m.shapeA[shape.Count]);
    shape.Y[shape.Count] = static_cast<std::int8_t>(m.shapeB[shape.Count]);
    ++shape.Count;
  }
  s.List.AddObject(Id(m.id), m.name, shape, m.mode, m.secondFrame, m.firstFrame, m.picture, m.x, m.y);
}

void ObjectChange(TState& s, const TSmDynObjChange& m) {
  s.List.SetObjectFrames(Id(m.id), m.mode, m.firstFrame, m.secondFrame);
}

// A spell without a known caster is dropped, since its flight starts at the caster's cell. A known
// target's current cell is preferred to the cell in the message, which serves only when the target
// is not in the list.
void MagicFly(TState& s, const TSmMagicFly& m) {
  TCharClass* caster = s.List.FindChar(Id(m.attacker));
  if (!caster) return;
  TMagicStart start;
  start.CasterId = caster->Id;
  start.TargetId = Id(m.target);
  start.CasterCellX = caster->CellX, start.CasterCellY = caster->CellY;
  if (const TCharClass* target = s.List.FindChar(Id(m.target)))
    start.TargetCellX = target->CellX, start.TargetCellY = target->CellY;
  else
    start.TargetCellX = m.targetX, start.TargetCellY = m.targetY;
  // Computed from cells, not pixels: a caster at (10, 10) and a target at (12, 10) give 90, to the
  // right.
  start.Angle = AngleBetween(start.CasterCellX, start.CasterCellY, start.TargetCellX, start.TargetCellY);
  start.PictureNumber = m.a;
  start.Speed = m.b;
  start.SpellMode = m.c;
  TMovingMagicClass* magic = s.List.AddMagic(start, s.Now());
  // This only stores the effect in the caster's feature; StartPendingEffect attaches it later.
  if (m.attackerEffect > 0) caster->SetAttachedEffect(m.attackerEffect, m.attackerEffectKind);
  if (m.magicEffect > 0) magic->SetHitEffect(m.magicEffect, m.magicEffectKind);
}

// One code, its layout and what it does.
template <class M>
void On(TMessageRouter& aRouter, const std::shared_ptr<TState>& s, std::uint8_t aCode, const char* aWhat,
        void (*aDo)(TState&, const M&)) {
  // The handler holds its own shared pointer, so the state lives as long as the router keeps any
  // of these handlers.
  aRouter.Register(aCode, [s, aWhat, aDo](std::span<const std::uint8_t> message) {
    if (const auto m = M::Parse(message)) return aDo(*s, *m);
    s->Refused(aWhat);
  });
}

}  // namespace

// Takes the icon field out wherever it stands: "Ann,#SID=12,Guild" gives the name "Ann,Guild" and
// icon 12. If several such fields occur, the last one decides.
TShownName SplitShownName(std::string_view aDisplay) {
  static constexpr std::string_view kIcon = "#SID=";
  TShownName out;
  bool first = true;
  for (std::size_t at = 0;;) {
    const std::size_t comma = aDisplay.find(',', at);
    const std::string_view field = aDisplay.substr(at, comma == std::string_view::npos ? comma : comma - at);
    if (field.starts_with(kIcon)) {
      const std::string_view digits = field.substr(kIcon.size());
      std::int32_t n = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      // The digits must fill the whole field. An empty number, one out of range or one with a
      // tail, such as "12x", gives 0.
      out.IconIndex = ec == std::errc() && end == digits.data() + digits.size() ? n : 0;
    } else {
      // Tested by a flag and not by an empty Display, so that an empty first field keeps its comma
      // and later fields keep their positions.
      if (!first) out.Display += ',';
      out.Display += field;
      first = false;
    }
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return out;
}

// The bytes 1, 3 and 7 give "_127.nvz". Three bytes of up to three digits make at most 14
// characters, well within the buffer.
std::string ActionOverlayName(std::uint8_t aA, std::uint8_t aB, std::uint8_t aC) {
  if (aC == 0) return {};
  // The middle byte's odd stances share the picture of the one below.
  const int b = aB == 3 ? 2 : aB == 5 ? 4 : aB;
  char name[32];
  std::snprintf(name, sizeof name, "_%d%d%d.nvz", aA, b, aC);
  return name;
}

void SayOverCharacter(TCharList& aList, std::uint32_t aId, const std::string& aLine) {
  if (TCharClass* c = aList.FindChar(Id(aId))) c->Say(aLine);
}

void RegisterActorHandlers(TMessageRouter& aRouter, TCharList& aList, TActorHandlerHooks aHooks) {
  // The hooks are moved into the state, but the list is held by reference.
  const auto s = std::make_shared<TState>(TState{aList, std::move(aHooks)});
  On<TSmShow>(aRouter, s, SM_SHOW, "character show", Show);
  On<TSmHide>(aRouter, s, SM_HIDE, "character hide", Hide);
  On<TSmMove>(aRouter, s, SM_MOVE, "character move", Move);
  On<TSmMove>(aRouter, s, SM_TURN, "character turn", Move);
  On<TSmMove>(aRouter, s, SM_SETPOSITION, "character position", Move);
  On<TSmFeature>(aRouter, s, SM_FEATURE, "feature", Feature);
  On<TSmAction>(aRouter, s, SM_ACTION, "action", Action);
  On<TSmHealthBar>(aRouter, s, SM_HEALTHBAR, "health bar", HealthBar);
  On<TSmItemShow>(aRouter, s, SM_ITEMSHOW, "item show", ItemShow);
  On<TSmHide>(aRouter, s, SM_ITEMHIDE, "item hide", Hide);
  On<TSmMagicFly>(aRouter, s, SM_MAGICFLY, "magic flight", MagicFly);
  On<TSmSayNear>(aRouter, s, SM_BUBBLE, "bubble", Bubble);
  On<TSmChangeName>(aRouter, s, SM_CHANGENAME, "name change", ChangeName);
  On<TSmDynObjShow>(aRouter, s, SM_DYNOBJSHOW, "object show", ObjectShow);
  On<TSmHide>(aRouter, s, SM_DYNOBJHIDE, "object hide", Hide);
  On<TSmDynObjChange>(aRouter, s, SM_DYNOBJCHANGE, "object change", ObjectChange);
  On<TSmMove>(aRouter, s, SM_FACE, "character face", Move);
  On<TSmEffect>(aRouter, s, SM_EFFECT, "effect", Effect);
}

}  // namespace client
