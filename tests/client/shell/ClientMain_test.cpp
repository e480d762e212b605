/*
 * Drives client::RunClient from start to return in a temporary program folder, with the hooks of a
 * TStartup supplying the window, the forms and the notices. Three endings are covered: a quit
 * request gives 0, a failed data file check also gives 0 but before forms are set up, and an
 * exception out of a form factory gives 1 with its text on stderr. What ClientIni.ini holds
 * afterwards, or that it is absent, shows how far a run got.
 */
#include "client/shell/ClientMain.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "client/base/ClientForms.h"
#include "client/shell/FMain.h"
#include "client/shell/MainForm.h"
#include "client/text/TextNotice.h"
#include "platform/ProgramPath.h"
#include "platform/Window.h"
#include "tests/support/TempDir.h"

namespace {

// RunClient changes the current folder; each test puts it back.
class RunClientTest : public ::testing::Test {
 protected:
  void SetUp() override { cwd_ = plat::CurrentFolder(); }
  void TearDown() override { plat::SetCurrentFolder(cwd_); }
  // A window without a display; the window it made is kept for the checks.
  static void UseNullWindow(client::TStartup& s, plat::NullWindow** made) {
    // The raw pointer is taken before ownership passes to the caller, so it is good only while the
    // run keeps the window. A test that doesn't need the window passes null.
    s.makeWindow = [made](const plat::WindowOptions& o) {
      auto w = std::make_unique<plat::NullWindow>(o);
      if (made) *made = w.get();
      return w;
    };
  }
  std::string cwd_;
};

TEST_F(RunClientTest, RunsTheSkeletonAndWritesTheConfigurationBack) {
  eontest::TempDir dir;
  client::TStartup s;
  s.args = {"-windowed"};
  s.programFolder = dir.Path().string();
  std::vector<std::string> created;
  s.setUpForms = [&](client::TClientForms& forms) {
    forms.SetFactory("TFrmIntro", [&] {
      created.push_back(plat::CurrentFolder());
      return std::make_unique<client::TFormShell>("TFrmIntro");
    });
  };
  plat::NullWindow* window = nullptr;
  UseNullWindow(s, &window);
  int frames = 0;
  s.setUpMainForm = [&](client::TMainForm& main) {
    // Quit once a few frames were presented, as the exit button would.
    main.Steps().upkeep = [&] {
      // The request comes in the third upkeep; the count still being 3 after the run shows that no
      // later frame reached this step.
      if (++frames == 3) main.Quit().Request();
    };
    // Fails if the main form reports its activity before makeWindow has run.
    main.OnActiveChanged = [&](bool) { EXPECT_NE(window, nullptr); };
  };
  EXPECT_EQ(client::RunClient(s), 0);
  EXPECT_EQ(frames, 3);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0], dir.Path().string());  // the main form moved into the program folder first
  // The folder started empty, so these are the default values. The whole text is compared, which
  // also fixes the section order and the CRLF line ends.
  EXPECT_EQ(dir.Read("ClientIni.ini"),
            "[FONT]\r\nFontName=Arial\r\n\r\n[SOUND]\r\nBASEVOLUME=-2000\r\nEFFECTVOLUME=-2000\r\n");
}

TEST_F(RunClientTest, BrokenDataFilesEndBeforeAnyForm) {
  eontest::TempDir dir;
  client::TStartup s;
  s.programFolder = dir.Path().string();
  s.checkDataFiles = [] { return false; };
  bool formsSetUp = false;
  s.setUpForms = [&](client::TClientForms&) { formsSetUp = true; };
  std::vector<std::string> notices;
  s.textNotices = [&](const client::TTextNotice& n) { notices.push_back(n.text); };
  EXPECT_EQ(client::RunClient(s), 0);
  EXPECT_FALSE(formsSetUp);
  EXPECT_FALSE(std::filesystem::exists(dir.File("ClientIni.ini")));
  // "請檢查用戶端檔案完整性。"
  EXPECT_EQ(notices, std::vector<std::string>{"\xBD\xD0\xC0\xCB\xAC\x64\xA5\xCE\xA4\xE1\xBA\xDD\xC0\xC9\xAE"
                                              "\xD7\xA7\xB9\xBE\xE3\xA9\xCA\xA1\x43"});
}

TEST_F(RunClientTest, AnErrorEscapingStartUpIsAnApplicationError) {
  eontest::TempDir dir;
  client::TStartup s;
  s.programFolder = dir.Path().string();
  s.setUpForms = [](client::TClientForms& forms) {
    forms.SetFactory("TFrmIntro", [] { return std::make_unique<client::TFormShell>("TFrmIntro"); });
    // The return type is spelled out because a body that only throws would be deduced as void, and
    // a factory has to yield a form.
    forms.SetFactory("TFrmBottom", []() -> std::unique_ptr<client::TFormShell> {
      throw std::runtime_error("Not a valid Image Library File");
    });
  };
  UseNullWindow(s, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(client::RunClient(s), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Application Error: Not a valid Image Library File"),
            std::string::npos);
  // The forms made before the failure were destroyed, the main form writing its keys back.
  EXPECT_NE(dir.Read("ClientIni.ini").find("FontName=Arial"), std::string::npos);
}

}  // namespace
