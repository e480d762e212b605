#include "portalauth/PortalTexts.h"

#include <array>
#include <thread>

#include "platform/CodePage.h"

namespace portalauth {
namespace {

// The code page layer keeps its converters per thread until the thread ends; such a cache left on
// a host thread would keep this library loaded after the host unloads it. Conversions are rare
// here, so each runs on a thread of its own. Never called while the library loads or unloads.
template <typename F>
auto OnOwnThread(F convert) {
  decltype(convert()) result;
  std::thread([&] { result = convert(); }).join();
  return result;
}

}  // namespace

FixedText LogInResultText(int code) {
  static constexpr std::array<FixedText, 12> kTexts = {{
      {u"Logon Fail", "Logon Fail"},
      {u"PID Not Found", "PID Not Found"},
      {u"LID Not Found", "LID Not Found"},
      {u"중복접속 Error", "\xC1\xDF\xBA\xB9\xC1\xA2\xBC\xD3 Error"},
      {u"GameServer Connection Error", "GameServer Connection Error"},
      {u"Password가 맞지 않습니다", "Password\xB0\xA1 \xB8\xC2\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9"},
      {u"버전이 맞지 않습니다", "\xB9\xF6\xC0\xFC\xC0\xCC \xB8\xC2\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9"},
      {u"사용자 초과", "\xBB\xE7\xBF\xEB\xC0\xDA \xC3\xCA\xB0\xFA"},
      {u"요금 미납 사용자", "\xBF\xE4\xB1\xDD \xB9\xCC\xB3\xB3 \xBB\xE7\xBF\xEB\xC0\xDA"},
      {u"신용 불량자", "\xBD\xC5\xBF\xEB \xBA\xD2\xB7\xAE\xC0\xDA"},
      {u"정액제시 사용기간 초과",
       "\xC1\xA4\xBE\xD7\xC1\xA6\xBD\xC3 \xBB\xE7\xBF\xEB\xB1\xE2\xB0\xA3 \xC3\xCA\xB0\xFA"},
      {u"알수없는 에러입니다.", "\xBE\xCB\xBC\xF6\xBE\xF8\xB4\xC2 \xBF\xA1\xB7\xAF\xC0\xD4\xB4\xCF\xB4\xD9."},
  }};
  if (code == 1) return {};
  return code >= 2 && code <= 12 ? kTexts[static_cast<std::size_t>(code - 2)] : kTexts.back();
}

std::string Cp949(std::u16string_view text) {
  return OnOwnThread([text] { return plat::CodePage::EncodeLenient(text, plat::CodePage::kKorean); });
}

std::u16string FromCp949(std::string_view bytes) {
  return OnOwnThread([bytes] { return plat::CodePage::DecodeLenient(bytes, plat::CodePage::kKorean); });
}

std::string Utf8FromCp949(std::string_view bytes) {
  return OnOwnThread([bytes] {
    const auto utf8 =
        plat::CodePage::Utf16ToUtf8(plat::CodePage::DecodeLenient(bytes, plat::CodePage::kKorean));
    return utf8 ? *utf8 : std::string();
  });
}

}  // namespace portalauth
