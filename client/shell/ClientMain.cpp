#include "client/shell/ClientMain.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "client/actors/ActorHandlers.h"
#include "client/base/ClientForms.h"
#include "client/base/Log.h"
#include "client/login/FLogOn.h"
#include "client/net/uCrypt.h"
#include "client/net/uMessageRouter.h"
#include "client/shell/ClientPower.h"
#include "client/shell/CommandLine.h"
#include "client/shell/FMain.h"
#include "client/shell/FrmIntro.h"
#include "client/shell/GameExceptions.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellAttrib.h"
#include "client/shell/ShellBottom.h"
#include "client/shell/ShellChat.h"
#include "client/shell/ShellDrag.h"
#include "client/shell/ShellInput.h"
#include "client/shell/ShellLoginHost.h"
#include "client/shell/ShellNotices.h"
#include "client/shell/ShellWorld.h"
#include "client/sound/SoundHandlers.h"
#include "client/text/AnsUnit.h"
#include "client/text/TextNotice.h"
#include "client/ui/GameMessageBox.h"
#include "client/ui/GameWindowSizes.h"
#include "client/ui/UnicodeChatField.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FHistory.h"
#include "client/windows/FSound.h"
#include "client/windows/WindowEntries.h"
#include "client/world/SafeFileName.h"
#include "platform/Audio.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Debugger.h"
#include "platform/EventLoop.h"
#include "platform/ImeUi.h"
#include "platform/SystemMessageBox.h"
#include "platform/Window.h"

namespace client {
namespace {

// "請檢查用戶端檔案完整性。" in code page 950.
constexpr char kDataFilesBroken[] =
    "\xBD\xD0\xC0\xCB\xAC\x64\xA5\xCE\xA4\xE1\xBA\xDD\xC0\xC9\xAE\xD7\xA7\xB9\xBE\xE3\xA9\xCA\xA1\x43";

// Unit initialisation: the game tick, the wire alphabet, the log and the replacement table.
void InitialiseUnits() {
  plat::ProcessTick().Start(std::chrono::milliseconds(10));
  WireAlphabet();
  ClientLog();
  AnsStrings().LoadFromFile("nemlaunch.acs");
}

std::unique_ptr<plat::Window> MakeWindow(const TStartup& startup) {
  plat::WindowOptions options;
  options.caption = "Eonmark";
  options.width = DefaultWindowSize.Width;
  options.height = DefaultWindowSize.Height;
  options.bordered = false;  // the game draws its own caption bar
  options.keepAspect = true;
  if (startup.makeWindow) return startup.makeWindow(options);
  plat::ShowImeUi(true);
  return plat::Window::Create(options);
}

// The windows the shell builds itself; each factory enters its window in `windows`. All the
// arguments outlive the forms.
void InstallShellWindows(const TStartup& startup, plat::EventLoop& loop, const plat::Window& window,
                         const TTextNoticeSink& textNotices, TChatManager& chat, TClientForms& forms,
                         TGameWindows& windows) {
  const auto clock = [&loop] { return static_cast<std::uint32_t>(loop.NowMs()); };
  forms.SetFactory("TFrmM", [&] {
    TFrmMSound sound;
    sound.loop = &loop;
    sound.device = startup.openAudio ? startup.openAudio() : plat::AudioDevice::OpenDefault();
    sound.active = window.HasFocus() && !window.IsMinimized();
    auto frm = std::make_unique<TFrmM>(startup.programFolder, std::move(sound), textNotices);
    windows.main = frm.get();
    return frm;
  });
  forms.SetFactory("TFrmIntro", [&] {
    auto intro = std::make_unique<TFrmIntro>(loop);
    windows.intro = intro.get();
    return intro;
  });
  forms.SetFactory("TFrmSound", [&, clock] {
    TFrmM* frm = windows.main;
    if (!frm) throw std::logic_error("the sound window needs the main form");
    auto sound = std::make_unique<TFrmSound>(frm->Music(), *frm, clock, chat.Filters());
    sound->OnBringToFront = [&forms, form = sound.get()] { forms.Registry().BringToFront(form); };
    windows.sound = sound.get();
    return sound;
  });
  forms.SetFactory("TfrmHistory", [&, clock] {
    TFrmM* frm = windows.main;
    if (!frm) throw std::logic_error("the history window needs the main form");
    // The frame pictures are in the world's view archive.
    return HistoryWindowFactory(chat, frm->World().View(), clock, [&](TfrmHistory& h) {
      windows.history = &h;
      h.OnBringToFront = [&forms, &h] { forms.Registry().Raise(&h, false); };
    })();
  });
  InstallBottomFactory(forms, loop, chat, windows);
  InstallAttribFactory(forms, loop, windows);
}

// The chat's codes and frame work, and the world's with the server name for the chat.
void WireSubsystems(TMainForm& main, TGameWindows& windows, TMessageRouter& router, TChatManager& chat,
                    const TShellChatHooks& chatHooks, TShellBottom& bottom, TShellInput& input) {
  WireChat(main, chat, router, chatHooks);
  if (!windows.main) return;
  RegisterSoundHandlers(
      router, windows.main->Music(),
      {SafeDataFileName, [](int level, std::string_view line) { ClientLog().Write(level, line); }});
  // Whispers name players on our own server without the server part.
  WireWorld(
      main, *windows.main, router,
      [&windows, &chat, &bottom, &input] {
        if (windows.logon) chat.SetServerName(windows.logon->CurrentServer());
        bottom.Entered();
        input.Entered();
        AttribMapEntered(windows);
      },
      AttribGroundItemHooks(windows));
}

int RunForms(const TStartup& startup, TExceptionNotices& notices) {
  const TCommandLine switches = TCommandLine::Parse(startup.args);
  TClientPower power;
  plat::EventLoop loop;
  const std::unique_ptr<plat::Window> window = MakeWindow(startup);
  // What the forms and the objects they make report through: the game's box, once the main
  // window is up (the system's box before and after).
  TGameBox gameBox;
  const TTextNoticeSink textNotices = GameTextNotices(gameBox);
  const TImageLibServices imageLibs = GameImageLibServices(gameBox);
  // The chat outlives the forms: the history window detaches from it when it goes.
  TChatManager chat;
  TShellChatHooks chatHooks;
  TClientForms forms;
  TGameWindows windows;
  InstallShellWindows(startup, loop, *window, textNotices, chat, forms, windows);
  {
    TMainForm main(*window, loop, forms, windows, switches.windowed);
    // What the main form's codes set, and the windows' ways in: both outlive the router.
    TMainState mainState;
    TWindowEntries windowEntries;
    TMessageRouter router;
    const TMainDispatcher dispatcher(router);
    TShellLoginHost loginHost(main, forms, windows, dispatcher, loop);
    loginHost.SetBirthplaceBig5(switches.birthplaceBig5);
    TShellServices services{loop, main, loginHost, windows, chat, chatHooks, textNotices, imageLibs};
    if (startup.setUpGameForms) startup.setUpGameForms(forms, services);
    if (startup.setUpForms) startup.setUpForms(forms);
    // Errors and the game's messages are shown in the game's own box from now on.
    gameBox = main.Box();
    notices.SetGameBox([&gameBox](const std::u16string& caption, const std::u16string& text) {
      return gameBox.Show(text, caption, MB_OK | MB_ICONERROR) != -1;
    });
    struct Unhook {
      TExceptionNotices& n;
      TGameBox& box;
      ~Unhook() {
        box = TGameBox();
        n.SetGameBox(nullptr);
      }
    } unhook{notices, gameBox};
    // The forms go in reverse order of creation while the main form's window side still
    // exists, also when creating them failed half-way.
    struct DestroyForms {
      TClientForms& f;
      TGameWindows& w;
      TMainForm& m;
      ~DestroyForms() {
        UnwireChat(m);
        UnwireWorld(m);
        f.DestroyAll();
        w = {};
      }
    } destroyForms{forms, windows, main};
    forms.CreateAll();
    // Every subsystem enters the server codes whose state it owns.
    RegisterShellHandlers(router, main, windows.main ? &windows.main->CharList() : nullptr, &windows);
    WireMainCodes(router, main, windows, mainState, windowEntries);
    // A nearby line also shows as the speaker's bubble.
    chatHooks.SayOverCharacter = [&windows](std::uint32_t id, const std::string& line) {
      if (windows.main) SayOverCharacter(windows.main->CharList(), id, line);
    };
    // Unwired before the forms go.
    const std::unique_ptr<plat::Clipboard> clipboard = plat::MakeSystemClipboard();
    TShellBottom bottom(main, forms, windows, router, chatHooks, *clipboard,
                        UseGameRenderingFromArgs(startup.args));
    // The position label shows the player's own cell once its character is on the map.
    bottom.OwnCell = [&windows]() -> std::optional<std::pair<int, int>> {
      if (!windows.main || !windows.main->CharList().State.PlayerId) return std::nullopt;
      const auto& state = windows.main->CharList().State;
      return std::pair<int, int>{state.PlayerCellX, state.PlayerCellY};
    };
    // The one drag carrier between the windows and the world.
    TShellDrag drag(main);
    // Walking, clicks and drops on the world view; unwired before the forms go.
    TShellInput input(main, forms, windows, chat, drag, mainState);
    // The chat line takes the keyboard back after clicks on the world and on activation.
    input.MouseReleased = [&bottom] { bottom.RequestChatFocus(); };
    WireSubsystems(main, windows, router, chat, chatHooks, bottom, input);
    // The character window extends the world's frame step, so it is wired after it.
    TShellAttrib attrib(main, windows, router, drag);
    // The sound focus rule follows the window's focus and minimised state (read each time:
    // the main form goes before the window side does).
    main.OnActiveChanged = [&windows, &bottom](bool active) {
      if (windows.main) windows.main->ApplySoundFocus(active);
      if (active) bottom.RequestChatFocus();
    };
    if (startup.setUpMainForm) startup.setUpMainForm(main);
    main.Show();
    while (!loop.QuitRequested()) {
      // An error inside one event is shown and the loop goes on.
      try {
        loop.RunOnce(1000);
      } catch (const std::exception& e) {
        notices.Handle(e, true);
      }
    }
  }
  return 0;
}

}  // namespace

int RunClient(const TStartup& startup) {
  try {
    InitialiseUnits();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Application Error: %s\n", e.what());
    return 1;
  }
  TExceptionNotices notices;
  if (plat::DebuggerAttached()) return 0;
  if (startup.checkDataFiles && !startup.checkDataFiles()) {
    ShowTextNotice(startup.textNotices, kDataFilesBroken, 950);
    return 0;
  }
  try {
    return RunForms(startup, notices);
  } catch (const EAbort&) {
    return 0;
  } catch (const std::exception& e) {
    // An exception that escapes the message loop: "Application Error", exit code 1.
    std::fprintf(stderr, "Application Error: %s\n", e.what());
    const std::u16string text = plat::CodePage::DecodeLenient(e.what(), plat::CodePage::kBig5);
    plat::ShowSystemMessage("Application Error", plat::CodePage::Utf16ToUtf8(text).value_or(e.what()),
                            plat::MessageBoxIcon::Error);
    return 1;
  }
}

}  // namespace client
