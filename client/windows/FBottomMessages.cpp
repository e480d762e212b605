// The bar's server messages: the attribute gauges, life, the magics in use with their flashing,
// whisper lines and the screenshot order.
#include <algorithm>
#include <cstdio>

#include "client/net/uServerMessages.h"
#include "client/text/SafeStrToInt.h"
#include "client/windows/BottomText.h"
#include "client/windows/FBottom.h"

namespace client {
namespace {

constexpr std::uint16_t kWhite = MakeRGB555(31, 31, 31);
constexpr std::uint32_t kGrey = 0x444444, kReddish = 0x444488, kBlack = 0;

// 150 -> "1.50".
std::string Hundredths(std::int64_t v) {
  char buf[32];
  // The sign is split off because -50 / 100 is 0 and would lose it; this way -50 gives "-0.50" and
  // 5 gives "0.05".
  const char* sign = v < 0 ? "-" : "";
  const std::int64_t a = v < 0 ? -v : v;
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", sign, static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}

}  // namespace

// The first byte selects the handler, which receives the whole message with that byte. False means
// an empty or unknown message, or one its handler did not accept.
bool TFrmBottom::HandleBarMessage(std::span<const std::uint8_t> aMessage) {
  if (aMessage.empty()) return false;
  switch (aMessage[0]) {
    case SM_ATTRIBBASE:
      return OnAttribBase(aMessage);
    case SM_LIFE:
      return OnLife(aMessage);
    case SM_USEDMAGICS:
      return OnUsedMagics(aMessage);
    case SM_WHISPER:
      return OnWhisperMessage(aMessage);
    case SM_CAPTURE:
      return OnCaptureMessage(aMessage);
    default:
      return false;
  }
}

bool TFrmBottom::OnAttribBase(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmAttribBase::Parse(aMessage);
  if (!m) return false;
  TA2Gauge& energy = Gauge("PGEnergy");
  const std::int64_t max = m->energyMax;
  // Energy above its maximum starts a second band in other colours that shows only the excess:
  // 1300 of 1000 draws 300 of 1000, while the hint reads "13.00/10.00". Both branches set the
  // colours because the gauge keeps those of the previous message.
  if (m->energy > max) {
    energy.SetBackColor(kGrey);
    energy.SetForeColor(kReddish);
    // The limits are applied in 64 bits, before the cast to int could overflow.
    SetGauge(energy, static_cast<int>(std::min<std::int64_t>(max, INT32_MAX)),
             static_cast<int>(std::min<std::int64_t>(m->energy - max, INT32_MAX)));
  } else {
    energy.SetBackColor(kBlack);
    energy.SetForeColor(kGrey);
    SetGauge(energy, static_cast<int>(std::min<std::int64_t>(max, INT32_MAX)), m->energy);
  }
  energy.Hint = Hundredths(m->energy) + "/" + Hundredths(max);
  struct TPair {
    const char* name;
    std::uint16_t cur, max;
  };
  const TPair pairs[] = {{"PGInPower", m->innerPower, m->innerPowerMax},
                         {"PgOutPower", m->outerPower, m->outerPowerMax},
                         {"PgMagic", m->magic, m->magicMax},
                         {"PgLife", m->life, m->lifeMax}};
  for (const TPair& p : pairs) {
    TA2Gauge& g = Gauge(p.name);
    SetGauge(g, p.max, p.cur);
    g.Hint = Hundredths(p.cur) + "/" + Hundredths(p.max);
  }
  if (Links.SetAgeText) Links.SetAgeText(Hundredths(m->age));
  // The raw message is passed on only after a successful parse, once the bar's own gauges are up
  // to date.
  if (Links.AttribMessage) Links.AttribMessage(aMessage);
  return true;
}

// This message brings only the current life. The maximum shown is the one the gauge already holds,
// as set by OnAttribBase.
bool TFrmBottom::OnLife(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmLife::Parse(aMessage);
  if (!m) return false;
  TA2Gauge& life = Gauge("PgLife");
  life.SetProgress(m->life);
  life.Hint = std::to_string(m->life) + "/" + std::to_string(life.MaxValue());
  return true;
}

bool TFrmBottom::OnUsedMagics(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmText::Parse(aMessage);
  // Other messages share the TSmText layout, so the code is checked as well.
  if (!m || m->code != SM_USEDMAGICS) return false;
  std::array<std::string, 4> names;
  std::size_t start = 0;
  // Splits at commas into four names: "a,b" gives a, b and two blanks, and names past the fourth
  // are dropped. The <= lets a trailing comma give an empty name, as substr accepts a start equal
  // to the size.
  for (std::size_t i = 0; i < names.size() && start <= m->text.size(); ++i) {
    const std::size_t comma = m->text.find(',', start);
    names[i] = m->text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Every label is reset, so a flash begun for the old name does not carry over to the new one.
  for (std::size_t i = 0; i < names.size(); ++i) {
    magicLabels_[i]->SetCaption(names[i]);
    magicLabels_[i]->Tag = 0;
    magicLabels_[i]->FontColor = kWhite;
  }
  // Must follow the loop, because it reads the name from the first label's caption.
  UpdateLevelGauges();
  return true;
}

// Only the first label's magic drives the level gauges, so changes to the others need no update.
void TFrmBottom::MagicChanged(const std::string& aName) {
  if (!aName.empty() && aName == magicLabels_[0]->Caption()) UpdateLevelGauges();
}

void TFrmBottom::UpdateLevelGauges() {
  const std::string name = magicLabels_[0]->Caption();
  if (name.empty() || !Links.MagicLevelText) return;
  const std::string level = Links.MagicLevelText(name);
  // "37.45" sets PGSkillLevel2 to 37 % 10 = 7 and PGSkillLevel1 to 45. Without a dot, substr takes
  // the whole text and the fraction is 0.
  const std::size_t dot = level.find('.');
  const std::int32_t whole = SafeStrToInt(level.substr(0, dot));
  const std::int32_t fraction = dot == std::string::npos ? 0 : SafeStrToInt(level.substr(dot + 1));
  Gauge("PGSkillLevel2").SetProgress(whole % 10);
  Gauge("PGSkillLevel1").SetProgress(fraction);
}

bool TFrmBottom::OnWhisperMessage(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmWhisper::Parse(aMessage);
  if (!m) return false;
  return chat_.OnWhisper(m->line);
}

bool TFrmBottom::OnCaptureMessage(std::span<const std::uint8_t> aMessage) {
  const auto m = TSmText::Parse(aMessage);
  if (!m || m->code != SM_CAPTURE) return false;
  return CaptureScreen(m->text).has_value();
}

std::optional<TCaptureFiles> TFrmBottom::CaptureScreen(const std::string& aText) {
  const TA2Image* picture = Links.ScreenPicture ? Links.ScreenPicture() : nullptr;
  // Without a usable picture nothing is written and no chat line is added.
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return std::nullopt;
  std::tm now{};
  if (Links.LocalTime) {
    now = Links.LocalTime();
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
  }
  const std::string name = CaptureBaseName(now);
  TCaptureFacts facts{root_, aText, serverName_, mapName_, charName_, {}, localIp_};
  // The lines are copied before the notice below is added, so a capture's record does not contain
  // its own notice.
  for (const TChatLine& line : chat_.Lines()) facts.ChatLines.push_back(line.Text);
  TCaptureFiles files = WriteCaptureFiles(*picture, name, facts);
  chat_.AddChatLines(GameText(u"截圖（") + name + ")", kWhite, 0);
  return files;
}

// Tag holds the tick at which flashing began, and 0 means not flashing. Setting the lowest bit
// keeps a start at tick 0 from reading as off: 0 is stored as 1.
void TFrmBottom::MarkEvent(const std::string& aText) {
  const std::uint32_t now = gameTick_ ? gameTick_() : 0;
  for (TA2Label* label : magicLabels_)
    if (!aText.empty() && label->Caption() == aText) label->Tag = static_cast<int>(now | 1u);
}

// aNow must come from the same clock as gameTick_, since it is compared with the Tag set by
// MarkEvent. The shift leaves 15 bits, the remainder 0 to 32765, and adding 1 gives 1 to 32766, so
// neither 0 nor 0x7FFF appears.
void TFrmBottom::FlashTick(std::uint32_t aNow) {
  for (TA2Label* label : magicLabels_) {
    if (label->Tag == 0) continue;
    if (aNow - static_cast<std::uint32_t>(label->Tag) >= kFlashTicks) {
      label->Tag = 0;
      label->FontColor = kWhite;
    } else {
      // Any colour but the transparent key.
      label->FontColor = static_cast<std::uint16_t>(1 + (aNow * 2654435761u >> 17) % 0x7FFE);
    }
  }
}

}  // namespace client
