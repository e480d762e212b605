/*
 * Calls the logon component through its table of function pointers; where an entry is null, the
 * caller gets an empty text or 0 instead. Create hands out a wrapper only when both object and
 * table exist, so the other methods use them unchecked. After Release the object is gone, and only
 * Release itself or the destructor may still follow.
 */
#include "portalauth/CoLogIn.h"

namespace portalauth {

std::u16string CopyComponentText(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

std::unique_ptr<TCoLogIn> TCoLogIn::Create() {
  plat::Component c = plat::CreateComponent(kCoLogInModule, kCoLogInClassId);
  if (!c.object) return nullptr;
  if (!static_cast<CoLogInObject*>(c.object)->vtbl) return nullptr;
  return std::unique_ptr<TCoLogIn>(new TCoLogIn(std::move(c)));
}

TCoLogIn::~TCoLogIn() { Release(); }

void TCoLogIn::Release() {
  if (!component_.object) return;
  if (Object()->vtbl->Release) Object()->vtbl->Release(Object());
  // Cleared so that the destructor's Release does not let go of the object a second time.
  component_.object = nullptr;
}

void TCoLogIn::SetParam(const std::u16string& param) {
  if (Object()->vtbl->SetParam) Object()->vtbl->SetParam(Object(), param.c_str());
}

std::u16string TCoLogIn::ServerAddress() {
  return Object()->vtbl->ServerAddress ? CopyComponentText(Object()->vtbl->ServerAddress(Object())) : u"";
}

std::int32_t TCoLogIn::ServerPort() {
  return Object()->vtbl->ServerPort ? Object()->vtbl->ServerPort(Object()) : 0;
}

std::u16string TCoLogIn::LogInText() {
  return Object()->vtbl->LogInText ? CopyComponentText(Object()->vtbl->LogInText(Object())) : u"";
}

std::int32_t TCoLogIn::LogIn(std::int32_t socket, const std::u16string& text, std::int32_t timeoutMs) {
  return Object()->vtbl->LogIn ? Object()->vtbl->LogIn(Object(), socket, text.c_str(), timeoutMs) : 0;
}

}  // namespace portalauth
