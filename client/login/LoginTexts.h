// Fixed texts of the login and selection screens, as code page 950 bytes.
#pragma once

namespace client::login_text {

// 連接中…若無連線帳號，請按【新名稱】建立
inline constexpr char kConnectingHint[] =
    "\xb3s\xb1\xb5\xa4\xa4\xa1K\xadY\xb5L\xb3s\xbdu\xb1"
    "b\xb8\xb9\xa1"
    "A\xbd\xd0\xab\xf6\xa1i\xb7s\xa6W\xba\xd9\xa1j\xab\xd8\xa5\xdf";
// 連接中…
inline constexpr char kConnecting[] = "\xb3s\xb1\xb5\xa4\xa4\xa1K";
// 請稍後…
inline constexpr char kPleaseWait[] = "\xbd\xd0\xb5y\xab\xe1\xa1K";
// Plain ASCII letters have the same bytes in code page 950, so this text needs no escapes. The
// escaped texts are cut into adjacent literals wherever the next character is a hex digit, as
// between \xa1 and "A", because a hex escape takes in every hex digit that follows it.
inline constexpr char kDefaultServer[] = "test";
// 登入
inline constexpr char kLoginCaption[] = "\xb5n\xa4J";
// 新名稱
inline constexpr char kNewUserCaption[] = "\xb7s\xa6W\xba\xd9";
// 離開
inline constexpr char kExitCaption[] = "\xc2\xf7\xb6}";
// Eonmark[選擇角色]
inline constexpr char kSelCharCaption[] = "Eonmark[\xbf\xef\xbe\xdc\xa8\xa4\xa6\xe2]   ";
// 已選擇
inline constexpr char kSelected[] = "\xa4w\xbf\xef\xbe\xdc ";
// 【
inline constexpr char kBracketOpen[] = "\xa1i";
// 】；按「選擇」進入遊戲。
inline constexpr char kSelectedTail[] =
    "\xa1j\xa1"
    "F\xab\xf6\xa1u\xbf\xef\xbe\xdc\xa1v\xb6i\xa4J\xb9"
    "C\xc0\xb8\xa1"
    "C";
// 】輸入名字並選擇性別，按「建立」建立人物。
inline constexpr char kCreateTail[] =
    "\xa1j\xbf\xe9\xa4J\xa6W\xa6r\xa8\xc3\xbf\xef\xbe\xdc\xa9\xca\xa7O\xa1"
    "A\xab\xf6\xa1u\xab\xd8\xa5\xdf\xa1v\xab\xd8\xa5\xdf\xa4H\xaa\xab\xa1"
    "C";
// 目前區服沒有角色；帳號已有五個人物。
inline constexpr char kNoRoom[] =
    "\xa5\xd8\xab"
    "e\xb0\xcf\xaa"
    "A\xa8S\xa6\xb3\xa8\xa4\xa6\xe2\xa1"
    "F\xb1"
    "b\xb8\xb9\xa4w\xa6\xb3\xa4\xad\xad\xd3\xa4H\xaa\xab\xa1"
    "C";
// 刪除角色名
inline constexpr char kDeleteQuestion[] = "\xa7R\xb0\xa3\xa8\xa4\xa6\xe2\xa6W";
// 刪除
inline constexpr char kDeleteCaption[] = "\xa7R\xb0\xa3";
// 人物名稱 輸入2個字以上
inline constexpr char kNameTooShort[] = "\xa4H\xaa\xab\xa6W\xba\xd9 \xbf\xe9\xa4J2\xad\xd3\xa6r\xa5H\xa4W";
// 不可使用特殊符號
inline constexpr char kNoSpecial[] = "\xa4\xa3\xa5i\xa8\xcf\xa5\xce\xafS\xae\xed\xb2\xc5\xb8\xb9";
// 男
inline constexpr char kMale[] = "\xa8k";
// 女
inline constexpr char kFemale[] = "\xa4k";
// 選擇
inline constexpr char kSelectCaption[] = "\xbf\xef\xbe\xdc";
// 建立
inline constexpr char kCreateCaption[] = "\xab\xd8\xa5\xdf";
// Local refusals, shown as they are.
inline constexpr char kTooLong[] = "Account/password is too long";
// Belongs to the select request, whose field is 27 (kSelectLimit in FSelChar.h).
inline constexpr char kSelectTooLong[] = "Character identifier is too long.";
// Kept apart from the select text because the delete request's field is shorter: 19 (kDeleteLimit)
// against 27. An identifier of 24 is within the select limit and above the delete limit.
inline constexpr char kDeleteTooLong[] = "Character identifier exceeds the delete packet field.";
// The upper end of the name's length; kNameTooShort is the lower end and asks for two characters
// or more.
inline constexpr char kNameTooLong[] = "Character name is too long.";
// Worded apart from kNameTooLong, so the player can tell which of the two texts is over its limit.
inline constexpr char kVillageTooLong[] = "Village name is too long.";

}  // namespace client::login_text
