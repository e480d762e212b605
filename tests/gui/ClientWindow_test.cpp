// The client in a real window on the display (Xvfb in the test run), against an in-process
// devserver: after the intro the window must show the login screen. It runs as the demo
// executable, whose screenshot switch saves the window; the screenshot stays in the test's
// output folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "platform/EventLoop.h"
#include "platform/Png.h"
#include "platform/Process.h"
#include "platform/ProgramPath.h"
#include "platform/Window.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int RunTool(const std::string& exe, const std::vector<std::string>& args) {
  std::string error;
  auto p = plat::Process::Spawn(exe, args, "", &error);
  if (!p) {
    ADD_FAILURE() << exe << ": " << error;
    return -1;
  }
  return p->Wait(60s).value_or(-1);
}

struct Rgb {
  int r, g, b;
};

Rgb ShotPixel(const plat::Png::RgbaImage& shot, int x, int y) {
  const std::uint8_t* p = &shot.pixels[(static_cast<std::size_t>(y) * shot.width + x) * 4];
  return {p[0], p[1], p[2]};
}

Rgb PicturePixel(const client::TA2Image& pic, int x, int y) {
  const unsigned v = pic.Pixel(x, y);
  auto widen = [](unsigned c) { return static_cast<int>(c << 3 | c >> 2); };
  return {widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31)};
}

struct StartCase {
  const char* name;
  std::vector<std::string> args;
  int width, height;   // the window
  plat::Rect surface;  // where the 640x480 picture lands in it
};

// Runs the client with `args` until it saved its login screen; the screenshot's path, empty on failure.
fs::path RunClientForScreenshot(const StartCase& c) {
  const fs::path out = Env("EON_TEST_OUTPUT");
  const fs::path dir = out / (std::string("client-") + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);

  // The server the demo world names.
  tools::devserver::TDevStore store(":memory:", 1000);
  tools::devserver::TDevOptions options;
  options.name = "Aster";
  options.gateKeyPem = ReadFile(deploy_tools::GatePrivateKeyFile);
  options.gateLabel = deploy::GateSignatureLabel;
  EXPECT_FALSE(options.gateKeyPem.empty());
  plat::EventLoop loop;
  tools::devserver::TDevServer server(loop, store, options, [](const std::string&) {});
  if (!server.Start()) {
    ADD_FAILURE() << server.LastError();
    return {};
  }
  if (RunTool(Env("EON_BIN_DIR") + "/eon-assets",
              {"demo-world", dir.string(), "--port", std::to_string(server.Port()), "--servers", "1"}) != 0) {
    ADD_FAILURE() << "eon-assets demo-world failed";
    return {};
  }
  // The demo executable's screenshot switch saves what its window shows once the login screen is
  // up, then quits; it plays the generated folder as its game folder.
  const fs::path shotFile = out / (std::string("login-screen-") + c.name + ".png");
  fs::remove(shotFile);
  ::setenv("EON_CLIENT_SCREENSHOT", shotFile.c_str(), 1);
  ::setenv("EON_CLIENT_SCREENSHOT_EXIT", "1", 1);
  ::setenv("SDL_VIDEODRIVER", Env("WAYLAND_DISPLAY").empty() ? "x11" : "wayland", 1);
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the display libraries keep caches until exit
  std::string error;
  std::vector<std::string> args{"--game-folder", dir.string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  auto client = plat::Process::Spawn(Env("EON_BIN_DIR") + "/eon-client-demo", args, dir.string(), &error);
  if (!client) {
    ADD_FAILURE() << error;
    return {};
  }
  std::optional<int> exitCode;
  const auto deadline = std::chrono::steady_clock::now() + 40s;
  while (!(exitCode = client->Wait(0ms)) && std::chrono::steady_clock::now() < deadline) loop.RunOnce(20);
  if (!exitCode) {
    ::kill(client->Pid(), SIGKILL);
    client->Wait(5s);
    ADD_FAILURE() << "the client did not end";
    return {};
  }
  EXPECT_EQ(*exitCode, 0);
  EXPECT_FALSE(server.Connections().empty()) << "the login form never connected";
  // The login picture is read from this client folder afterwards.
  plat::SetCurrentFolder(dir.string());
  return fs::exists(shotFile) ? shotFile : fs::path();
}

TEST(ClientWindowGuiTest, TheLoginScreenFollowsTheIntroWindowedAndFullScreen) {
  if (Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty()) GTEST_SKIP() << "no display";
  ASSERT_FALSE(Env("EON_TEST_OUTPUT").empty());
  const std::string cwd = plat::CurrentFolder();
  // The test display is 1280x1024: windowed, 1024x768 inside the drawn caption (43 rows) and
  // the 1-pixel frame; full screen, letterboxed top and bottom.
  const StartCase cases[] = {
      {"windowed", {"-windowed"}, 1026, 812, {1, 43, 1024, 768}},
      {"fullscreen", {}, 1280, 1024, {0, 32, 1280, 960}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shotFile = RunClientForScreenshot(c);
    ASSERT_FALSE(shotFile.empty()) << "no screenshot";
    const plat::Png::RgbaImage shot = plat::Png::ReadRgba(shotFile.string());
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);

    client::TA2Image login;
    login.LoadFromBmpFile("bmps:login.bmp");
    plat::SetCurrentFolder(cwd);
    const double sx = c.surface.w / 640.0, sy = c.surface.h / 480.0;
    auto at = [&](int x, int y) {
      return ShotPixel(shot, c.surface.x + static_cast<int>(x * sx + sx / 2),
                       c.surface.y + static_cast<int>(y * sy + sy / 2));
    };
    // The login picture compared at the centres of a grid of blocks (the scaling filters, so
    // colours are compared loosely).
    int dark = 0, matching = 0, samples = 0;
    for (int by = 0; by < 24; ++by)
      for (int bx = 0; bx < 32; ++bx) {
        const int x = bx * 20 + 10, y = by * 20 + 10;
        const Rgb want = PicturePixel(login, x, y), got = at(x, y);
        ++samples;
        dark += got.r + got.g + got.b < 24;
        matching +=
            std::abs(got.r - want.r) < 48 && std::abs(got.g - want.g) < 48 && std::abs(got.b - want.b) < 48;
      }
    EXPECT_LT(dark, samples / 2) << "the window is black";
    EXPECT_GT(matching, samples * 7 / 10) << "the login picture is not what the window shows";

    // The login button (surface 53,362 60x23) carries its caption in white over the frame the
    // picture gives it.
    int light = 0;
    const int x0 = c.surface.x + static_cast<int>((53 + 6) * sx),
              x1 = c.surface.x + static_cast<int>((53 + 54) * sx);
    const int y0 = c.surface.y + static_cast<int>((362 + 4) * sy),
              y1 = c.surface.y + static_cast<int>((362 + 19) * sy);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb got = ShotPixel(shot, x, y);
        light += got.r > 200 && got.g > 200 && got.b > 200;
      }
    EXPECT_GT(light, 20) << "the login button has no caption";

    if (c.surface.x == 1) {
      // Windowed: a 1-pixel black frame, the picture right inside it, the white caption band
      // above it reaching exactly to the picture's first row.
      const auto black = [&](int x, int y) {
        const Rgb p = ShotPixel(shot, x, y);
        return p.r + p.g + p.b == 0;
      };
      const auto white = [&](int x, int y) {
        const Rgb p = ShotPixel(shot, x, y);
        return p.r == 255 && p.g == 255 && p.b == 255;
      };
      const int midY = c.surface.y + c.surface.h / 2, right = c.width - 1, bottom = c.height - 1;
      EXPECT_TRUE(black(0, midY) && black(right, midY) && black(c.width / 2, bottom)) << "no frame";
      EXPECT_FALSE(black(1, midY) || black(right - 1, midY)) << "the frame is wider than a pixel";
      EXPECT_TRUE(white(c.width - 10, 1) && white(c.width - 10, c.surface.y - 1)) << "no caption band";
      EXPECT_FALSE(white(c.width - 10, c.surface.y)) << "the caption band covers the picture";
    }
  }
}

}  // namespace
