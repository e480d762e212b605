// The library's exports. TTimePayClass lives from load to unload; every export is safe to call
// from any host thread, and no C++ exception crosses into the host.
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

#include "portalauth/NoticeBox.h"
#include "portalauth/PayDefDLL.h"

#define PORTAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace portalauth {
namespace {

// Owned by the load and unload hooks below; a static object with a destructor would be torn down
// at process exit in an order the unload hook cannot rely on.
TTimePayClass* instance = nullptr;

__attribute__((constructor)) void LoadLibrary() {
  try {
    TimePayOptions options;
    options.showNotice = ShowNotice;
    instance = std::make_unique<TTimePayClass>(std::move(options)).release();
  } catch (const std::exception&) {
    instance = nullptr;  // the exports then answer as if nothing was recognised
  }
}

__attribute__((destructor)) void UnloadLibrary() {
  std::unique_ptr<TTimePayClass> owned(instance);
  instance = nullptr;
}

TTimePayClass* TimePay() { return instance; }

// A text handed to the host: a copy per host thread that stays put until that thread's next call.
const char* HostText(const std::string& text) {
  thread_local char buffer[1024];
  const std::size_t n = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace
}  // namespace portalauth

using portalauth::TimePay;

PORTAL_EXPORT const char* GetCompanyName(void) { return TimePay() ? TimePay()->GetCompanyName() : ""; }

PORTAL_EXPORT std::uint8_t checkCompany(void) {
  try {
    return TimePay() && TimePay()->checkCompany() ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

PORTAL_EXPORT void ParamConvert(const char* text, std::int32_t count) {
  try {
    if (TimePay()) TimePay()->ParamConvert(text, count);
  } catch (const std::exception&) {
  }
}

PORTAL_EXPORT const char* ErrorMssage(void) {
  try {
    return portalauth::HostText(TimePay() ? TimePay()->ErrorMssage() : std::string());
  } catch (const std::exception&) {
    return "";
  }
}

PORTAL_EXPORT std::uint8_t comparisonParam(void) { return 1; }

PORTAL_EXPORT std::int32_t KoreanCheckParam(const char* text) {
  try {
    return TimePay() && TimePay()->KoreanCheckParam(text) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

PORTAL_EXPORT std::uint8_t CheckParam(void) {
  try {
    return !TimePay() || TimePay()->CheckParam() ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

PORTAL_EXPORT std::uint8_t CheckNixConnect(void) { return TimePay() ? TimePay()->CheckNixConnect() : 0; }
