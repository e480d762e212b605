// File names chosen by the server (music, sounds, the map entry's map and libraries) stay bare
// names inside the client folder: a name with a folder, "..", an absolute path, a drive colon
// or a device name opens nothing. The kernel's open notices of the folders in question show
// what was opened; sentinel files wait where an unchecked name would lead.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "client/net/uServerMessages.h"
#include "tests/client/shell/DispatchFixture.h"
#include "tests/client/sound/SoundFixtures.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Names of files opened in the watched folders since the last call.
class OpenWatch {
 public:
  OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool Add(const std::string& folder) {
    return fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0;
  }
  std::set<std::string> Opened() {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0) names.insert(e->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

class MainDispatchNamesTest : public shell_test::DispatchFixture {
 protected:
  void SetUp() override {
    using namespace world_test;
    Write("Grass.til", TileLibrary({FlatTile(1, 0x0123)}));
    Write("Grass.map", MapFile(40, 40, [](int, int) { return client::TMapCell{1}; }));
    Write("wav/effect.nvw", sound_test::Library({{"hit.wav", sound_test::Wave(4)}}));
    Write("wav/town.wav", sound_test::Wave(4));
    // Where unchecked names would lead: beside the client folder, and device or drive names
    // that are plain files on this system.
    for (const char* f :
         {"../x.wav", "../x.map", "../x.obj", "../x.til", "../x.nvz", "con.map", "con.obj", "con.til",
          "con.nvz", "wav/con.wav", "wav/con.nvz", "C:\\x.map", "wav/C:\\x.wav", "wav/..\\x.wav"})
      Write(f, sound_test::Wave(4));
    Start();
  }
  std::string Outside(const char* name) const { return (root_.Path() / name).string(); }
};

TEST_F(MainDispatchNamesTest, NamesLeavingTheClientFolderOrNamingDevicesOpenNothing) {
  OpenWatch watch;
  ASSERT_TRUE(watch.Add(root_.Path().string()));
  ASSERT_TRUE(watch.Add(ClientFolder()));
  ASSERT_TRUE(watch.Add(ClientFolder() + "/wav"));

  // The watch sees what good names open (the effects sound while the game is the active window).
  Frm().ApplySoundFocus(true);
  ASSERT_TRUE(
      router_.Dispatch(client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "", "Grass.til", ""}.Build()));
  ASSERT_TRUE(router_.Dispatch(client::TSmMusic{"town.wav"}.Build()));
  ASSERT_TRUE(router_.Dispatch(client::TSmSound{"hit.wav", 20, 20}.Build()));
  const std::set<std::string> good = watch.Opened();
  EXPECT_TRUE(good.contains("Grass.map"));
  EXPECT_TRUE(good.contains("Grass.til"));
  // The music device opens its files itself; its log shows what it was given.
  EXPECT_NE(std::find(SoundLines().begin(), SoundLines().end(), "music play ./wav/town.wav"),
            SoundLines().end());
  EXPECT_TRUE(good.contains("effect.nvw"));
  EXPECT_TRUE(SoundLines().back().starts_with("play ")) << SoundLines().back();
  EXPECT_EQ(Frm().World().Map().FileName, "Grass.map");
  const std::size_t soundLines = SoundLines().size();
  const std::size_t tracks = Frm().Music().Records().size();

  const std::vector<std::string> bad{"../x.wav",  "..\\x.wav",  "/etc/passwd", Outside("x.wav"),
                                     "C:\\x.wav", "con.wav",    "CON.WAV",     "con.nvz",
                                     "con",       "wav/con.wav"};
  for (const std::string& name : bad) {
    router_.Dispatch(client::TSmMusic{name}.Build());
    // The sound's field holds 12 characters; the long ones are cut there and still refused.
    router_.Dispatch(client::TSmSound{name, 20, 20}.Build());
  }
  const std::vector<std::string> maps{"../x.map",  "..\\x.map", "/etc/passwd", Outside("x.map"),
                                      "C:\\x.map", "con.map",   "con.nvz",     "nul.map"};
  for (const std::string& name : maps)
    router_.Dispatch(client::TSmNewMap{name, "Hero", 7, 20, 20, "", "", ""}.Build());
  const std::vector<std::array<std::string, 3>> libraries{
      {"../x.obj", "../x.til", "../x.obj"},
      {"con.obj", "con.til", "con.obj"},
      {"C:\\x.obj", "/etc/passwd", "..\\x.obj"},
      {"con.nvz", "con.nvz", "con.nvz"},
  };
  for (const auto& [obj, til, roof] : libraries)
    router_.Dispatch(client::TSmNewMap{"../x.map", "Hero", 7, 20, 20, obj, til, roof}.Build());

  const std::set<std::string> opened = watch.Opened();
  for (const char* sentinel : {"x.wav", "x.map", "x.obj", "x.til", "x.nvz", "con.map", "con.obj", "con.til",
                               "con.nvz", "con.wav", "C:\\x.map", "C:\\x.wav", "..\\x.wav"})
    EXPECT_FALSE(opened.contains(sentinel)) << sentinel;
  // Nothing played, nothing loaded, the map is the one it was.
  EXPECT_EQ(SoundLines().size(), soundLines);
  EXPECT_EQ(Frm().Music().Records().size(), tracks);
  EXPECT_EQ(Frm().World().Map().FileName, "Grass.map");
}

}  // namespace
