// The 51-byte appearance record of a character as the server sends it, the dye table the
// figures and item icons are coloured with, and the colours of name plates.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace client {

inline constexpr std::size_t FeatureSize = 51;
inline constexpr int FeaturePartCount = 10;

inline constexpr std::uint8_t KindHuman = 1;
inline constexpr std::uint8_t KindMonster = 3;

inline constexpr std::uint8_t StateSeated = 2;
inline constexpr std::uint8_t StateDead = 3;
inline constexpr std::uint8_t StateSeatedShop = 6;

inline constexpr std::uint8_t VisibleNormal = 0;
inline constexpr std::uint8_t VisibleHidden = 1;
inline constexpr std::uint8_t VisibleShimmer = 2;
inline constexpr std::uint8_t VisibleRipple = 3;

// Kept whole; the accessors read the fields this layer uses, little-endian.
struct TFeature {
  std::array<std::uint8_t, FeatureSize> Bytes{};

  // A shorter record is zero-padded, a longer one cut.
  static TFeature From(std::span<const std::uint8_t> aBytes);

  std::uint8_t Kind() const { return Bytes[0]; }
  std::uint8_t TableNumber() const { return Bytes[1]; }
  std::uint8_t State() const { return Bytes[2]; }
  bool Female() const { return Bytes[3] != 0; }
  std::uint8_t PartImage(int j) const { return Bytes[5 + 2 * static_cast<std::size_t>(j)]; }
  std::uint8_t PartDye(int j) const { return Bytes[6 + 2 * static_cast<std::size_t>(j)]; }
  std::uint8_t MonsterLib() const { return Bytes[37]; }
  std::uint16_t NameColorIndex() const { return U16(40); }
  std::uint8_t Visibility() const { return Bytes[44]; }
  std::uint16_t AttachedEffect() const { return U16(46); }
  std::uint16_t AttachedKind() const { return U16(48); }
  // The high byte of the effect kind and byte 50.
  std::uint16_t HoverHeight() const { return static_cast<std::uint16_t>(Bytes[49] | (Bytes[50] << 8)); }

  void SetState(std::uint8_t aState) { Bytes[2] = aState; }
  void SetU16(std::size_t aAt, std::uint16_t aValue) {
    Bytes[aAt] = static_cast<std::uint8_t>(aValue & 0xFF);
    Bytes[aAt + 1] = static_cast<std::uint8_t>(aValue >> 8);
  }
  std::uint16_t U16(std::size_t aAt) const {
    return static_cast<std::uint16_t>(Bytes[aAt] | (Bytes[aAt + 1] << 8));
  }
};

// Colour and brightness of a dye index for DrawImageDyed; outside 0..255 counts as 0.
void DyeColor(int aIndex, std::uint16_t& aColor, int& aBright);
// The RGB555 colour of a name plate for a name colour index.
std::uint16_t NameColor(int aIndex);

}  // namespace client
