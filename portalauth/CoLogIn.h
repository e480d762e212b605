// Wrapper of the partner's logon component: created by class identifier, released on destruction.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Module.h"
#include "portalauth/PartnerComponents.h"

namespace portalauth {

class TCoLogIn {
 public:
  // Null when the component is not installed.
  static std::unique_ptr<TCoLogIn> Create();
  ~TCoLogIn();
  TCoLogIn(const TCoLogIn&) = delete;
  TCoLogIn& operator=(const TCoLogIn&) = delete;

  void SetParam(const std::u16string& param);
  std::u16string ServerAddress();
  std::int32_t ServerPort();
  std::u16string LogInText();
  std::int32_t LogIn(std::int32_t socket, const std::u16string& text, std::int32_t timeoutMs);
  // Lets go of the object now; its module stays loaded until this wrapper goes.
  void Release();

 private:
  explicit TCoLogIn(plat::Component c) : component_(std::move(c)) {}
  CoLogInObject* Object() const { return static_cast<CoLogInObject*>(component_.object); }
  plat::Component component_;
};

// Null-safe copy of a component's text.
std::u16string CopyComponentText(const char16_t* text);

}  // namespace portalauth
