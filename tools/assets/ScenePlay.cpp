/*
 * Replays a parsed scene script on the client's character list, one clock unit at a time.
 * PlayScene checks the arrival clocks, then at each unit passes the due things to Add in script
 * order and runs the caller's frame. Add picks the list call by kind: characters get their record
 * from SceneFeature and their first action from StartAction, while a spell looks up two characters
 * already on the list. Field lookups use at(), which throws on an absent key, so the code relies
 * on the script parser having filled in the fields of each kind.
 */
#include "tools/assets/ScenePlay.h"

#include <array>

#include "client/actors/CharClass.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

// Cell steps of the eight directions, 0 up the screen and on clockwise.
constexpr std::array<int, 8> kStepX = {0, 1, 1, 1, 0, -1, -1, -1};
// Both tables are indexed by dir without a check; the parser's 0 to 7 limit keeps the index
// inside. Direction 3 gives (1, 1), one cell right and down.
constexpr std::array<int, 8> kStepY = {-1, -1, 0, 1, 1, 1, 0, -1};

[[noreturn]] void Fail(const TSceneScript& s, const TSceneThing& t, const std::string& what) {
  throw ToolError(s.file + ":" + std::to_string(t.line) + ": " + what);
}

std::int16_t Cell(int v) { return static_cast<std::int16_t>(v); }

// Needs a character already placed at x,y. For a move the target is worked out from the script's
// cell, so x=10 y=10 dir=2 walks to (11, 10). An empty action makes no call and leaves the
// character as AddChar set it up.
void StartAction(const TSceneThing& t, client::TCharClass& c) {
  const int dir = t.values.at("dir"), x = t.values.at("x"), y = t.values.at("y");
  if (t.action == "move") {
    c.Move(dir, Cell(x + kStepX[static_cast<std::size_t>(dir)]),
           Cell(y + kStepY[static_cast<std::size_t>(dir)]));
  } else if (t.action == "turn") {
    c.TurnInPlace(dir);
  } else if (t.action == "die") {
    c.DoAction(client::ActDie);
  } else if (t.action == "sit") {
    c.DoAction(client::ActSeatDown);
  } else if (t.action == "stand") {
    c.DoAction(client::ActStandUp);
  } else if (!t.action.empty()) {
    // KnownAction has let through just one to three digits with a value up to 255, so stoi finds a
    // number here.
    c.DoAction(std::stoi(t.action));
  }
}

// The ids are looked up when the spell arrives, so both characters must have come at an earlier
// clock, or on an earlier line of the same clock. Start and target cells are read from the
// characters as they stand now, not from their script lines.
void AddSpell(const TSceneScript& s, const TSceneThing& t, client::TCharList& list, std::int32_t now) {
  client::TCharClass* caster = list.FindChar(t.values.at("caster"));
  client::TCharClass* target = list.FindChar(t.values.at("target"));
  if (!caster) Fail(s, t, "no character " + std::to_string(t.values.at("caster")) + " to cast the spell");
  if (!target)
    Fail(s, t, "no character " + std::to_string(t.values.at("target")) + " for the spell to fly to");
  client::TMagicStart m;
  m.CasterId = caster->Id, m.TargetId = target->Id;
  m.CasterCellX = caster->CellX, m.CasterCellY = caster->CellY;
  m.TargetCellX = target->CellX, m.TargetCellY = target->CellY;
  m.Angle = client::AngleBetween(client::CellPointX(m.CasterCellX), client::CellPointY(m.CasterCellY),
                                 client::CellPointX(m.TargetCellX), client::CellPointY(m.TargetCellY));
  m.Speed = t.values.at("speed");
  m.PictureNumber = t.values.at("picture");
  m.SpellMode = static_cast<std::uint8_t>(t.values.at("mode"));
  client::TMovingMagicClass* magic = list.AddMagic(m, now);
  // hit=0, the default, means no hit effect, and hitkind is then ignored.
  if (t.values.at("hit") != 0) magic->SetHitEffect(t.values.at("hit"), t.values.at("hitkind"));
}

void Add(const TSceneScript& s, const TSceneThing& t, client::TCharList& list, std::int32_t now) {
  const auto& v = t.values;
  if (t.kind == "human" || t.kind == "monster") {
    client::TCharClass* c = list.AddChar(v.at("id"), t.name, v.at("icon"), SceneFeature(t), Cell(v.at("x")),
                                         Cell(v.at("y")), v.at("dir"));
    StartAction(t, *c);
  } else if (t.kind == "item") {
    list.AddItem(v.at("id"), t.name, static_cast<std::uint8_t>(v.at("kind")), v.at("image"), v.at("color"),
                 v.at("x"), v.at("y"));
  } else if (t.kind == "object") {
    list.AddObject(v.at("id"), t.name, client::TObjectShape{}, v.at("mode"), v.at("last"), v.at("first"),
                   v.at("sprite"), v.at("x"), v.at("y"));
  } else if (t.kind == "spell") {
    AddSpell(s, t, list, now);
  } else {
    // The last branch takes "effect", the one kind left of the six the parser accepts. A new kind
    // in the parser needs its own branch above, or it lands here. Cells are turned into points for
    // this call, whereas items and objects pass their cells as they are.
    list.AddStandingEffect(v.at("number"), static_cast<std::uint8_t>(v.at("kind")),
                           client::CellPointX(v.at("x")), client::CellPointY(v.at("y")), now);
  }
}

}  // namespace

client::TFeature SceneFeature(const TSceneThing& aThing) {
  const auto& v = aThing.values;
  // The parser keeps the fields read through this helper within 0 to 255, so the cast drops
  // nothing.
  const auto byte = [&](const char* key) { return static_cast<std::uint8_t>(v.at(key)); };
  client::TFeature f;
  const bool human = aThing.kind == "human";
  f.Bytes[0] = human ? client::KindHuman : client::KindMonster;
  f.Bytes[1] = byte("table");
  f.Bytes[2] = byte("state");
  if (human) {
    f.Bytes[3] = byte("sex");
    // Parts and dyes alternate from byte 5: part3 goes to byte 11 and dye3 to byte 12. The parser
    // supplies part0 to part9, so a FeaturePartCount above ten would make at() throw.
    for (int j = 0; j < client::FeaturePartCount; ++j) {
      f.Bytes[5 + 2 * static_cast<std::size_t>(j)] = byte(("part" + std::to_string(j)).c_str());
      f.Bytes[6 + 2 * static_cast<std::size_t>(j)] = byte(("dye" + std::to_string(j)).c_str());
    }
  } else {
    f.Bytes[37] = byte("lib");
  }
  f.SetU16(40, static_cast<std::uint16_t>(v.at("color")));
  f.Bytes[44] = byte("visible");
  f.SetU16(46, static_cast<std::uint16_t>(v.at("effect")));
  f.SetU16(48, static_cast<std::uint16_t>(v.at("effectkind")));
  return f;
}

void PlayScene(const TSceneScript& aScript, client::TCharList& aList, std::int32_t& aNow, std::int32_t aTick,
               const std::function<void()>& aFrame) {
  // Clocks are checked before anything is added, so a late thing stops the scene with the list
  // untouched.
  for (const TSceneThing& t : aScript.things) {
    if (t.values.at("at") > aTick)
      Fail(aScript, t,
           "at=" + std::to_string(t.values.at("at")) + " is after the picture's clock " +
               std::to_string(aTick));
  }
  // Starting from aTick covers an empty script, which still gets one frame. With arrivals at 3 and
  // 5 and aTick 10, the loop runs from 3 to 10, eight frames.
  std::int32_t start = aTick;
  for (const TSceneThing& t : aScript.things) start = std::min(start, t.values.at("at"));
  // aNow is the caller's own variable and is set before the arrivals and the frame that read it.
  // The exit test sits after the frame, so the frame at aTick runs and aNow is not stepped past
  // it.
  for (aNow = start;; ++aNow) {
    for (const TSceneThing& t : aScript.things) {
      if (t.values.at("at") == aNow) Add(aScript, t, aList, aNow);
    }
    aFrame();
    if (aNow == aTick) break;
  }
}

}  // namespace tools::assets
