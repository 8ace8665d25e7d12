#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

struct PngSize {
  int width = 0;
  int height = 0;
};

// The size from a PNG's first chunk, which the format requires to be the image header.
std::optional<PngSize> ReadPngSize(std::istream& in) {
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return std::nullopt;
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
  auto be32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(head[at]) << 24) | (static_cast<std::uint32_t>(head[at + 1]) << 16) |
           (static_cast<std::uint32_t>(head[at + 2]) << 8) | static_cast<std::uint32_t>(head[at + 3]);
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
  return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

std::shared_ptr<const Texture> Texture::Load(const std::string& assetPath) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Texture>> cache;  // by file on disk
  const std::string file = Assets::Path(assetPath).string();
  {
    const std::lock_guard lock(mutex);
    if (auto it = cache.find(file); it != cache.end()) return it->second;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    throw LoadError(assetPath, "", "", "cannot read: it is a folder");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw LoadError(assetPath, "", "", "cannot read: " + (err ? std::generic_category().message(err)
                                                                : std::string("cannot open the file")));
  }
  const auto size = ReadPngSize(in);
  if (!size) throw LoadError(assetPath, "", "", "not a PNG image");
  std::shared_ptr<const Texture> texture(new Texture(assetPath, size->width, size->height, Vec4(1.0f)));
  const std::lock_guard lock(mutex);
  return cache.emplace(file, std::move(texture)).first->second;  // a racing load keeps the first
}

std::shared_ptr<const Texture> Texture::Solid(Vec4 color, int width, int height) {
  return std::shared_ptr<const Texture>(new Texture("", std::max(width, 1), std::max(height, 1), color));
}

}  // namespace df
