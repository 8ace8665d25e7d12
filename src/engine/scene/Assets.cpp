#include "engine/scene/Assets.h"

#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/scene/LoadError.h"

namespace df {
namespace {

std::mutex gMutex;
std::filesystem::path gRoot = "assets";

}  // namespace

std::filesystem::path Assets::Root() {
  std::lock_guard lock(gMutex);
  return gRoot;
}

void Assets::SetRoot(std::filesystem::path dir) {
  std::lock_guard lock(gMutex);
  gRoot = std::move(dir);
}

std::filesystem::path Assets::Path(std::string_view relative) {
  std::filesystem::path p{std::string(relative)};
  if (p.is_absolute()) return p;
  return Root() / p;
}

std::string Assets::ReadText(std::string_view relative) {
  const std::filesystem::path p = Path(relative);
  const std::string name(relative);
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    throw LoadError(name, "", "", "cannot read: it is a folder");
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw LoadError(name, "", "",
                    "cannot read: " + (err ? std::generic_category().message(err)
                                           : std::string("cannot open the file")));
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw LoadError(name, "", "", "cannot read: read error");
  return text.str();
}

}  // namespace df
