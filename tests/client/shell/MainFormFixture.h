// A main form over a null window in a fresh client folder, for tests of what the shell wires
// onto it: the fixture writes the folder's files, StartMainForm creates the forms (TFrmM first)
// and shows the main form, StopMainForm takes them down and restores the current folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/base/ClientForms.h"
#include "client/net/uMessageRouter.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/ProgramPath.h"
#include "platform/Window.h"
#include "tests/client/world/WorldFixtures.h"
#include "tests/support/TempDir.h"

namespace shell_test {

class MainFormFixture : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir_.File(name)).parent_path());
    std::ofstream(dir_.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A grass map of 80 x 80 cells with its tile, object and roof libraries, as "Grass.*".
  void WriteGrassWorld() {
    using namespace world_test;
    Write("Grass.til", TileLibrary({FlatTile(1, 0x0123)}));
    Write("Grass.obj", ObjectLibrary({FlatObject(1, 4, 4, 0x0200)}));
    Write("Grassrof.obj", ObjectLibrary({FlatObject(1, 4, 4, 0x0300)}));
    Write("Grass.map", MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
  }
  // Factories other than TFrmM's are set before this.
  void StartMainForm() {
    cwd_ = plat::CurrentFolder();
    window_.SetDisplay({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    forms_.SetFactory("TFrmM", [this] {
      auto frm = std::make_unique<client::TFrmM>(dir_.Path().string());
      windows_.main = frm.get();
      return frm;
    });
    main_ = std::make_unique<client::TMainForm>(window_, loop_, forms_, windows_, true);
    forms_.CreateAll();
    main_->Show();
    loop_.RunOnce(0);
  }
  void StopMainForm() {
    forms_.DestroyAll();
    main_.reset();
    plat::SetCurrentFolder(cwd_);
  }

  std::string cwd_;
  eontest::TempDir dir_;
  plat::ManualClock clock_{1000};
  plat::EventLoop loop_{&clock_};
  plat::NullWindow window_;
  client::TClientForms forms_;
  client::TGameWindows windows_;
  std::unique_ptr<client::TMainForm> main_;
  client::TMessageRouter router_;
};

}  // namespace shell_test
