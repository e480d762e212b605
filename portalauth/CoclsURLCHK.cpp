/*
 * Puts a text to the address check component and copies out its answer, which is empty when the
 * table has no Check entry. Create refuses an object without a table, so later calls need not test
 * for one.
 */
#include "portalauth/CoclsURLCHK.h"

#include "portalauth/CoLogIn.h"

namespace portalauth {

std::unique_ptr<TCoclsURLCHK> TCoclsURLCHK::Create() {
  plat::Component c = plat::CreateComponent(kCoclsURLCHKModule, kCoclsURLCHKClassId);
  if (!c.object || !static_cast<CoclsURLCHKObject*>(c.object)->vtbl) return nullptr;
  return std::unique_ptr<TCoclsURLCHK>(new TCoclsURLCHK(std::move(c)));
}

TCoclsURLCHK::~TCoclsURLCHK() {
  if (Object()->vtbl->Release) Object()->vtbl->Release(Object());
}

std::u16string TCoclsURLCHK::Check(const std::u16string& text) {
  return Object()->vtbl->Check ? CopyComponentText(Object()->vtbl->Check(Object(), text.c_str())) : u"";
}

}  // namespace portalauth
