// Loads portalauth.so the way a host program does and resolves its eight exports.
#pragma once
#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace portaltest {

// Construction either fills all eight pointers or throws, so callers need no null checks. The
// pointers lead into the loaded library and must not be called once the host is destroyed.
class PortalHost {
 public:
  // RTLD_NOW makes an unresolved function fail here instead of at its first call, and RTLD_LOCAL
  // keeps the library's symbols from serving libraries loaded later.
  explicit PortalHost(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw std::runtime_error(std::string("cannot load ") + path + ": " + ::dlerror());
    Resolve(GetCompanyName, "GetCompanyName");
    Resolve(checkCompany, "checkCompany");
    Resolve(ParamConvert, "ParamConvert");
    Resolve(ErrorMssage, "ErrorMssage");
    Resolve(comparisonParam, "comparisonParam");
    Resolve(KoreanCheckParam, "KoreanCheckParam");
    Resolve(CheckParam, "CheckParam");
    Resolve(CheckNixConnect, "CheckNixConnect");
  }
  ~PortalHost() { ::dlclose(handle_); }
  // A copy would close the same handle a second time.
  PortalHost(const PortalHost&) = delete;
  PortalHost& operator=(const PortalHost&) = delete;

  // ParamConvert with the number of words of the line.
  void Convert(const std::string& line) {
    std::int32_t words = 1;
    for (char c : line) words += c == ' ';
    ParamConvert(line.c_str(), words);
  }

  const char* (*GetCompanyName)() = nullptr;
  std::uint8_t (*checkCompany)() = nullptr;
  void (*ParamConvert)(const char*, std::int32_t) = nullptr;
  const char* (*ErrorMssage)() = nullptr;
  std::uint8_t (*comparisonParam)() = nullptr;
  std::int32_t (*KoreanCheckParam)(const char*) = nullptr;
  std::uint8_t (*CheckParam)() = nullptr;
  std::uint8_t (*CheckNixConnect)() = nullptr;

 private:
  template <typename F>
  void Resolve(F& fn, const char* name) {
    // dlsym knows no types: the signature comes only from the member's declaration, which must
    // match the export exactly.
    fn = reinterpret_cast<F>(::dlsym(handle_, name));
    if (!fn) throw std::runtime_error(std::string("missing export ") + name);
  }
  void* handle_;
};

}  // namespace portaltest
