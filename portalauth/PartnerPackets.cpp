/*
 * Builds the first bytes that OnConnect sends to the Kornet, Korean and Netsgo servers, from the
 * parameters or the check component's answer.
 */
#include "portalauth/PartnerPackets.h"

#include <algorithm>
#include <string>

#include "platform/ByteIo.h"
#include "portalauth/PortalTexts.h"

namespace portalauth {

std::vector<std::uint8_t> KornetConnectPacket(const ParamList& params) {
  std::vector<std::uint8_t> out(256, 0);
  plat::ByteWriter w{std::span<std::uint8_t>(out)};
  static constexpr std::string_view kHead = "KwGwMGS CONNECT ";
  w.Bytes(kHead.data(), kHead.size());
  // The head takes 16 bytes and the four fields 64, so 80 are written and the other 176 stay zero.
  for (int i = 2; i <= 5; ++i) w.FixedText(ParamAt(params, i), 16);
  return out;
}

std::vector<std::uint8_t> KoreanPacket(std::u16string_view answer) {
  const std::size_t units = std::min<std::size_t>(answer.size(), 0xFFFF);
  // The count is taken from the UTF-16 text, so the converted bytes are cut or padded to match it.
  std::string bytes = Cp949(answer);
  bytes.resize(units, '\0');
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.U16(static_cast<std::uint16_t>(units));
  w.Bytes(bytes.data(), bytes.size());
  return out;
}

std::vector<std::uint8_t> NetsgoPacket(const ParamList& params, long long countValue) {
  std::string text = "emlaunch.exe ";
  // The count comes from the host; the bound keeps a huge one from driving the loop.
  const long long last = std::min<long long>(countValue, kMaxParams);
  for (long long i = 1; i <= last; ++i) {
    text += ParamAt(params, i);
    text += ' ';
  }
  std::vector<std::uint8_t> out(256, 0);
  plat::ByteWriter w{std::span<std::uint8_t>(out)};
  w.FixedText(text, out.size());
  return out;
}

}  // namespace portalauth
