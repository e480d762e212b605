// The bottom bar's server messages and keys under random bytes: every message is taken or
// refused without a crash, and the gauges stay in their ranges.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "client/windows/FBottom.h"
#include "platform/IniFile.h"

namespace {

constexpr std::uint8_t kCodes[] = {5, 25, 32, 82, 83};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  client::TChatManager chat;
  // Never written: no slot changes without a section.
  plat::IniFile ini("/nonexistent/ClientIni.ini");
  std::uint32_t ms = 0, tick = 0;
  client::TFrmBottom bar(
      chat, ini, [&] { return ms; }, [&] { return tick; });
  bar.Links.MagicLevelText = [](const std::string& name) { return name; };
  std::size_t pos = 0;
  while (pos + 2 <= size) {
    const std::uint8_t op = data[pos];
    const std::size_t n = std::min<std::size_t>(data[pos + 1], size - pos - 2);
    pos += 2;
    std::vector<std::uint8_t> message(data + pos, data + pos + n);
    pos += n;
    ms += 300;
    tick += 10;
    if (op & 0x80) {
      std::uint16_t key = static_cast<std::uint16_t>(message.empty() ? op : message[0]);
      bar.KeyHandler(key, static_cast<std::uint8_t>(op & 7));
      continue;
    }
    if (message.empty()) message.push_back(0);
    message[0] = kCodes[op % std::size(kCodes)];
    bar.HandleBarMessage(message);
  }
  for (const char* name : {"PGEnergy", "PGInPower", "PgOutPower", "PgMagic", "PgLife", "PGSkillLevel1"}) {
    const client::TA2Gauge& g = bar.Gauge(name);
    if (g.Progress() < g.MinValue() || g.Progress() > g.MaxValue()) std::abort();
  }
  return 0;
}
