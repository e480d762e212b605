// The main form's own codes besides the probe: state the other parts read, the two requests
// the client answers, the positional effect and the hooks into the character window and the
// assist settings.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/MainDispatch.h"
#include "client/sound/uDSound.h"
#include "client/text/AnsUnit.h"
#include "client/world/SafeFileName.h"
#include "platform/Clock.h"
#include "platform/Fs.h"

namespace client {
namespace {

// "技能" in code page 950: an event text equal to its replacement is not shown.
constexpr char kSkillWord[] = "\xA7\xDE\xAF\xE0";

// The files of the south map the server asks about.
constexpr const char* kSouthFiles[] = {".\\South.map", ".\\Southobj.obj", ".\\Southrof.Obj",
                                       ".\\Southtil.til"};

struct TMain {
  TMainState& State;
  TMainHandlerHooks Hooks;
  int Refused = 0;

  std::int32_t Now() const { return Hooks.Clock ? Hooks.Clock() : 0; }
  void Refuse(const std::string& what) {
    ++Refused;
    if (Hooks.Log) Hooks.Log(1, what + " ignored (" + std::to_string(Refused) + " so far)");
  }
  void Send(const std::vector<std::uint8_t>& message) const {
    if (Hooks.Send) Hooks.Send(message);
  }
};

using TMainPtr = std::shared_ptr<TMain>;

bool GameFileExists(const std::string& aRoot, std::string_view aGamePath) {
  try {
    const auto path = plat::Fs::ResolveGamePath(aRoot, aGamePath);
    return path && plat::Fs::Status(*path).kind == plat::FileKind::File;
  } catch (const std::exception&) {
    return false;  // unreadable counts as missing
  }
}

void EventText(TMain& s, const TSmText& m) {
  const std::string skill = s.Hooks.Replacement ? s.Hooks.Replacement(kSkillWord) : LookupText(kSkillWord);
  if (m.text == skill) return;
  const std::int32_t now = s.Now();
  if (s.Hooks.EventLabel) s.Hooks.EventLabel(m.text);
  s.State.EventTextSince = now;
  if (s.Hooks.BottomEvent) s.Hooks.BottomEvent(m.text, now);
}

void Sound(TMain& s, const TSmSound& m) {
  // The name comes from the server and becomes a path under "wav".
  const auto name = SafeDataFileName(m.name, ".wav");
  if (!name) return s.Refuse("sound with an unsafe name");
  const int playerX = s.Hooks.OwnCellX ? s.Hooks.OwnCellX() : 0;
  if (s.Hooks.PlayEffect) s.Hooks.PlayEffect(*name, EffectPan(playerX, m.x));
}

void CheckFiles(TMain& s, const TSmCheckFiles& m) {
  TCmCheckFiles answer{m.subKind, 0};
  if (m.subKind == 1) {
    bool all = true;
    for (const char* f : kSouthFiles) all = all && GameFileExists(s.Hooks.GameRoot, f);
    answer.value = all ? 1 : 0;
  } else if (m.subKind == 2) {
    answer.value = s.Hooks.SystemMs ? s.Hooks.SystemMs() : plat::TickCountMs();
  }
  // Other sub-kinds have no defined value: the answer carries zeros.
  s.Send(answer.Build());
}

void InputMode(TMain& s, const TSmInputMode& m) {
  if (s.Hooks.Own && s.Hooks.Own->Id != 0 && m.id == s.Hooks.Own->Id) s.State.InputMode = m.mode;
}

// Registers `code`, read through T's layout; a refused message is counted as `what`.
template <class T, class F>
void Enter(TMessageRouter& aRouter, std::uint8_t aCode, const TMainPtr& aMain, const char* aWhat, F aEffect) {
  aRouter.Register(aCode, [aMain, aWhat, aEffect](std::span<const std::uint8_t> message) {
    const auto m = T::Parse(message);
    if (!m) return aMain->Refuse(std::string("malformed ") + aWhat);
    aEffect(*aMain, *m, message);
  });
}

}  // namespace

void RegisterMainHandlers(TMessageRouter& router, TMainState& state, TMainHandlerHooks hooks) {
  const auto s = std::make_shared<TMain>(TMain{state, std::move(hooks)});
  using Msg = std::span<const std::uint8_t>;
  Enter<TSmText>(router, SM_EVENTTEXT, s, "event text",
                 [](TMain& m, const TSmText& t, Msg) { EventText(m, t); });
  Enter<TSmClickLock>(router, SM_CLICKLOCK, s, "click lock", [](TMain& m, const TSmClickLock& t, Msg) {
    m.State.ModifierClicksAllowed = t.value == 0;
  });
  Enter<TSmSound>(router, SM_SOUND, s, "sound", [](TMain& m, const TSmSound& t, Msg) { Sound(m, t); });
  Enter<TSmCheckFiles>(router, SM_CHECKFILES, s, "file check",
                       [](TMain& m, const TSmCheckFiles& t, Msg) { CheckFiles(m, t); });
  Enter<TSmEnergy>(router, SM_ENERGY, s, "energy", [](TMain& m, const TSmEnergy& t, Msg) {
    m.State.Energy = TEnergyShown{t.name, t.level, m.Now()};
  });
  Enter<TSmSignal>(router, SM_QUERY, s, "query",
                   [](TMain& m, const TSmSignal&, Msg) { m.Send(TCmQueryReply{}.Build()); });
  Enter<TSmInputMode>(router, SM_INPUTMODE, s, "input mode",
                      [](TMain& m, const TSmInputMode& t, Msg) { InputMode(m, t); });
  Enter<TSmHotkeys>(router, SM_HOTKEYS, s, "function key bindings", [](TMain& m, const TSmHotkeys&, Msg raw) {
    if (m.Hooks.Hotkeys) m.Hooks.Hotkeys(raw);
  });
  Enter<TSmGuildEnergy>(router, SM_GUILDENERGY, s, "guild energy",
                        [](TMain& m, const TSmGuildEnergy& t, Msg) {
                          if (m.Hooks.GuildEnergy) m.Hooks.GuildEnergy(t.level);
                        });
  // Only a message of exactly 13 bytes is a retaliation notice.
  Enter<TSmAttacked>(router, SM_ATTACKED, s, "attack notice", [](TMain& m, const TSmAttacked& t, Msg) {
    if (m.Hooks.NoteAttacker) m.Hooks.NoteAttacker(t.attacker, t.minDistance, t.maxDistance);
  });
}

}  // namespace client
