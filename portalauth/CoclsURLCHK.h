// Wrapper of the Korean partner's address check component.
#pragma once
#include <memory>
#include <string>

#include "platform/Module.h"
#include "portalauth/PartnerComponents.h"

namespace portalauth {

class TCoclsURLCHK {
 public:
  // Null when the component is not installed.
  static std::unique_ptr<TCoclsURLCHK> Create();
  ~TCoclsURLCHK();
  TCoclsURLCHK(const TCoclsURLCHK&) = delete;
  TCoclsURLCHK& operator=(const TCoclsURLCHK&) = delete;

  std::u16string Check(const std::u16string& text);

 private:
  explicit TCoclsURLCHK(plat::Component c) : component_(std::move(c)) {}
  CoclsURLCHKObject* Object() const { return static_cast<CoclsURLCHKObject*>(component_.object); }
  plat::Component component_;
};

}  // namespace portalauth
