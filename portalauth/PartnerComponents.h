// The binary interface of the partners' outside modules, as the library calls them. Partners
// build their modules against this header: plain C calling convention, UTF-16 texts for the
// logon components, and the connected socket's descriptor as the socket handle.
#pragma once
#include <cstdint>

extern "C" {

// cjconnector.so: 1 = authenticated; it speaks over the socket itself and returns when done.
using ConnectorKeyFn = std::int32_t (*)(std::int32_t socket);
// prxyauth.so: 0 = try once more, 1 = authenticated, 2 = no such user, 3 = wrong password.
using LookupUserFn = std::int32_t (*)(std::int32_t socket, const char* user, const char* password);

// The logon component. Texts it returns belong to it and stay valid until its next call.
struct CoLogInObject;
struct CoLogInVtbl {
  void (*SetParam)(CoLogInObject* self, const char16_t* param);
  const char16_t* (*ServerAddress)(CoLogInObject* self);
  std::int32_t (*ServerPort)(CoLogInObject* self);
  const char16_t* (*LogInText)(CoLogInObject* self);
  std::int32_t (*LogIn)(CoLogInObject* self, std::int32_t socket, const char16_t* text,
                        std::int32_t timeoutMs);
  void (*Release)(CoLogInObject* self);
};
struct CoLogInObject {
  const CoLogInVtbl* vtbl;
};

// The address check component.
struct CoclsURLCHKObject;
struct CoclsURLCHKVtbl {
  const char16_t* (*Check)(CoclsURLCHKObject* self, const char16_t* text);
  void (*Release)(CoclsURLCHKObject* self);
};
struct CoclsURLCHKObject {
  const CoclsURLCHKVtbl* vtbl;
};

}  // extern "C"

namespace portalauth {

inline constexpr char kCoLogInClassId[] = "{532518F9-3131-4C87-AEB0-021F8AA6FDD8}";
inline constexpr char kCoclsURLCHKClassId[] = "{ADE04BE1-90CF-4133-972D-76F718E43390}";
inline constexpr char kCoLogInModule[] = "CoLogIn.dll";
inline constexpr char kCoclsURLCHKModule[] = "CoclsURLCHK.dll";

}  // namespace portalauth
