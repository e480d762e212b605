// The character window in the shell: its factory, its links to the bottom bar, the character
// list, the send gate and the drag carrier, its server codes, its part of the frame (the
// character picture, the event label, the picture beside it, the pending click), the function
// keys and Tab through its key hook, and its ground-item list and map-entry reset.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <span>

#include "client/actors/ActorHandlers.h"
#include "client/image/A2Img.h"
#include "client/shell/FrameLoop.h"
#include "platform/Window.h"

namespace plat {
class EventLoop;
}  // namespace plat

namespace client {

class TClientForms;
class TMainForm;
class TMessageRouter;
class TShellDrag;
struct TGameWindows;

// Installs the "TFrmAttrib" factory. Everything outlives the forms.
void InstallAttribFactory(TClientForms& aForms, plat::EventLoop& aLoop, TGameWindows& aWindows);

// The character list's item shows and hides, for the window's ground-item list (given to the
// world's wiring; they read the window's entry each time).
TActorHandlerHooks AttribGroundItemHooks(const TGameWindows& aWindows);
// A map entry: the window forgets its transient state and its ground-item list.
void AttribMapEntered(const TGameWindows& aWindows);

// Everything here outlives the wiring, which undoes its hooks when it goes (before the forms).
// Wire it after the world, whose window step it extends.
class TShellAttrib {
 public:
  // Nothing is wired when the window was not built.
  TShellAttrib(TMainForm& aMain, TGameWindows& aWindows, TMessageRouter& aRouter, TShellDrag& aDrag);
  ~TShellAttrib();
  TShellAttrib(const TShellAttrib&) = delete;
  TShellAttrib& operator=(const TShellAttrib&) = delete;

 private:
  void LinkWindow();
  void LinkBar();
  void WireFrame();
  void WireKeys();
  bool KeyDown(const plat::Event& aEvent);

  TMainForm& main_;
  TGameWindows& windows_;
  TShellDrag& drag_;
  TA2ImageLib badges_, guildImages_, attribLeft_;
  TFrameSteps before_;
  std::function<bool(const plat::Event&)> keyboardBefore_;
  std::minstd_rand random_{20261225};
  bool wired_ = false;
};

}  // namespace client
