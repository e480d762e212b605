// The fixed texts the library hands to its host: each kept as UTF-16 and as the code page 949
// bytes given out. The bytes are written out here rather than converted at run time, because the
// library must be able to set a text while the loader is busy loading or unloading it.
#pragma once
#include <string>
#include <string_view>

namespace portalauth {

struct FixedText {
  std::u16string_view text;
  std::string_view cp949;
};

inline constexpr FixedText kTextNoModule{
    u"인증모듈이 없습니다.", "\xC0\xCE\xC1\xF5\xB8\xF0\xB5\xE2\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextNotInstalled{
    u"인증파일이 설치되지 않았습니다.",
    "\xC0\xCE\xC1\xF5\xC6\xC4\xC0\xCF\xC0\xCC \xBC\xB3\xC4\xA1\xB5\xC7\xC1\xF6 "
    "\xBE\xCA\xBE\xD2\xBD\xC0\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextRefused{u"인증실패", "\xC0\xCE\xC1\xF5\xBD\xC7\xC6\xD0"};
inline constexpr FixedText kTextAuthFailed{
    u"인증이 실패했습니다.", "\xC0\xCE\xC1\xF5\xC0\xCC \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextNoSuchUser{
    u"아이디가 없습니다.", "\xBE\xC6\xC0\xCC\xB5\xF0\xB0\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextWrongPassword{
    u"비밀번호가 틀립니다.", "\xBA\xF1\xB9\xD0\xB9\xF8\xC8\xA3\xB0\xA1 \xC6\xB2\xB8\xB3\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextIdInUse{
    u"이미 사용중 인 아이디입니다.",
    "\xC0\xCC\xB9\xCC \xBB\xE7\xBF\xEB\xC1\xDF \xC0\xCE \xBE\xC6\xC0\xCC\xB5\xF0\xC0\xD4\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextBadHandover{
    u"전달된 내용이 잘못되어 인증이 실패했습니다.",
    "\xC0\xFC\xB4\xDE\xB5\xC8 \xB3\xBB\xBF\xEB\xC0\xCC \xC0\xDF\xB8\xF8\xB5\xC7\xBE\xEE "
    "\xC0\xCE\xC1\xF5\xC0\xCC \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9."};
// One text per place a lost connection is noticed.
inline constexpr FixedText kTextLostOnTimer{
    u"인포샵 서버와의 접속이 끊어졌습니다.",
    "\xC0\xCE\xC6\xF7\xBC\xA5 \xBC\xAD\xB9\xF6\xBF\xCD\xC0\xC7 \xC1\xA2\xBC\xD3\xC0\xCC "
    "\xB2\xF7\xBE\xEE\xC1\xB3\xBD\xC0\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextLostOnDisconnect{
    u"인포샵서버와의 접속이 끊어졌습니다.",
    "\xC0\xCE\xC6\xF7\xBC\xA5\xBC\xAD\xB9\xF6\xBF\xCD\xC0\xC7 \xC1\xA2\xBC\xD3\xC0\xCC "
    "\xB2\xF7\xBE\xEE\xC1\xB3\xBD\xC0\xB4\xCF\xB4\xD9."};
inline constexpr FixedText kTextLostOnSocketError{
    u"인포샵 서버와의 접속이 끊어졌습니다.[SocketError]",
    "\xC0\xCE\xC6\xF7\xBC\xA5 \xBC\xAD\xB9\xF6\xBF\xCD\xC0\xC7 \xC1\xA2\xBC\xD3\xC0\xCC "
    "\xB2\xF7\xBE\xEE\xC1\xB3\xBD\xC0\xB4\xCF\xB4\xD9.[SocketError]"};
inline constexpr FixedText kTextLostOnMissesHead{
    u"인포샵 서버와의 접속이 끊어졌습니다.  [",
    "\xC0\xCE\xC6\xF7\xBC\xA5 \xBC\xAD\xB9\xF6\xBF\xCD\xC0\xC7 \xC1\xA2\xBC\xD3\xC0\xCC "
    "\xB2\xF7\xBE\xEE\xC1\xB3\xBD\xC0\xB4\xCF\xB4\xD9.  ["};
inline constexpr FixedText kLogName{u"인포샵 DLL", "\xC0\xCE\xC6\xF7\xBC\xA5 DLL"};

// The error text of a log-in result code of the logon component (1 is success: empty).
FixedText LogInResultText(int code);

// Code page 949 bytes of a text; characters outside it become '?'.
std::string Cp949(std::u16string_view text);
// UTF-16 of code page 949 bytes; bad bytes become U+FFFD.
std::u16string FromCp949(std::string_view bytes);
// UTF-8 of code page 949 bytes, for showing them outside the host.
std::string Utf8FromCp949(std::string_view bytes);

}  // namespace portalauth
