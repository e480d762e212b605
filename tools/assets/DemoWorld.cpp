// `demo-world DIR`: the data a client folder needs for the intro, login and selection screens,
// drawn by our own code: "bmps.dat", ".\ect\view.nvz" (picture 24 is the on-screen keyboard),
// the animation table "0.nvd", "Line.nvz" naming the local devservers, "nemlaunch.acs", the
// sounds "wav\effect.nvw" (the click) and "wav\logon.wav" (the login music), the map, the
// figures and the game windows' pictures.
#include <filesystem>
#include <ostream>

#include "client/image/LoginBitmapPack.h"
#include "client/text/strdb.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"
#include "platform/Crypto.h"
#include "tools/assets/DemoWorldArt.h"
#include "tools/assets/DemoWorldEffects.h"
#include "tools/assets/DemoWorldFigures.h"
#include "tools/assets/DemoWorldMap.h"
#include "tools/assets/DemoWorldSound.h"
#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/FigureWriters.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

// The display name holds code page 950 bytes. The badge is an entry name in the bitmap pack, and
// the server list refers to it by the same string.
struct TDemoServer {
  std::string name, display, badge;
  std::uint16_t colour;
};

struct TDemoOptions {
  std::string dir;
  std::string host = "127.0.0.1";
  int port = 7101;  // the first server; the others follow
  int servers = 2;
};

// Returns the first count servers. The count must lie between 1 and 3, which ParseOptions ensures;
// a larger one would run past the end of the list.
std::vector<TDemoServer> DemoServers(int count) {
  const std::vector<TDemoServer> all = {
      {"Aster", Utf8ToBig5("星城", 0), "badge_aster.bmp", client::MakeRGB555(6, 10, 20)},
      {"Brook", Utf8ToBig5("溪谷", 0), "badge_brook.bmp", client::MakeRGB555(4, 16, 10)},
      {"Cairn", Utf8ToBig5("石塚", 0), "badge_cairn.bmp", client::MakeRGB555(16, 8, 6)},
  };
  return {all.begin(), all.begin() + count};
}

// Accepts the text only if all of it is a number within lo to hi. For "80x" stoi gives 80 but used
// is 2 of 3 characters, so it is refused. Text without digits or a value too large for int makes
// stoi throw; the empty handler lets these cases reach the same error below.
int Number(const std::string& text, int lo, int hi, const char* what) {
  try {
    std::size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used == text.size() && v >= lo && v <= hi) return v;
  } catch (const std::exception&) {
  }
  throw ToolError(std::string(what) + " needs a number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
}

TDemoOptions ParseOptions(std::span<const std::string> args) {
  TDemoOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A flag in last place has no value, so it fails the flag branches, is no folder name because
    // of its "--", and ends in the usage error.
    const bool hasValue = i + 1 < args.size();
    if (a == "--host" && hasValue) {
      o.host = args[++i];
    } else if (a == "--port" && hasValue) {
      // The limit stays below 65535 because the other servers take the next ports: 65000 with
      // three servers reaches 65002.
      o.port = Number(args[++i], 1, 65000, "--port");
    } else if (a == "--servers" && hasValue) {
      o.servers = Number(args[++i], 1, 3, "--servers");
    } else if (o.dir.empty() && !a.starts_with("--")) {
      // Only the first plain argument becomes the folder; a second one finds dir already set and
      // gives the usage error.
      o.dir = a;
    } else {
      throw ToolError("usage: demo-world DIR [--host H] [--port N] [--servers 1-3]");
    }
  }
  if (o.dir.empty()) throw ToolError("usage: demo-world DIR [--host H] [--port N] [--servers 1-3]");
  return o;
}

// Writes the bytes as they are, so the text must already carry its CR LF and its code page.
void WriteText(const fs::path& file, const std::string& text) {
  WriteFileBytes(file.string(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Draws the screen pictures and one badge per server, then encodes them with the built-in pack
// key, the one that `bmps list` uses by default.
void WriteBitmapPack(const TDemoOptions& o, const std::vector<TDemoServer>& servers) {
  // The three button captions stay empty, since no picture drawn here reads them.
  TDemoTexts texts{"Eonmark", Utf8ToBig5("帳號", 0), Utf8ToBig5("密碼", 0), {}, {}, {}};
  std::vector<client::TPackSource> entries;
  const auto add = [&](const std::string& name, const client::TA2Image& picture) {
    entries.push_back({name, EncodeBmp8(picture)});
  };
  add("intro.bmp", DrawIntroPicture(texts));
  add("login.bmp", DrawLoginPicture(texts));
  add("selchar.bmp", DrawSelectionPicture());
  add("card-normal.bmp", DrawCardPicture(false));
  add("card-selected.bmp", DrawCardPicture(true));
  add("charman.bmp", DrawPortraitPicture(false));
  add("charwoman.bmp", DrawPortraitPicture(true));
  for (const auto& s : servers) add(s.badge, DrawBadgePicture(s.colour, s.display));
  const auto nonce = plat::Crypto::RandomBytes(12);
  WriteFileBytes((fs::path(o.dir) / "bmps.dat").string(),
                 client::EncodePackFile(entries, std::span<const std::uint8_t>(deploy::PackKey), nonce));
}

// The keyboard goes in last, so its picture number depends on how many pictures DrawViewPictures
// returns. Adding or removing one there moves the keyboard.
void WriteViewLibrary(const TDemoOptions& o) {
  std::vector<client::TA2Image> windows = DrawViewPictures();
  windows.push_back(DrawKeyboardPicture());
  std::vector<const client::TA2Image*> pictures;
  // The pointers are taken once windows is complete; another push_back could move the pictures and
  // leave the pointers dangling.
  for (const auto& p : windows) pictures.push_back(&p);
  fs::create_directories(fs::path(o.dir) / "ect");
  WriteFileBytes((fs::path(o.dir) / "ect" / "view.nvz").string(), EncodeNvz1(pictures));
}

// Record table lines: a length byte and the text in 255 bytes, every byte nibble-swapped.
std::vector<std::uint8_t> EncodeRecords(const std::vector<std::string>& lines) {
  std::vector<std::uint8_t> file;
  for (const auto& line : lines) {
    std::vector<std::uint8_t> rec(client::kSdbRecordSize, 0);
    // The length takes one byte and the copy below has no bound of its own, so a line must fit in
    // the record after that byte. The TURN line in WriteAnimationTable has 28 characters: its
    // length byte 0x1C is stored as 0xC1, and the unused rest stays zero.
    rec[0] = static_cast<std::uint8_t>(line.size());
    std::copy(line.begin(), line.end(), rec.begin() + 1);
    for (const std::uint8_t b : rec) file.push_back(client::SwapNibbles(b));
  }
  return file;
}

void WriteAnimationTable(const TDemoOptions& o) {
  // The client's data version check looks for action 51 in the first table.
  const std::vector<std::string> lines = {
      "Name,Action,Direction,Frame,FrameTime,AF,Apx,Apy,BF,Bpx,Bpy",
      "1,TURN,DR_4,1,20,0,0,0,0,0,0",
      "2,HIT10R,DR_4,2,10,0,0,0,1,0,0",
  };
  WriteFileBytes((fs::path(o.dir) / "0.nvd").string(), EncodeRecords(lines));
}

// Builds one section per server, numbered from 1 to match Count. The ports count up from the
// chosen one, so the defaults give 7101 and 7102.
void WriteServerList(const TDemoOptions& o, const std::vector<TDemoServer>& servers) {
  std::string ini = "[Servers]\r\nCount=" + std::to_string(servers.size()) + "\r\n";
  for (std::size_t i = 0; i < servers.size(); ++i) {
    const auto& s = servers[i];
    ini += "\r\n[Server" + std::to_string(i + 1) + "]\r\nName=" + s.name + "\r\nDisplayName=" + s.display +
           "\r\nHost=" + o.host + "\r\nPort=" + std::to_string(o.port + static_cast<int>(i)) +
           "\r\nRoute=gate\r\nAccountService=demo\r\nBadgeImage=bmps:" + s.badge + "\r\n";
  }
  WriteText(fs::path(o.dir) / "Line.nvz", ini);
}

// The replacement table: blocks of 200 nibble-swapped bytes, replacement before key.
void WriteReplacementTable(const TDemoOptions& o, const std::vector<TDemoServer>& servers) {
  // "test" is the server the client picks when it remembers none.
  const std::vector<std::pair<std::string, std::string>> entries = {{"test", servers.front().name}};
  // Same layout as RunAcs writes: eight zero bytes, the count, then the block pairs, so SniffAcs
  // and PrintAcs can read this table too.
  std::vector<std::uint8_t> file;
  plat::ByteWriter w(file);
  w.Zeros(8);
  w.I32(static_cast<std::int32_t>(entries.size()));
  const auto block = [&](const std::string& text) {
    // The block size must agree with the client's kTextBlock. Nothing checks the length here; the
    // texts are short constants, so zeros are left to end them.
    for (std::size_t i = 0; i < 200; ++i)
      w.U8(client::SwapNibbles(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0));
  };
  for (const auto& [key, replacement] : entries) {
    block(replacement);
    block(key);
  }
  WriteFileBytes((fs::path(o.dir) / "nemlaunch.acs").string(), file);
}

// The target folder has to exist before the writers run, as they join their file names to it. An
// existing folder is accepted, and files of the same names are written anew.
int RunDemoWorld(std::span<const std::string> args, std::ostream& out) {
  const TDemoOptions o = ParseOptions(args);
  std::error_code ec;
  fs::create_directories(o.dir, ec);
  if (ec) throw ToolError("cannot create " + o.dir + ": " + ec.message());
  // One list serves the pack, the server list and the replacement table, so the badge and server
  // names in the three files agree.
  const auto servers = DemoServers(o.servers);
  WriteBitmapPack(o, servers);
  WriteViewLibrary(o);
  WriteAnimationTable(o);
  WriteServerList(o, servers);
  WriteReplacementTable(o, servers);
  WriteDemoSounds(o.dir);
  WriteDemoEffects(o.dir);
  WriteDemoWorldMap(o.dir);
  WriteDemoFigures(o.dir, out);
  WriteDemoWindowArt(o.dir);
  out << o.dir << ": demo world with " << servers.size() << " servers from " << o.host << ":" << o.port
      << "\n";
  return 0;
}

const CommandRegistrar kDemoWorld{
    "demo-world", "demo-world DIR [--host H] [--port N] [--servers 1-3]   the demo's client data",
    RunDemoWorld};

}  // namespace
}  // namespace tools::assets
