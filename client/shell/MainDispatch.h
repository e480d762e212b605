// The main dispatcher: every world message the login phase hands on is looked up by its code in
// the handler table the subsystems filled at start-up.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "client/net/uMessageRouter.h"
#include "client/shell/MainState.h"
#include "client/world/WorldHandlers.h"

namespace client {

class TCharList;
class TFrmM;
class TMainForm;
struct TGameWindows;
struct TWindowEntries;

class TMainDispatcher {
 public:
  // The table is not owned and outlives the dispatcher.
  explicit TMainDispatcher(const TMessageRouter& router) : router_(router) {}
  // A queued payload: u16 message length, then the message. False when no handler took it.
  bool Dispatch(std::span<const std::uint8_t> payload) const;

 private:
  const TMessageRouter& router_;
};

// The main form's own codes: SM_PROBE, answered through the main form's send gate; its block
// goes to the character window when `windows` has one (the window hands it on to the list),
// else to the character list (null: no list keeps it), which then defers character moves to
// the next frame. A probe its layout refuses is ignored and logged at level 1. Nothing is
// owned; everything outlives the router's use.
void RegisterShellHandlers(TMessageRouter& router, TMainForm& main, TCharList* characters = nullptr,
                           const TGameWindows* windows = nullptr);

// What the main form's other codes reach outside the state they set. An empty hook does
// nothing (its part is not there); the targets outlive the router's use.
struct TMainHandlerHooks {
  TLevelLog Log;                                            // empty: nothing logged
  std::function<std::int32_t()> Clock;                      // the game tick; empty: 0
  std::function<bool(std::span<const std::uint8_t>)> Send;  // the answers of 52 and 75
  const TOwnCharacter* Own = nullptr;                       // null: no own character yet
  std::function<int()> OwnCellX;                            // empty: 0
  // An effect of the effect library at the effect volume; sounds only while the application
  // is active (TFrmM::PlayServerEffect). The name is a checked bare ".wav" name.
  std::function<void(const std::string& name, int pan)> PlayEffect;
  std::string GameRoot = ".";                                // the client folder, for the files 52 checks
  std::function<std::uint32_t()> SystemMs;                   // empty: the system's millisecond tick
  std::function<std::string(std::string_view)> Replacement;  // empty: the replacement table
  std::function<void(const std::string& text)> EventLabel;   // the character window's label
  std::function<void(const std::string& text, std::int32_t tick)> BottomEvent;
  std::function<void(std::uint32_t attacker, std::int32_t minDistance, std::int32_t maxDistance)>
      NoteAttacker;
  // The character window's: the whole message, once its layout accepted it.
  std::function<void(std::span<const std::uint8_t> message)> Hotkeys;
  std::function<void(std::uint16_t level)> GuildEnergy;
};

// SM_EVENTTEXT, SM_CLICKLOCK, SM_SOUND, SM_CHECKFILES, SM_ENERGY, SM_QUERY, SM_INPUTMODE,
// SM_HOTKEYS, SM_GUILDENERGY and SM_ATTACKED. A message its layout refuses, and a sound whose
// name is no bare ".wav" file name, are ignored and logged at level 1. The state outlives the
// router's use.
void RegisterMainHandlers(TMessageRouter& router, TMainState& state, TMainHandlerHooks hooks);

// Every code the main dispatcher enters besides the probe, the world's and the windows' own,
// as the running client wires them: RegisterMainHandlers over MainFormHooks (the event text
// reaching the character window's label and the bottom bar, the hot keys and the guild energy
// the character window) and RegisterWindowCodes over `entries`. Without the main
// form's world objects only the window codes are entered. Everything outlives the router's use.
void WireMainCodes(TMessageRouter& router, TMainForm& main, TGameWindows& windows, TMainState& state,
                   TWindowEntries& entries);

// The hooks as the running client has them: the main form's send gate and own character,
// the main form's effects and the character list's own cell, the client log and game tick.
TMainHandlerHooks MainFormHooks(TMainForm& main, TFrmM& frm);

}  // namespace client
