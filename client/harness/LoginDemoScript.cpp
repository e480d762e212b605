/*
 * Plays the login as a state machine driven by a timer on the shell's loop. A tick runs the
 * current stage, which returns until its condition holds, then saves a picture, gives its input
 * and moves on. Input goes straight to the forms, not through the main form as with TDemoInput.
 * Once the world is shown, the ticks are passed on to a TWorldDemoScript if the settings ask for
 * it; at the end Finish reports the outcome and asks the client to quit.
 */
#include "client/harness/LoginDemoScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client/harness/DemoPicture.h"
#include "client/harness/WorldDemoScript.h"
#include "client/login/FLogOn.h"
#include "client/login/FSelChar.h"
#include "client/shell/ClientMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"

namespace client {

class TLoginDemoScript {
 public:
  static constexpr std::uint32_t kStepMs = 100;
  // Limit for the whole way from the script's start to the world, not for each stage.
  static constexpr std::uint64_t kGiveUpMs = 60000;
  static constexpr std::uint64_t kSettleMs = 1500;  // lets lists, cards and frames arrive

  TLoginDemoScript(TShellServices& shell, TDemoScriptSettings settings)
      : shell_(shell), settings_(std::move(settings)), start_(shell.loop.NowMs()) {}

  void Step() {
    // Read afresh on each tick, since the screens may not exist yet when the script is installed.
    logon_ = shell_.windows.logon;
    selection_ = shell_.windows.selection;
    if (logon_ && selection_ && stage_ != Stage::Done) Advance(shell_.loop.NowMs());
  }

 private:
  enum class Stage { WaitLogin, WaitSelection, WaitCreated, WaitWorld, InWorld, Done };

  void Advance(std::uint64_t now) {
    // The world part is exempt because its tasks have time budgets of their own.
    if (stage_ != Stage::InWorld && now - start_ > kGiveUpMs) return Finish("gave up waiting: " + Waiting());
    switch (stage_) {
      case Stage::WaitLogin:
        // The server shows the login form while the intro still covers it.
        if (!shell_.main.LoginScreenPresented() || !logon_->Visible() || !logon_->AccountField().Enabled() ||
            !logon_->Connection().Verified())
          return;
        if (!Settled(now)) return;
        Save("01-login");
        logon_->FocusChanged(true);
        Type(*logon_, settings_.account);
        Key(*logon_, plat::vk::Return);
        Type(*logon_, settings_.password);
        Save("02-password");
        Key(*logon_, plat::vk::Return);
        Next(Stage::WaitSelection, now);
        return;
      case Stage::WaitSelection:
        if (!selection_->Visible() || !Settled(now)) return;
        Save("03-selection");
        // An account that already has a character skips the creation; WaitCreated then passes as
        // soon as it has settled.
        if (selection_->Entries().empty()) {
          Click(*selection_, 200, 292);  // the name field
          Type(*selection_, settings_.character);
          Click(*selection_, 200, 355);  // create
        }
        Next(Stage::WaitCreated, now);
        return;
      case Stage::WaitCreated:
        // If no character appears, the list stays empty and the time limit ends the run, with the
        // selection screen's line in the message.
        if (selection_->Entries().empty() || !Settled(now)) return;
        Save("04-character");
        Click(*selection_, 150, 395);  // select
        Next(Stage::WaitWorld, now);
        return;
      case Stage::WaitWorld:
        // The map entry has come and the frames since have drawn the world.
        if (!shell_.main.WorldEntered() || selection_->Visible() || logon_->Visible() || !Settled(now))
          return;
        Save("05-world");
        if (!settings_.playWorld) return Finish("");
        // The picture numbers go on from 05-world, so the world script starts at 6.
        world_ = std::make_unique<TWorldDemoScript>(shell_, settings_.folder, 6);
        Next(Stage::InWorld, now);
        return;
      case Stage::InWorld:
        // Missed tasks do not stop the world script; a single one is enough to turn the closing
        // message into a failure on stderr.
        if (!world_->Step(now)) return;
        Finish(world_->Missed().empty() ? ""
                                        : std::to_string(world_->Missed().size()) + " world steps missed");
        return;
      case Stage::Done:
        return;
    }
  }

  // What the current stage still waits for.
  std::string Waiting() const {
    const auto flag = [](const char* name, bool v) { return std::string(name) + (v ? "=yes " : "=no "); };
    switch (stage_) {
      case Stage::WaitLogin:
        return "the login screen (" + flag("presented", shell_.main.LoginScreenPresented()) +
               flag("visible", logon_->Visible()) + flag("enabled", logon_->AccountField().Enabled()) +
               flag("verified", logon_->Connection().Verified()) + "line: " + logon_->InfoText() + ")";
      case Stage::WaitSelection:
        return "the selection screen (login line: " + logon_->InfoText() + ")";
      case Stage::WaitCreated:
        return "the new character (selection line: " + selection_->InfoText() + ")";
      case Stage::WaitWorld:
        return "the world (" + std::string(shell_.main.WorldEntered() ? "entered" : "no map entry yet") +
               ", selection line: " + selection_->InfoText() + ")";
      case Stage::InWorld:
      case Stage::Done:
        break;
    }
    return {};
  }

  // Counts from the last call of Next, not from when the awaited screen appeared: a stage entered
  // at 10000 ms can act from 11500 ms on.
  bool Settled(std::uint64_t now) const { return now - stageStart_ >= kSettleMs; }
  void Next(Stage stage, std::uint64_t now) {
    stage_ = stage;
    stageStart_ = now;
  }

  // An empty text means success. Done is set first, so later ticks do nothing while the quit
  // request waits to be read; the quit is requested after a failure too.
  void Finish(const std::string& failure) {
    stage_ = Stage::Done;
    if (failure.empty()) {
      std::printf("demo script: logged in, selected a character and entered the world%s\n",
                  world_ ? " and played in it" : "");
    } else {
      std::fprintf(stderr, "demo script: %s\n", failure.c_str());
    }
    std::fflush(stdout);
    shell_.main.Quit().Request();
  }

  void Save(const std::string& name) {
    shell_.main.Frame();  // what was just typed or clicked, composed
    SaveDemoPicture(shell_.main.BackScreen(), settings_.folder, name);
  }

  static void Send(TFormShell& form, plat::Event e) { form.Input(e); }
  static void Type(TFormShell& form, const std::string& utf8) {
    plat::Event e;
    e.type = plat::EventType::TextInput;
    e.text = utf8;
    Send(form, e);
  }
  static void Key(TFormShell& form, std::uint16_t vk) {
    plat::Event e;
    e.type = plat::EventType::KeyDown;
    e.vk = vk;
    Send(form, e);
    e.type = plat::EventType::KeyUp;
    Send(form, e);
  }
  // The point reaches the form as given, with no mapping through the view's transform.
  static void Click(TFormShell& form, int x, int y) {
    plat::Event e;
    e.x = x;
    e.y = y;
    e.button = plat::MouseButton::Left;
    e.clicks = 1;
    for (const auto type :
         {plat::EventType::MouseMove, plat::EventType::MouseDown, plat::EventType::MouseUp}) {
      e.type = type;
      Send(form, e);
    }
  }

  TShellServices& shell_;
  TDemoScriptSettings settings_;
  TFrmLogOn* logon_ = nullptr;
  TFrmSelChar* selection_ = nullptr;
  std::unique_ptr<TWorldDemoScript> world_;
  Stage stage_ = Stage::WaitLogin;
  std::uint64_t start_ = 0, stageStart_ = 0;
};

// A variable that is not set leaves the field's default in place.
TDemoScriptSettings TDemoScriptSettings::FromEnvironment() {
  TDemoScriptSettings s;
  if (const char* f = std::getenv("EON_DEMO_SCRIPT")) s.folder = f;
  if (const char* a = std::getenv("EON_DEMO_ACCOUNT")) s.account = a;
  if (const char* p = std::getenv("EON_DEMO_PASSWORD_FILE")) {
    // Only the first line is read; a file that cannot be opened leaves the password empty.
    std::ifstream in(p);
    std::getline(in, s.password);
  }
  if (const char* c = std::getenv("EON_DEMO_CHARACTER")) s.character = c;
  // Any value but exactly "0" keeps the world part on.
  if (const char* w = std::getenv("EON_DEMO_WORLD")) s.playWorld = std::string(w) != "0";
  return s;
}

bool InstallLoginDemoScript(TShellServices& shell, const TDemoScriptSettings& settings) {
  if (settings.folder.empty()) return false;
  std::error_code ec;
  // An error here is ignored; SaveDemoPicture reports the pictures that cannot be written later.
  std::filesystem::create_directories(settings.folder, ec);
  // The loop's timer owns the script, so it goes with the loop.
  auto script = std::make_shared<TLoginDemoScript>(shell, settings);
  shell.loop.AddTimer(TLoginDemoScript::kStepMs, [script] { script->Step(); });
  return true;
}

}  // namespace client
