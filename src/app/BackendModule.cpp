#include "app/BackendModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace df::app {
namespace {

// The folder of the running program, from /proc/self/exe (symbolic links resolved); empty
// when it cannot be read.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

struct Loaded {
  Backend* backend = nullptr;
  std::string error;
};

Loaded LoadOnce() {
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return {nullptr, "cannot find the program's folder to load " + std::string(kDesktopModuleFile)};
  const std::string file = (folder / kDesktopModuleFile).string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {nullptr, "the desktop module " + file + " is missing"};
  // Every symbol resolved now: a module that does not fit this program fails here, with the
  // loader's message, instead of in the middle of a frame.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, "cannot load the desktop module: " + std::string(why ? why : file)};
  }
  using Entry = Backend* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "DfDesktopBackend"));
  if (!entry) return {nullptr, "the desktop module " + file + " has no entry point"};
  Backend* backend = entry();
  if (!backend) return {nullptr, "the desktop module " + file + " gave no backend"};
  return {backend, {}};
}

}  // namespace

Backend* BackendModule::Load(std::string& error) {
  static const Loaded loaded = LoadOnce();
  if (!loaded.backend) error = loaded.error;
  return loaded.backend;
}

}  // namespace df::app
