/*
 * Finds the desktop module in the candidate folders, loads it and hands out the backend its entry
 * point returns. The first Load does the work, and its outcome, success or failure, is kept for
 * the rest of the process.
 */
#include "app/BackendModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/InstallLayout.h"

namespace df::app {
namespace {

struct Loaded {
  Backend* backend = nullptr;
  std::string error;
};

Loaded LoadOnce() {
  const std::vector<std::filesystem::path> folders = DesktopModuleFolders();
  if (folders.empty()) return {nullptr, "cannot find the program's folder to load " + std::string(kDesktopModuleFile)};
  std::string file;
  std::error_code ec;
  for (const auto& folder : folders) {
    file = (folder / kDesktopModuleFile).string();
    // The error_code overload makes an unreadable folder count as a miss instead of throwing;
    // clearing `file` leaves it empty when no folder matches.
    if (std::filesystem::is_regular_file(file, ec)) break;
    file.clear();
  }
  if (file.empty()) {
    return {nullptr, "the desktop module " + (folders.front() / kDesktopModuleFile).string() + " is missing"};
  }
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
  // The handle is not closed, since the backend's code and object live in the module.
  return {backend, {}};
}

}  // namespace

Backend* BackendModule::Load(std::string& error) {
  static const Loaded loaded = LoadOnce();
  // On success `error` keeps whatever the caller had in it.
  if (!loaded.backend) error = loaded.error;
  return loaded.backend;
}

}  // namespace df::app
