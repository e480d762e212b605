// The running client's whole message table (shell, world, actors, chat, sound, the main
// form's codes and the windows' ways in) over a main form on a null window, fed arbitrary
// messages: the input is a run of (u16 length, message) pairs, with a frame after every few.
// The map is entered once; a run may enter it again with its own bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/base/ClientForms.h"
#include "client/net/uMessageRouter.h"
#include "client/net/uServerMessages.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/MainState.h"
#include "client/shell/ShellChat.h"
#include "client/shell/ShellWorld.h"
#include "client/sound/SoundHandlers.h"
#include "client/sound/WaveLoad.h"
#include "client/windows/ChatManager.h"
#include "client/windows/WindowEntries.h"
#include "client/world/SafeFileName.h"
#include "platform/Audio.h"
#include "platform/ByteIo.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Window.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Put(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes EffectLibrary() {
  plat::PcmFormat f;
  f.channels = 1, f.samplesPerSec = 22050, f.bitsPerSample = 16, f.blockAlign = 2;
  const Bytes wave = client::BuildPcmWave(f, Bytes(16, 1));
  Bytes out;
  plat::ByteWriter w(out);
  w.Bytes("NVW0", 4), w.I32(1), w.FixedText("hit.wav", 33), w.I32(static_cast<std::int32_t>(wave.size()));
  w.I32(0), w.Bytes(wave.data(), wave.size());
  return out;
}

struct TClient {
  TClient() {
    root = fs::temp_directory_path() / ("fuzz_main_dispatch_" + std::to_string(::getpid()));
    Put(root / "Grass.til", world_test::TileLibrary({world_test::FlatTile(1, 0x0123)}));
    Put(root / "Grass.map", world_test::MapFile(40, 40, [](int, int) { return client::TMapCell{1}; }));
    Put(root / "wav" / "effect.nvw", EffectLibrary());
    forms.SetFactory("TFrmM", [this] {
      client::TFrmMSound sound;
      sound.loop = &loop;
      sound.device = std::make_unique<plat::NullAudioDevice>();
      auto frm = std::make_unique<client::TFrmM>(root.string(), std::move(sound));
      windows.main = frm.get();
      return frm;
    });
    main = std::make_unique<client::TMainForm>(window, loop, forms, windows, true);
    forms.CreateAll();
    main->Show();
    loop.RunOnce(0);
    main->SetSendGate([](std::span<const std::uint8_t>) { return true; });
    client::TFrmM& frm = *windows.main;
    client::RegisterShellHandlers(router, *main, &frm.CharList());
    client::WireWorld(*main, frm, router);
    client::WireChat(*main, chat, router, chatHooks);
    client::RegisterSoundHandlers(router, frm.Music(), {client::SafeDataFileName, {}});
    client::WireMainCodes(router, *main, windows, state, entries);
    for (const auto& row : client::WindowCodeTable())
      for (const auto& t : row.Targets)
        entries.*t.Entry = [](std::span<const std::uint8_t> m) { return m.size() > 1; };
    entries.HideExchange = entries.HideQuantity = entries.HideDepository = [] {};
    entries.SearchWindow = [](std::uint32_t, const std::string&) {};
    router.Dispatch(client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "", "Grass.til", ""}.Build());
  }
  void Frame() {
    clock.Advance(30);
    loop.RunOnce(0);
  }

  fs::path root;
  plat::ManualClock clock{1000};
  plat::EventLoop loop{&clock};
  plat::NullWindow window;
  client::TClientForms forms;
  client::TGameWindows windows;
  client::TChatManager chat;
  client::TShellChatHooks chatHooks;
  client::TMainState state;
  client::TWindowEntries entries;
  std::unique_ptr<client::TMainForm> main;
  client::TMessageRouter router;
};

TClient* Client() {
  // Made once and kept for the process (the main form owns the current folder); its folder
  // goes at exit.
  static TClient* client = [] {
    auto* c = new TClient;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Client()->root, ignored);
    });
    return c;
  }();
  return client;
}

}  // namespace

// Fontconfig keeps its process-wide caches until exit; the first text drawn makes them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TClient* client = Client();
  std::size_t at = 0;
  for (int n = 1; at + 2 <= size; ++n) {
    const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    client->router.Dispatch(std::span(data + at + 2, length));
    at += 2 + length;
    if (n % 8 == 0) client->Frame();
  }
  return 0;
}
