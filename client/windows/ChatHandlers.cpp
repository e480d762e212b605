/*
 * Connects three server messages to the chat manager: each handler parses the raw bytes and passes
 * the fields on, and a message that does not parse is counted and logged instead. The handlers
 * share one state object, so the count runs across all three kinds.
 */
#include "client/windows/ChatHandlers.h"

#include <memory>

#include "client/net/uServerMessages.h"

namespace client {
namespace {

struct THandlerState {
  TChatManager& Chat;
  TChatHandlerHooks Hooks;
  int Malformed = 0;

  void Refused(const char* what) {
    ++Malformed;
    if (Hooks.Log)
      Hooks.Log(1, std::string("malformed ") + what + " ignored (" + std::to_string(Malformed) + " so far)");
  }
};

}  // namespace

void RegisterChatHandlers(TMessageRouter& aRouter, TChatManager& aChat, TChatHandlerHooks aHooks) {
  // Every handler captures the shared pointer, which keeps the hooks and the count alive after
  // this function returns.
  auto s = std::make_shared<THandlerState>(THandlerState{aChat, std::move(aHooks)});
  aRouter.Register(SM_SAY, [s](std::span<const std::uint8_t> message) {
    if (const auto m = TSmSay::Parse(message)) return s->Chat.OnSay(m->colour, m->background, m->text);
    s->Refused("chat line");
  });
  aRouter.Register(SM_SAYNEAR, [s](std::span<const std::uint8_t> message) {
    const auto m = TSmSayNear::Parse(message);
    if (!m) return s->Refused("nearby chat line");
    const auto line = s->Chat.OnSayNear(m->text);
    // OnSayNear gives no line while normal chat is off, which suppresses the bubble as well.
    if (line && s->Hooks.SayOverCharacter) s->Hooks.SayOverCharacter(m->id, *line);
  });
  aRouter.Register(SM_NOTICE, [s](std::span<const std::uint8_t> message) {
    if (const auto m = TSmText::Parse(message))
      return s->Chat.OnNotice(m->text, s->Hooks.Tick ? s->Hooks.Tick() : 0);
    s->Refused("notice");
  });
}

}  // namespace client
