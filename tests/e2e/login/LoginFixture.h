// The login and selection screens against in-process devservers, on one loop with a
// hand-driven clock. Input arrives as the window's events would; frames are composed onto a
// back screen picture and written as PNG when a check on them fails.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/image/LoginBitmapPack.h"
#include "client/login/FLogOn.h"
#include "client/login/FSelChar.h"
#include "client/login/LoginHost.h"
#include "client/net/uMessages.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Png.h"
#include "tests/support/DevServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace logintest {

// Stands in for the game window. Calls that report something are stored in public fields, and
// calls that ask something are answered from fields a test sets beforehand. Nothing here reacts by
// itself, so a test can read the records after any step.
class RecordingHost : public client::TLoginHost {
 public:
  explicit RecordingHost(const plat::ManualClock& clock) : clock_(&clock) {}

  void ShowBox(const std::string& caption, const std::string& text) override {
    boxes.push_back({caption, text});
  }
  void AskOkCancel(const std::string& caption, const std::string& text,
                   std::function<void(bool)> answer) override {
    questions.push_back({caption, text});
    // The answer is given inside the call, before AskOkCancel returns, so a screen sees its
    // callback run while it is still in the asking code.
    answer(answerOk);
  }
  void CloseMainForm() override { ++closes; }
  void StopFrameTimer() override { frameStopped = true; }
  void RequestQuit() override { quit = true; }
  bool IntroVisible() const override { return intro; }
  bool BottomBarVisible() const override { return bottomBar; }
  bool LoginScreenPresented() const override { return presented; }
  void ShowCharacterWindow() override { characterWindow = true; }
  bool DataVersionOk() const override { return dataVersionOk; }
  void DispatchToGame(std::span<const std::uint8_t> payload) override {
    const auto m = client::MessageOfPayload(payload);
    // The message is copied out of the payload because the span is a view, while tests look at the
    // record much later.
    game.emplace_back(m.begin(), m.end());
  }
  void SetSendGate(std::function<bool(std::span<const std::uint8_t>)> gate) override {
    // An empty function is stored like any other, which is how a screen takes its gate back.
    sendGate = std::move(gate);
  }
  void PlayClick() override { ++clicks; }
  void OpenWebPage(const std::string& url) override { pages.push_back(url); }
  std::string RememberedServer(const std::string& def) const override {
    return remembered.empty() ? def : remembered;
  }
  void RememberServer(const std::string& name) override { remembered = name; }
  std::string FontName() const override { return fontName; }
  bool BirthplaceBig5() const override { return birthplaceBig5; }
  void SetCaption(const std::string& text) override { caption = text; }
  // One game tick is 10 ms of the hand-driven clock: the starting time of 1,000,000 ms gives tick
  // 100,000.
  std::uint32_t GameTick() const override { return static_cast<std::uint32_t>(clock_->NowMs() / 10); }
  std::uint32_t NowMs() const override { return static_cast<std::uint32_t>(clock_->NowMs()); }
  // Gives a repeatable value below n: randomValue 5 with n 20 gives 5, with n 3 gives 2. For n of
  // 1 or less the result is 0, which also keeps the remainder from dividing by zero.
  int Random(int n) override { return n > 1 ? randomValue % n : 0; }

  bool GameGot(std::uint8_t code) const {
    for (const auto& m : game)
      if (!m.empty() && m[0] == code) return true;
    return false;
  }

  std::vector<std::pair<std::string, std::string>> boxes, questions;
  std::vector<std::vector<std::uint8_t>> game;
  std::vector<std::string> pages;
  std::function<bool(std::span<const std::uint8_t>)> sendGate;
  std::string remembered, caption;
  // The defaults describe a login that may go ahead: the screen is presented, the data version is
  // accepted and questions are answered with OK. A test changes just the field it is about.
  bool answerOk = true, quit = false, intro = false, bottomBar = false, presented = true,
       characterWindow = false, dataVersionOk = true, frameStopped = false, birthplaceBig5 = false;
  std::string fontName = "Arial";  // [FONT] FontName, code page 950
  int closes = 0, clicks = 0, randomValue = 0;

 private:
  // A pointer and not a reference, so that the class stays assignable; a test clears all records
  // by assigning a fresh host over the old one.
  const plat::ManualClock* clock_;
};

// An uncompressed 8-bit bitmap of one colour with a frame of another.
inline std::vector<std::uint8_t> FramedBmp8(int w, int h, std::uint16_t fill, std::uint16_t frame) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter wr(out);
  // Repeats the top bits of a 5-bit channel in the low ones, so the full range is reached: 31
  // becomes 255 and 9 becomes 72 + 2 = 74.
  const auto widen = [](int c5) { return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2)); };
  // Pixels start after 14 + 40 + 1024 = 1078 bytes, the 1024 being 256 palette entries of 4 bytes.
  // A 72 by 120 card therefore makes a file of 1078 + 8640 = 9718 bytes.
  wr.U8('B'), wr.U8('M'), wr.U32(14 + 40 + 1024 + w * h), wr.U32(0), wr.U32(14 + 40 + 1024);
  wr.U32(40), wr.I32(w), wr.I32(h), wr.U16(1), wr.U16(8), wr.U32(0), wr.U32(w * h);
  wr.I32(0), wr.I32(0), wr.U32(256), wr.U32(0);
  for (int i = 0; i < 256; ++i) {
    // Palette entry 1 is the fill, entry 2 the frame and the others black. BMP stores the channels
    // as blue, green, red.
    const auto c = client::SplitRGB555(i == 1 ? fill : i == 2 ? frame : 0);
    wr.U8(widen(c.b)), wr.U8(widen(c.g)), wr.U8(widen(c.r)), wr.U8(0);
  }
  // A positive height means the bottom row comes first, hence the loop from h - 1 down.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) wr.U8((x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 2 : 1);
  return out;
}

// These fills differ from one another and from 0, so a single pixel tells which picture was
// painted there, or that none was.
inline constexpr std::uint16_t kLoginFill = client::MakeRGB555(2, 3, 9);
inline constexpr std::uint16_t kSelFill = client::MakeRGB555(3, 2, 6);
inline constexpr std::uint16_t kCardFill = client::MakeRGB555(5, 5, 8);
inline constexpr std::uint16_t kCardSelectedFill = client::MakeRGB555(14, 10, 4);

class LoginFixture : public ::testing::Test {
 protected:
  static constexpr char kAccount[] = "alice";
  static constexpr char kPassword[] = "secret1";

  // One client folder for the whole program: the bitmap pack is loaded once per process.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<eontest::TempDir>();
    std::filesystem::create_directories(folder_->Path() / "ect");
    // Must come before any file is written: bmps.dat, Line.nvz and page.ini are all opened by
    // relative names.
    std::filesystem::current_path(folder_->Path());
    const std::uint16_t gold = client::MakeRGB555(28, 22, 8);
    std::vector<client::TPackSource> pack = {
        {"login.bmp", FramedBmp8(640, 480, kLoginFill, gold)},
        {"selchar.bmp", FramedBmp8(640, 480, kSelFill, gold)},
        {"card-normal.bmp", FramedBmp8(72, 120, kCardFill, gold)},
        {"card-selected.bmp", FramedBmp8(72, 120, kCardSelectedFill, gold)},
        {"charman.bmp", FramedBmp8(100, 148, client::MakeRGB555(4, 10, 22), gold)},
        {"charwoman.bmp", FramedBmp8(100, 148, client::MakeRGB555(22, 6, 12), gold)},
        {"badge_one.bmp", FramedBmp8(104, 100, client::MakeRGB555(6, 10, 20), gold)},
    };
    const std::vector<std::uint8_t> nonce(12, 7);
    const auto file = client::EncodePackFile(pack, std::span<const std::uint8_t>(deploy::PackKey), nonce);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a screen can read it.
    std::ofstream("bmps.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  static void TearDownTestSuite() {
    // The process leaves the folder before it is removed; a current directory cannot be deleted on
    // Windows.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    folder_.reset();
  }

  // A new store for each test, holding just the one account, so characters created by one test are
  // not listed in the next.
  void SetUp() override {
    store_ = std::make_unique<tools::devserver::TDevStore>(":memory:", 1000);
    ASSERT_TRUE(store_->CreateAccount(kAccount, kPassword));
  }
  // Users go before what they use: the selection screen was built with a reference to the login
  // screen, and the screens may still be connected to the servers.
  void TearDown() override {
    selection_.reset();
    logon_.reset();
    servers_.clear();
  }

  tools::devserver::TDevOptions GateOptions(const std::string& name) {
    auto o = eontest::DevGateOptions(name);
    o.announceCards = true;
    return o;
  }
  // The returned reference stays valid when more servers are added, because the vector moves the
  // pointers and not the servers. It ends when servers_ is cleared. The order of the calls gives
  // the index that CountCode takes.
  tools::devserver::TDevServer& AddServer(tools::devserver::TDevOptions o) {
    servers_.push_back(eontest::StartDevServer(loop_, *store_, std::move(o)));
    return *servers_.back();
  }
  // Line.nvz with the given "Name=...\nHost=..." blocks, then both screens over it.
  void MakeScreens(const std::vector<std::string>& entries) {
    std::ofstream line("Line.nvz", std::ios::trunc);
    line << "[Servers]\nCount=" << entries.size() << "\n";
    for (std::size_t i = 0; i < entries.size(); ++i) line << "[Server" << i + 1 << "]\n" << entries[i];
    // Closed by hand because the login screen is constructed from this file on the next line.
    line.close();
    logon_ = std::make_unique<client::TFrmLogOn>(loop_, host_, "Line.nvz");
    selection_ = std::make_unique<client::TFrmSelChar>(loop_, host_, *logon_);
    // The screens refer to each other: selection gets the login screen in its constructor, and the
    // login screen learns of selection here.
    logon_->SetSelection(selection_.get());
  }
  // The block ends with a line break, so the next section header starts on its own line; extra
  // must end with one too. The entries share one AccountService, which the test with two servers
  // relies on.
  static std::string Entry(const std::string& name, int port, const std::string& extra = "") {
    return "Name=" + name + "\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nAccountService=one\n" +
           "BadgeImage=bmps:badge_one.bmp\n" + extra;
  }
  // The intro is over: the login screen is shown and connecting.
  void StartLogin() {
    logon_->SetVisible(true);
    logon_->Activated();
    logon_->FocusChanged(true);
  }

  // The clock moves in 10 ms steps, letting the loop (and loopback traffic) run in between.
  void RunFor(std::uint64_t ms) { stepper_.RunFor(ms); }
  bool RunUntil(const std::function<bool()>& done, std::uint64_t maxMs = 5000) {
    return stepper_.RunUntil(done, maxMs);
  }
  // The login screen enabled by the server.
  bool LoginReady() {
    // An enabled account field alone is not enough: it is also enabled after a failed connection.
    // Verified and the stopped watchdog rule that out.
    return RunUntil([&] {
      return logon_->Connection().Verified() && logon_->AccountField().Enabled() &&
             !logon_->Connection().WatchdogRunning();
    });
  }

  // The window's events, at surface pixels.
  static plat::Event Mouse(plat::EventType type, int x, int y, std::uint8_t mods = 0, int clicks = 1) {
    plat::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = plat::MouseButton::Left;
    e.clicks = clicks;
    e.mods = mods;
    return e;
  }
  static void Click(client::TFormShell& form, int x, int y, std::uint8_t mods = 0) {
    form.Input(Mouse(plat::EventType::MouseMove, x, y, mods));
    form.Input(Mouse(plat::EventType::MouseDown, x, y, mods));
    form.Input(Mouse(plat::EventType::MouseUp, x, y, mods));
  }
  // Sends key events without text, so it types no characters; Type does the reverse and sends text
  // without keys.
  static void Key(client::TFormShell& form, std::uint16_t vk, std::uint8_t mods = 0) {
    plat::Event e;
    e.type = plat::EventType::KeyDown;
    e.vk = vk;
    e.mods = mods;
    form.Input(e);
    e.type = plat::EventType::KeyUp;
    form.Input(e);
  }
  static void Type(client::TFormShell& form, const std::string& utf8) {
    plat::Event e;
    e.type = plat::EventType::TextInput;
    e.text = utf8;
    form.Input(e);
  }
  // Every code the server got on its last connection.
  std::vector<std::uint8_t> ServerCodes(std::size_t server = 0) const {
    const auto& c = servers_.at(server)->Connections();
    return c.empty() ? std::vector<std::uint8_t>() : c.back()->codes;
  }
  int CountCode(std::uint8_t code, std::size_t server = 0) const {
    int n = 0;
    for (std::uint8_t c : ServerCodes(server)) n += c == code;
    return n;
  }

  // The form composed onto a fresh back screen.
  client::TA2Image Frame(client::TFormShell& form) {
    client::TA2Image back(640, 480);
    back.Clear(0);
    form.Paint(back);
    return back;
  }
  // Writes the frame under the test output folder and returns its path.
  static std::string SavePng(const client::TA2Image& img, const std::string& name) {
    const auto path = (eontest::OutputDir() / (name + ".png")).string();
    plat::Png::WriteRgb555(path, img.Bits(), img.Width(), img.Height(), img.Width());
    return path;
  }

  static inline std::unique_ptr<eontest::TempDir> folder_;
  // Declaration order matters: the loop, the stepper and the host are built on the clock, and the
  // servers on the store. Members are destroyed in reverse order, so the screens go first.
  plat::ManualClock clock_{1'000'000};
  plat::EventLoop loop_{&clock_};
  eontest::LoopStepper stepper_{clock_, loop_};
  RecordingHost host_{clock_};
  std::unique_ptr<tools::devserver::TDevStore> store_;
  std::vector<std::unique_ptr<tools::devserver::TDevServer>> servers_;
  std::unique_ptr<client::TFrmLogOn> logon_;
  std::unique_ptr<client::TFrmSelChar> selection_;
};

}  // namespace logintest
