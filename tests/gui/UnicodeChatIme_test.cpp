// Chinese typed through a real input method into the chat field in a real window: a private
// session bus, IBus with its pinyin engine, and key presses sent to the display with XTest.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/ui/A2Edit.h"
#include "client/ui/UnicodeChatField.h"
#include "platform/Clipboard.h"
#include "platform/Process.h"
#include "platform/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

template <class F>
bool WaitFor(F&& done, std::chrono::milliseconds budget) {
  const auto end = Clock::now() + budget;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

struct Child {
  std::optional<plat::Process> p;
  ~Child() { Stop(); }
  void Stop() {
    if (!p) return;
    kill(p->Pid(), SIGTERM);
    if (!p->Wait(3000ms)) {
      kill(p->Pid(), SIGKILL);
      p->Wait(3000ms);
    }
    p.reset();
  }
};

class ImeSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The GL driver SDL loads is unloaded again before the leak check, which then takes its
    // still-held caches for leaks; kept loaded they stay reachable.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    for (const char* exe :
         {"/usr/bin/dbus-daemon", "/usr/bin/ibus-daemon", "/usr/bin/ibus", "/usr/bin/xdotool",
          "/usr/libexec/ibus-engine-libpinyin", "/usr/libexec/ibus-memconf"})
      if (!fs::exists(exe)) GTEST_SKIP() << exe << " is not installed";
    dir_ = fs::temp_directory_path() / ("eon-ime-" + std::to_string(plat::CurrentProcessId()));
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "cache");
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("SDL_IM_MODULE", "ibus", 1);
    // The test runs set the dummy driver; the input method needs the display's own window.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string bus = (dir_ / "bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    dbus_.p = plat::Process::Spawn(
        "/usr/bin/dbus-daemon", {"--session", "--address=unix:path=" + bus, "--nofork", "--nopidfile"}, "");
    ASSERT_TRUE(dbus_.p);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(bus); }, 10s));
    ibus_.p = plat::Process::Spawn(
        "/usr/bin/ibus-daemon",
        {"--panel=disable", "--emoji-extension=disable", "--config=/usr/libexec/ibus-memconf"}, "");
    ASSERT_TRUE(ibus_.p);
    // The pinyin engine becomes the global one once the daemon and its config are up.
    ASSERT_TRUE(WaitFor(
        [&] {
          Output("ibus engine libpinyin 2>/dev/null");
          return Output("ibus engine 2>/dev/null").rfind("libpinyin", 0) == 0;
        },
        30s))
        << "the pinyin engine did not start";
  }
  void TearDown() override {
    ibus_.Stop();
    dbus_.Stop();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  Child dbus_, ibus_;
};

TEST_F(ImeSession, PinyinTypesChineseIntoTheField) {
  plat::WindowOptions o;
  o.caption = "eon-ime-field";
  auto window = plat::Window::Create(o);
  plat::MemoryClipboard clipboard;
  client::TA2Form form;
  auto* edit = form.Add<client::TA2Edit>();
  edit->SetBounds(156, 93, 285, 15);
  form.Loaded();
  client::TUnicodeChatField field(*window, clipboard);
  field.Attach(*edit, {});
  field.ShowAndFocus();
  ASSERT_TRUE(window->TextInputActive());

  std::vector<std::uint16_t> black(640 * 480, 0);
  bool composed = false;
  auto pump = [&] {
    window->Present(black.data(), 640, 480, 640);
    for (const plat::Event& e : window->PollEvents()) {
      if (e.type == plat::EventType::TextEditing && !e.text.empty()) composed = true;
      field.HandleEvent(e, 0);
    }
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        pump();
        Output("xdotool search --name eon-ime-field windowfocus 2>/dev/null");
        pump();
        return window->HasFocus();
      },
      10s));
  field.ShowAndFocus();  // the window's focus change let go of the input
  Output("xdotool type --delay 60 nihao");
  ASSERT_TRUE(WaitFor(
      [&] {
        pump();
        return field.IsComposing();
      },
      10s))
      << "no composition came";
  Output("xdotool key space");
  ASSERT_TRUE(WaitFor(
      [&] {
        pump();
        return !field.GetText().empty() && !field.IsComposing();
      },
      10s));
  EXPECT_TRUE(composed);
  EXPECT_EQ(field.GetText(), u"你好");
}

}  // namespace
