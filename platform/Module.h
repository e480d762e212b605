// Shared objects loaded by name at run time, and components created through a C factory.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace plat {

class Module {
 public:
  // "X.dll" (or "X") is looked up as "X.so" in the folder of the library or program that holds
  // this code, then on the loader's path. Null when not found or when the name is a path.
  static std::unique_ptr<Module> Load(std::string_view name);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Null when the module does not export `name`.
  void* Symbol(const char* name) const;
  // The file actually loaded.
  const std::string& Path() const { return path_; }

 private:
  Module(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

// "X.dll" -> "X.so"; other names get ".so" appended unless they end in it already.
std::string ModuleFileName(std::string_view name);
// The folder (with a trailing '/') of the file that holds this code.
std::string OwnModuleFolder();

// A component object: the module stays loaded as long as the object is in use.
struct Component {
  std::unique_ptr<Module> module;
  void* object = nullptr;
};
// "{532518F9-3131-4C87-AEB0-021F8AA6FDD8}" -> "CLSID_532518F9_3131_4C87_AEB0_021F8AA6FDD8".
std::string ComponentFactoryName(std::string_view classId);
// Loads `moduleName` and calls its factory `void* CLSID_…(void)`; object is null on any failure.
Component CreateComponent(std::string_view moduleName, std::string_view classId);

}  // namespace plat
