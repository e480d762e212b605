// Stand-in for the address check component: answers EON_STANDIN_URLCHK (UTF-8, default "granted").
#include <string>

#include "platform/CodePage.h"
#include "portalauth/PartnerComponents.h"
#include "tools/billing/standins/StandIn.h"

namespace {

using namespace tools::billing;

struct StandInCheck : CoclsURLCHKObject {
  std::u16string answer;
};

StandInCheck* Self(CoclsURLCHKObject* o) { return static_cast<StandInCheck*>(o); }

const CoclsURLCHKVtbl kVtbl = {
    [](CoclsURLCHKObject* o, const char16_t* text) -> const char16_t* {
      StandInRecord("Check " + StandInNarrow(text));
      const auto wide = plat::CodePage::Utf8ToUtf16(StandInSetting("EON_STANDIN_URLCHK", "granted"));
      Self(o)->answer = wide ? *wide : u"";
      return Self(o)->answer.c_str();
    },
    [](CoclsURLCHKObject* o) { delete Self(o); },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CLSID_ADE04BE1_90CF_4133_972D_76F718E43390() {
  auto* o = new StandInCheck{};
  o->vtbl = &kVtbl;
  return static_cast<CoclsURLCHKObject*>(o);
}
