/*
 * Keeps the client's settings in an ini file. The font name and the two volumes are read once at
 * construction, served from memory and put back by WriteBack, while the window size, the lend name
 * and the key slots go to the ini object on every call. Slot names and the server and character
 * parts of section names are stored as hex digits, so bytes such as a comma, dot or bracket in
 * them never meet the file's own separators.
 */
#include "client/shell/ClientConfig.h"

#include <cstdio>

#include "client/text/AnsUnit.h"
#include "client/text/SafeStrToInt.h"

namespace client {
namespace {

constexpr std::size_t kSlotNameMax = 19;
constexpr char kHexPrefix[] = "hex:";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xBD is negative, and without this cast it would index
    // before the table.
    const auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::optional<std::string> UnhexBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "BD" gives 11 << 4 | 13, which is 0xBD.
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return out;
}

// ini_ is declared first and so is built first; the other members read through it and must stay
// below it.
TClientConfig::TClientConfig(std::string path)
    : ini_(std::move(path)),
      fontName_(ini_.ReadString("FONT", "FontName", "Arial")),
      baseVolume_(ini_.ReadInteger("SOUND", "BASEVOLUME", kDefaultVolume)),
      effectVolume_(ini_.ReadInteger("SOUND", "EFFECTVOLUME", kDefaultVolume)) {}

bool TClientConfig::WriteBaseVolume(std::int32_t volume) {
  // The value in memory changes even when the write fails, so WriteBack tries it again.
  baseVolume_ = volume;
  return ini_.WriteInteger("SOUND", "BASEVOLUME", volume);
}

bool TClientConfig::WriteEffectVolume(std::int32_t volume) {
  effectVolume_ = volume;
  return ini_.WriteInteger("SOUND", "EFFECTVOLUME", volume);
}

std::string TClientConfig::WindowSizeText() const { return ini_.ReadString("WINDOW", "Size", ""); }

bool TClientConfig::WriteWindowSize(int width, int height) {
  char text[32];
  std::snprintf(text, sizeof text, "%dx%d", width, height);
  return ini_.WriteString("WINDOW", "Size", text);
}

std::string TClientConfig::NameOfLend() const {
  return ini_.ReadString("CLIENT", "NAMEOFLEND", LookupText("test"));
}

bool TClientConfig::WriteNameOfLend(std::string_view serverName) {
  return ini_.WriteString("CLIENT", "NAMEOFLEND", serverName);
}

// Server "A" and character "b1" give "KEYSET.41.6231".
std::string TClientConfig::KeySetSection(std::string_view server, std::string_view character) {
  return "KEYSET." + HexBytes(server) + "." + HexBytes(character);
}

std::optional<TKeySlot> TClientConfig::ReadKeySlot(std::string_view server, std::string_view character,
                                                   int slot) const {
  const std::string section = KeySetSection(server, character), key = std::to_string(slot);
  if (slot < 1 || slot > 8 || !ini_.ValueExists(section, key)) return std::nullopt;
  const std::string value = ini_.ReadString(section, key, "");
  // The last comma splits the value, so a plain name may hold commas itself: "a,b,7" is name "a,b"
  // with image 7.
  const auto comma = value.rfind(',');
  if (comma == std::string::npos) return std::nullopt;
  TKeySlot out;
  out.image = SafeStrToInt(std::string_view(value).substr(comma + 1));
  if (out.image < 0) return std::nullopt;
  std::string_view name = std::string_view(value).substr(0, comma);
  if (name.empty()) return std::nullopt;
  if (name.substr(0, 4) != kHexPrefix) {
    out.name = std::string(name);  // an old plain name is taken as written
    return out;
  }
  name.remove_prefix(4);
  auto bytes = UnhexBytes(name);
  // UnhexBytes accepts an empty run, so a bare "hex:" has to be refused here; the limit is 38
  // digits for 19 bytes.
  if (name.empty() || name.size() > 2 * kSlotNameMax || !bytes) return std::nullopt;
  out.name = std::move(*bytes);
  return out;
}

bool TClientConfig::WriteKeySlot(std::string_view server, std::string_view character, int slot,
                                 const TKeySlot& value) {
  if (slot < 1 || slot > 8) return false;
  const std::string_view name = std::string_view(value.name).substr(0, kSlotNameMax);
  // An empty name is written as "," and the image, which ReadKeySlot reads back as an empty slot.
  const std::string text =
      (name.empty() ? std::string() : kHexPrefix + HexBytes(name)) + "," + std::to_string(value.image);
  return ini_.WriteString(KeySetSection(server, character), std::to_string(slot), text);
}

bool TClientConfig::WriteBack() {
  // All three writes run before the results are joined; chaining the calls with && would skip the
  // rest after a failure.
  const bool font = ini_.WriteString("FONT", "FontName", fontName_);
  const bool base = ini_.WriteInteger("SOUND", "BASEVOLUME", baseVolume_);
  const bool effect = ini_.WriteInteger("SOUND", "EFFECTVOLUME", effectVolume_);
  return font && base && effect;
}

}  // namespace client
