// ClientIni.ini: every key the client reads or writes, with its default.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

namespace client {

// A shortcut slot of the bottom bar as stored under KEYSET.<server>.<character>.
struct TKeySlot {
  std::string name;  // game code page bytes
  std::int32_t image = 0;
  bool operator==(const TKeySlot&) const = default;
};

class TClientConfig {
 public:
  static constexpr char kFileName[] = "ClientIni.ini";
  static constexpr int kDefaultVolume = -2000;

  // Reads [FONT] FontName and the two [SOUND] volumes now, as the main form does when created.
  explicit TClientConfig(std::string path);

  const std::string& FontName() const { return fontName_; }
  void SetFontName(std::string name) { fontName_ = std::move(name); }
  std::int32_t BaseVolume() const { return baseVolume_; }
  std::int32_t EffectVolume() const { return effectVolume_; }
  // The value in use while the sound window's knob moves; written back at the end.
  void SetBaseVolume(std::int32_t volume) { baseVolume_ = volume; }
  void SetEffectVolume(std::int32_t volume) { effectVolume_ = volume; }
  // The sound window writes a volume when its slider is released.
  bool WriteBaseVolume(std::int32_t volume);
  bool WriteEffectVolume(std::int32_t volume);

  // [WINDOW] Size as stored; its validity is decided by the window-size rules.
  std::string WindowSizeText() const;
  bool WriteWindowSize(int width, int height);

  // [CLIENT] NAMEOFLEND; the default is the replacement of "test".
  std::string NameOfLend() const;
  bool WriteNameOfLend(std::string_view serverName);

  static std::string KeySetSection(std::string_view server, std::string_view character);
  // Slot 1..8; nullopt leaves the slot empty (missing key or a value the rules refuse).
  std::optional<TKeySlot> ReadKeySlot(std::string_view server, std::string_view character, int slot) const;
  bool WriteKeySlot(std::string_view server, std::string_view character, int slot, const TKeySlot& value);

  // At main-form destruction: FontName and both volumes, changed or not.
  bool WriteBack();

  plat::IniFile& Ini() { return ini_; }

 private:
  plat::IniFile ini_;
  std::string fontName_;
  std::int32_t baseVolume_;
  std::int32_t effectVolume_;
};

std::string HexBytes(std::string_view bytes);
// Decodes an even run of hexadecimal digits; nullopt for anything else.
std::optional<std::string> UnhexBytes(std::string_view hex);

}  // namespace client
