// The demo as `make demo` runs it headless: the generated demo world, a devserver, and the
// whole client with the scripted player, which must reach the world and leave its screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "client/harness/LoginDemoScript.h"
#include "client/image/A2Img.h"
#include "client/login/FLogOn.h"
#include "client/shell/ClientMain.h"
#include "client/shell/ShellLoginScreens.h"
#include "platform/EventLoop.h"
#include "platform/Png.h"
#include "platform/Process.h"
#include "tests/support/DevServers.h"
#include "tests/support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A devserver on a thread of its own, as the demo's separate process would be.
class ServerThread {
 public:
  explicit ServerThread(const std::string& name) {
    store_.CreateAccount("demo", "demo-pass");
    auto o = eontest::DevGateOptions(name);
    o.announceCards = true;
    server_ = std::make_unique<tools::devserver::TDevServer>(loop_, store_, o, nullptr);
    started_ = server_->Start();
    thread_ = std::thread([this] { loop_.Run(); });
  }
  ~ServerThread() {
    loop_.Post([this] { loop_.Quit(); });
    thread_.join();
  }
  bool Started() const { return started_; }
  int Port() const { return server_->Port(); }

 private:
  plat::EventLoop loop_;
  tools::devserver::TDevStore store_{":memory:", 1000};
  std::unique_ptr<tools::devserver::TDevServer> server_;
  bool started_ = false;
  std::thread thread_;
};

TEST(DemoFlow, ScriptedPlayerReachesTheWorld) {
  const char* bin = std::getenv("EON_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const eontest::TempDir temp;
  const fs::path folder = temp.Path();
  const fs::path screens = eontest::OutputDir() / "demo";
  fs::remove_all(screens);

  ServerThread server("Aster");
  ASSERT_TRUE(server.Started());
  auto world = plat::Process::Spawn(
      (fs::path(bin) / "eon-assets").string(),
      {"demo-world", folder.string(), "--port", std::to_string(server.Port()), "--servers", "1"}, {});
  ASSERT_TRUE(world.has_value());
  ASSERT_EQ(world->Wait(std::chrono::seconds(60)), 0);
  // The keyboard's caps cover every point the login screen takes as a key.
  client::TA2ImageLib view;
  view.LoadFromFile((folder / "ect" / "view.nvz").string());
  const client::TA2Image* keyboard = view.Images(client::TFrmLogOn::kKeyboardPicture);
  ASSERT_NE(keyboard, nullptr);
  const std::uint16_t background = keyboard->Pixel(5, 28);
  int keyPixels = 0;
  for (int y = 0; y < keyboard->Height(); ++y)
    for (int x = 0; x < keyboard->Width(); ++x)
      if (!client::KeyboardKeyAt(x, y).empty()) {
        ++keyPixels;
        ASSERT_NE(keyboard->Pixel(x, y), background) << x << "," << y;
      }
  EXPECT_GT(keyPixels, 37 * 20 * 20);

  const fs::path before = fs::current_path();
  fs::current_path(folder);
  client::TStartup startup;
  startup.args = {"-windowed"};
  startup.programFolder = folder.string();
  startup.setUpGameForms = [&](client::TClientForms& forms, client::TShellServices& shell) {
    client::SetUpLoginScreens(forms, shell);
    client::TDemoScriptSettings script;
    script.folder = screens.string();
    script.account = "demo";
    script.password = "demo-pass";
    script.playWorld = false;
    EXPECT_TRUE(client::InstallLoginDemoScript(shell, script));
  };
  const int rc = client::RunClient(startup);
  fs::current_path(before);
  EXPECT_EQ(rc, 0);
  for (const char* name : {"01-login", "02-password", "03-selection", "04-character", "05-world"}) {
    const fs::path png = screens / (std::string(name) + ".png");
    ASSERT_TRUE(fs::exists(png)) << png;
    const auto img = plat::Png::ReadRgba(png.string());
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 480);
  }
  // The login screen is drawn from the generated picture, not left black.
  const auto login = plat::Png::ReadRgba((screens / "01-login.png").string());
  int lit = 0;
  for (std::size_t i = 0; i < login.pixels.size(); i += 4)
    lit += login.pixels[i] + login.pixels[i + 1] + login.pixels[i + 2] > 0;
  EXPECT_GT(lit, 640 * 480 / 2);
  // The world's play area shows the demo map's ground, water and objects, not a black or
  // single-coloured picture.
  const auto scene = plat::Png::ReadRgba((screens / "05-world.png").string());
  std::set<std::uint32_t> colours;
  int litWorld = 0;
  for (int y = 0; y < 363; ++y)
    for (int x = 0; x < 448; ++x) {
      const std::uint8_t* p = &scene.pixels[(static_cast<std::size_t>(y) * 640 + x) * 4];
      colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
      litWorld += p[0] + p[1] + p[2] > 0;
    }
  EXPECT_GT(colours.size(), 40u);
  EXPECT_GT(litWorld, 448 * 363 * 9 / 10);
}

// The demo executable as `make demo` runs it headless: a process of its own, started away from
// the game folder it is told to play, driven by the scripted player's settings.
TEST(DemoFlow, TheDemoExecutablePlaysTheGivenGameFolderToTheWorld) {
  const char* bin = std::getenv("EON_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const eontest::TempDir temp;
  const fs::path folder = temp.Path();
  const fs::path game = folder / "dist", screens = folder / "screens", elsewhere = folder / "elsewhere";
  for (const fs::path& p : {game, screens, elsewhere}) fs::create_directories(p);
  ServerThread server("Aster");
  ASSERT_TRUE(server.Started());
  auto world = plat::Process::Spawn(
      (fs::path(bin) / "eon-assets").string(),
      {"demo-world", game.string(), "--port", std::to_string(server.Port()), "--servers", "1"}, {});
  ASSERT_TRUE(world.has_value());
  ASSERT_EQ(world->Wait(std::chrono::seconds(60)), 0);
  std::ofstream(folder / "password") << "demo-pass\n";

  ::setenv("EON_DEMO_SCRIPT", screens.c_str(), 1);
  ::setenv("EON_DEMO_ACCOUNT", "demo", 1);
  ::setenv("EON_DEMO_PASSWORD_FILE", (folder / "password").c_str(), 1);
  ::setenv("EON_DEMO_WORLD", "0", 1);
  std::string error;
  auto demo = plat::Process::Spawn((fs::path(bin) / "eon-client-demo").string(),
                                   {"--game-folder", game.string(), "-windowed"}, elsewhere.string(), &error);
  for (const char* name : {"EON_DEMO_SCRIPT", "EON_DEMO_ACCOUNT", "EON_DEMO_PASSWORD_FILE", "EON_DEMO_WORLD"})
    ::unsetenv(name);
  ASSERT_TRUE(demo.has_value()) << error;
  EXPECT_EQ(demo->Wait(std::chrono::seconds(90)), 0);
  EXPECT_TRUE(fs::exists(screens / "05-world.png"));
  // The client's files were written in the game folder, not where it was started.
  EXPECT_TRUE(fs::exists(game / "ClientIni.ini"));
  EXPECT_FALSE(fs::exists(elsewhere / "ClientIni.ini"));
}

// The shipped client carries no harness: neither the scripted player's nor the screenshot
// switch's settings are in it, while the demo executable has both.
TEST(DemoFlow, TheHarnessIsOnlyInTheDemoExecutable) {
  const char* dist = std::getenv("EON_DIST_DIR");
  const char* bin = std::getenv("EON_BIN_DIR");
  ASSERT_NE(dist, nullptr);
  ASSERT_NE(bin, nullptr);
  const std::string shipped = ReadFile((fs::path(dist) / "Client.exe").string());
  const std::string demo = ReadFile((fs::path(bin) / "eon-client-demo").string());
  ASSERT_FALSE(shipped.empty());
  ASSERT_FALSE(demo.empty());
  for (const char* name : {"EON_DEMO_SCRIPT", "EON_DEMO_ACCOUNT", "EON_CLIENT_SCREENSHOT", "--game-folder"}) {
    EXPECT_EQ(shipped.find(name), std::string::npos) << name;
    EXPECT_NE(demo.find(name), std::string::npos) << name;
  }
}

}  // namespace
