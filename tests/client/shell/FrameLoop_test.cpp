/*
 * Checks the order in which TFrameLoop::RunFrame calls its steps and where it breaks off. The
 * steps and the painted forms append to one shared log, which is compared whole with the expected
 * sequence. A quit request closes the main form and makes RunFrame return false before the
 * characters are updated; a frame that can't draw stops after that update but still returns true.
 */
#include "client/shell/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class PaintedForm : public client::TFormShell {
 public:
  PaintedForm(std::string name, Log& log) : TFormShell(std::move(name)), log_(log) {}
  void Paint(client::TA2Image&) override { log_.push_back("paint " + Name()); }

 private:
  Log& log_;
};

client::TFrameSteps Recording(Log& log, bool quit, bool canDraw) {
  client::TFrameSteps s;
  // The log is held by reference, so it must outlive the loop that stores these steps.
  auto step = [&log](const char* name) { return [&log, name] { log.push_back(name); }; };
  s.refreshCaption = step("caption");
  s.showPosition = step("position");
  s.quitRequested = [quit] { return quit; };
  s.closeMainForm = step("close");
  s.updateCharacters = step("characters");
  s.canDraw = [canDraw] { return canDraw; };
  s.hoverText = step("hover");
  s.eventLabel = step("event label");
  s.world = step("world");
  s.chatOverlay = step("chat");
  s.refreshWindows = step("windows");
  s.attribLeft = step("attrib left");
  s.upkeep = step("upkeep");
  s.present = [&log](bool login) { log.push_back(login ? "present login" : "present"); };
  s.movement = step("movement");
  s.pendingClick = step("click");
  return s;
}

TEST(TFrameLoopTest, StepsRunInOrderAndStopWhereTheFrameEnds) {
  struct Case {
    bool quit, canDraw;
    bool goesOn;
    Log expected;
  };
  const Case cases[] = {
      {true, true, false, {"caption", "position", "close"}},
      {false, false, true, {"caption", "position", "characters"}},
      {false,
       true,
       true,
       {"caption", "position", "characters", "hover", "event label", "world", "chat", "windows",
        "paint TFrmSound", "paint TFrmLogOn", "attrib left", "upkeep", "present login", "movement", "click"}},
  };
  for (const Case& c : cases) {
    Log log;
    PaintedForm login("TFrmLogOn", log), sound("TFrmSound", log), hidden("TfrmHelp", log);
    client::TChildFormRegistry registry;
    // The login is registered first, yet the expected log paints TFrmSound before it, so paint
    // order is not registration order. The hidden form is never made visible and must leave no
    // entry.
    for (auto* f : {&login, &hidden, &sound}) registry.Register(f);
    login.SetVisible(true);
    sound.SetVisible(true);
    client::TA2Image back(640, 480);
    client::TFrameLoop loop(registry, back);
    loop.Steps = Recording(log, c.quit, c.canDraw);
    EXPECT_EQ(loop.RunFrame(), c.goesOn);
    EXPECT_EQ(log, c.expected);
  }
}

TEST(TFrameLoopTest, MissingStepsDoNothingAndTheLoginIsOnlyReportedWhenDrawn) {
  Log log;
  PaintedForm login("TFrmLogOn", log);
  client::TChildFormRegistry registry;
  registry.Register(&login);
  client::TA2Image back(640, 480);
  client::TFrameLoop loop(registry, back);
  // Starts as true so that the false checked below can only come from the present step having been
  // called.
  bool reported = true;
  loop.Steps.canDraw = [] { return true; };
  loop.Steps.present = [&](bool drawn) { reported = drawn; };
  EXPECT_TRUE(loop.RunFrame());
  EXPECT_FALSE(reported);  // hidden, so not drawn
  EXPECT_TRUE(log.empty());
}

}  // namespace
