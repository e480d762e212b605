/*
 * Loads shared objects by bare name and creates objects through factories they export. A name
 * becomes a .so file name, tried first in the folder of the binary that contains this code and
 * then through the loader's own search. CreateComponent runs the whole path: load, find the
 * factory by class id, call it, and return the object together with the module that keeps its code
 * mapped. A failure at one of these steps leaves both members null.
 */
#include "platform/Module.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <cstdint>
#include <filesystem>

namespace plat {
namespace {

void* Open(const std::string& file) { return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }

// Only `s` is lowered, so `tail` must be given in lower case.
bool EndsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  }
  return true;
}

}  // namespace

// Both suffix tests ignore case while the stem keeps its own: "Foo.DLL" gives "Foo.so", and
// "foo.SO" stays as it is.
std::string ModuleFileName(std::string_view name) {
  if (EndsWith(name, ".dll")) name.remove_suffix(4);
  std::string file(name);
  if (!EndsWith(file, ".so")) file += ".so";
  return file;
}

namespace {

struct Search {
  std::uintptr_t address = 0;
  bool found = false;
  std::string path;
};

// Callback for dl_iterate_phdr: returning 1 ends the walk once a loadable segment covers the
// address, 0 moves on to the next object.
int FindObject(dl_phdr_info* info, std::size_t, void* data) {
  auto* s = static_cast<Search*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (s->address < start || s->address >= start + ph.p_memsz) continue;
    s->found = true;
    s->path = info->dlpi_name ? info->dlpi_name : "";
    return 1;
  }
  return 0;
}

}  // namespace

std::string OwnModuleFolder() {
  Search s;
  // This function's own address is the probe, so the object found is the one this code was linked
  // into, which may be a library rather than the program.
  s.address = reinterpret_cast<std::uintptr_t>(&OwnModuleFolder);
  ::dl_iterate_phdr(FindObject, &s);
  if (!s.found) return {};
  // The program itself has no name in the loader's list, and the one it was started by may be
  // relative to a directory it has left since.
  std::error_code ec;
  const auto path = std::filesystem::canonical(s.path.empty() ? "/proc/self/exe" : s.path, ec);
  if (ec) return {};
  return path.parent_path().string() + "/";
}

std::unique_ptr<Module> Module::Load(std::string_view name) {
  // A bare name only: a path would let the caller's input pick any file.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return nullptr;
  const std::string file = ModuleFileName(name);
  void* handle = nullptr;
  std::string path;
  if (const std::string folder = OwnModuleFolder(); !folder.empty()) {
    path = folder + file;
    handle = Open(path);
  }
  if (!handle) {
    // Without a slash in the name, dlopen goes through its search path.
    path = file;
    handle = Open(path);
  }
  if (!handle) return nullptr;
  return std::unique_ptr<Module>(new Module(handle, std::move(path)));
}

Module::~Module() { ::dlclose(handle_); }

void* Module::Symbol(const char* name) const { return ::dlsym(handle_, name); }

std::string ComponentFactoryName(std::string_view classId) {
  std::string out = "CLSID_";
  for (const char c : classId) {
    if (c == '{' || c == '}') continue;
    // Symbol lookup is case-sensitive, so upper-casing lets an id written in lower case reach the
    // same export.
    out += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

Component CreateComponent(std::string_view moduleName, std::string_view classId) {
  Component c;
  c.module = Module::Load(moduleName);
  if (!c.module) return c;
  using Factory = void* (*)();
  const auto factory = reinterpret_cast<Factory>(c.module->Symbol(ComponentFactoryName(classId).c_str()));
  if (!factory) {
    c.module.reset();
    return c;
  }
  c.object = factory();
  if (!c.object) c.module.reset();
  return c;
}

}  // namespace plat
