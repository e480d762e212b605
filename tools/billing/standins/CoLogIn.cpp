// Stand-in for the logon component: server address and port from EON_STANDIN_COLOGIN_ADDRESS and
// _PORT, the text it hands out from _TEXT, the log-in result from _RESULT, after _DELAY_MS.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "portalauth/PartnerComponents.h"
#include "tools/billing/standins/StandIn.h"

namespace {

using namespace tools::billing;

struct StandInLogIn : CoLogInObject {
  std::u16string address, text;
};

StandInLogIn* Self(CoLogInObject* o) { return static_cast<StandInLogIn*>(o); }

const CoLogInVtbl kVtbl = {
    [](CoLogInObject*, const char16_t* param) { StandInRecord("SetParam " + StandInNarrow(param)); },
    [](CoLogInObject* o) -> const char16_t* {
      Self(o)->address = StandInWide(StandInSetting("EON_STANDIN_COLOGIN_ADDRESS", "127.0.0.1"));
      return Self(o)->address.c_str();
    },
    [](CoLogInObject*) -> std::int32_t {
      return std::atoi(StandInSetting("EON_STANDIN_COLOGIN_PORT", "0").c_str());
    },
    [](CoLogInObject* o) -> const char16_t* {
      Self(o)->text = StandInWide(StandInSetting("EON_STANDIN_COLOGIN_TEXT", "ticket"));
      return Self(o)->text.c_str();
    },
    [](CoLogInObject*, std::int32_t socket, const char16_t* text, std::int32_t timeoutMs) -> std::int32_t {
      StandInRecord("LogIn socket=" + std::string(socket >= 0 ? "yes" : "no") +
                    " text=" + StandInNarrow(text) + " limit=" + std::to_string(timeoutMs));
      // A partner server that takes its time to answer.
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::atoi(StandInSetting("EON_STANDIN_COLOGIN_DELAY_MS", "0").c_str())));
      return std::atoi(StandInSetting("EON_STANDIN_COLOGIN_RESULT", "1").c_str());
    },
    [](CoLogInObject* o) {
      StandInRecord("Release CoLogIn");
      delete Self(o);
    },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CLSID_532518F9_3131_4C87_AEB0_021F8AA6FDD8() {
  auto* o = new StandInLogIn{};
  o->vtbl = &kVtbl;
  return static_cast<CoLogInObject*>(o);
}
