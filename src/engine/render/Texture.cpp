#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/FileRead.h"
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

// Generated textures: pixels made in code, RGBA8, the top row first.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(4u * width * height, 0) {}
  void Set(int x, int y, std::array<std::uint8_t, 4> rgba) {
    std::copy(rgba.begin(), rgba.end(), pixels_.begin() + 4 * (static_cast<std::size_t>(y) * width_ + x));
  }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  std::vector<std::uint8_t> Take() { return std::move(pixels_); }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

using Rgba = std::array<std::uint8_t, 4>;

// Capital letters on a 5 × 7 grid, top row first; '#' is ink.
const std::array<const char*, 7>& LetterRows(char letter) {
  static const std::array<const char*, 7> kA = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
  static const std::array<const char*, 7> kB = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
  static const std::array<const char*, 7> kC = {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."};
  return letter == 'A' ? kA : letter == 'B' ? kB : kC;
}

// The pattern under each letter: stripes, dots or checks, each in its own colours.
Rgba LetterBackground(char letter, int x, int y) {
  switch (letter) {
    case 'A':  // warm orange, diagonal stripes
      return ((x + y) / 16) % 2 ? Rgba{246, 150, 54, 255} : Rgba{214, 86, 14, 255};
    case 'B': {  // blue, light dots on a grid
      const int dx = x % 24 - 12, dy = y % 24 - 12;
      return dx * dx + dy * dy <= 36 ? Rgba{160, 208, 255, 255} : Rgba{36, 84, 196, 255};
    }
    default:  // green and white checks
      return ((x / 16) + (y / 16)) % 2 ? Rgba{236, 246, 236, 255} : Rgba{36, 150, 64, 255};
  }
}

std::atomic<Texture::LetterInk> gLetterInk{nullptr};

// The letter's coverage (0..255 a pixel): drawn by the letter ink when one is set, else from
// the bitmap, each cell of it a square of full coverage.
std::vector<std::uint8_t> LetterCoverage(char letter, int size, int cell) {
  const auto n = static_cast<std::size_t>(size);
  if (const Texture::LetterInk ink = gLetterInk.load()) {
    std::vector<std::uint8_t> drawn = ink(letter, size, 7 * cell);
    if (drawn.size() == n * n) return drawn;
  }
  const auto& rows = LetterRows(letter);
  const int left = (size - 5 * cell) / 2, top = (size - 7 * cell) / 2;
  std::vector<std::uint8_t> coverage(n * n, 0);
  for (int y = top; y < top + 7 * cell && y < size; ++y) {
    for (int x = left; x < left + 5 * cell && x < size; ++x) {
      coverage[y * n + x] = rows[(y - top) / cell][(x - left) / cell] == '#' ? 255 : 0;
    }
  }
  return coverage;
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, int t) { return static_cast<std::uint8_t>((a * (255 - t) + b * t + 127) / 255); }

std::vector<std::uint8_t> MakeLetter(char letter, int size) {
  Canvas c(size, size);
  const int cell = size * 3 / 32;  // the letter fills about half the width
  const auto n = static_cast<std::size_t>(size);
  const std::vector<std::uint8_t> coverage = LetterCoverage(letter, size, cell);
  std::vector<char> ink(n * n, 0);
  for (std::size_t i = 0; i < n * n; ++i) ink[i] = coverage[i] >= 128;
  // The dark outline: every pixel within `outline` of ink along both axes (a square around
  // each inked pixel), found as a run along the rows and then along the columns, so the cost
  // does not grow with the outline's width squared. The ink lies inside the canvas, so
  // nothing beyond its edge counts.
  const int outline = std::max(2, cell / 3);
  auto dilate = [&](const std::vector<char>& in, bool alongRows) {
    std::vector<char> out(n * n, 0);
    for (int a = 0; a < size; ++a) {
      int lastInk = -outline - 1;  // where the latest ink was seen along this line
      std::vector<int> next(n + 1, size + outline + 1);  // the next ink at or after each place
      for (int b = size - 1; b >= 0; --b) {
        const std::size_t at = alongRows ? a * n + b : b * n + a;
        next[b] = in[at] ? b : next[b + 1];
      }
      for (int b = 0; b < size; ++b) {
        const std::size_t at = alongRows ? a * n + b : b * n + a;
        if (in[at]) lastInk = b;
        out[at] = (b - lastInk <= outline) || (next[b] - b <= outline);
      }
    }
    return out;
  };
  const std::vector<char> near = dilate(dilate(ink, true), false);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::size_t at = y * n + x;
      // The white ink over the outline (or the pattern), blended by coverage at its edges.
      const Rgba under = near[at] ? Rgba{28, 28, 40, 255} : LetterBackground(letter, x, y);
      const int t = coverage[at];
      c.Set(x, y, {Mix(under[0], 255, t), Mix(under[1], 255, t), Mix(under[2], 255, t), 255});
    }
  }
  return c.Take();
}

// White with an alpha made from the distance to the centre (0 there, 1 at the edge midpoints).
template <class Alpha>
std::vector<std::uint8_t> MakeRadial(int size, Alpha alpha) {
  Canvas c(size, size);
  const float half = 0.5f * static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float a = std::clamp(alpha(std::sqrt(dx * dx + dy * dy), half), 0.0f, 1.0f);
      c.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
    }
  }
  return c.Take();
}

// A badge: a dark disc (transparent outside) with a thick white mark drawn along `strokes`
// (pairs of points in 0..1, y down), so it reads by its shape alone.
std::vector<std::uint8_t> MakeBadge(int size, const std::vector<std::array<float, 4>>& strokes) {
  Canvas c(size, size);
  constexpr float kRadius = 0.47f;
  constexpr float kHalfWidth = 0.065f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      if (std::hypot(u - 0.5f, v - 0.5f) > kRadius) continue;  // stays transparent
      bool mark = false;
      for (const auto& [x0, y0, x1, y1] : strokes) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float t = std::clamp(((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        mark = mark || std::hypot(u - (x0 + t * dx), v - (y0 + t * dy)) <= kHalfWidth;
      }
      c.Set(x, y, mark ? Rgba{255, 255, 255, 255} : Rgba{28, 28, 40, 255});
    }
  }
  return c.Take();
}

struct GeneratedRecipe {
  std::string name;
  int size;
  std::function<std::vector<std::uint8_t>(int)> make;
};

const std::vector<GeneratedRecipe>& GeneratedRecipes() {
  static const std::vector<GeneratedRecipe> recipes = {
      {"gen:letter_A", 128, [](int s) { return MakeLetter('A', s); }},
      {"gen:letter_B", 128, [](int s) { return MakeLetter('B', s); }},
      {"gen:letter_C", 128, [](int s) { return MakeLetter('C', s); }},
      {"gen:white", 4, [](int s) { return std::vector<std::uint8_t>(4u * s * s, 255); }},
      {"gen:glow", 64,
       [](int s) {
         return MakeRadial(s, [](float r, float) {
           const float t = std::max(0.0f, 1.0f - r);
           return t * t * (3.0f - 2.0f * t);
         });
       }},
      {"gen:circle", 64, [](int s) { return MakeRadial(s, [](float r, float half) { return (1.0f - r) * half + 0.5f; }); }},
      {"gen:tick", 64, [](int s) { return MakeBadge(s, {{0.25f, 0.52f, 0.42f, 0.70f}, {0.42f, 0.70f, 0.76f, 0.32f}}); }},
      {"gen:cross", 64, [](int s) { return MakeBadge(s, {{0.30f, 0.30f, 0.70f, 0.70f}, {0.70f, 0.30f, 0.30f, 0.70f}}); }},
  };
  return recipes;
}

}  // namespace

std::shared_ptr<const Texture> Texture::Generated(std::string_view name) {
  // The set is made once, on first use, under the guarantee of static initialisation; each
  // texture makes its pixels when they are first asked for.
  static const std::map<std::string, std::shared_ptr<const Texture>, std::less<>> all = [] {
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> out;
    for (const GeneratedRecipe& recipe : GeneratedRecipes()) {
      out.emplace(recipe.name, std::shared_ptr<const Texture>(new Texture("", recipe.name, recipe.size, recipe.size, Vec4(1.0f),
                                                                          {}, [&recipe] { return recipe.make(recipe.size); })));
    }
    return out;
  }();
  const auto it = all.find(name);
  return it == all.end() ? nullptr : it->second;
}

void Texture::SetLetterInk(LetterInk ink) noexcept { gLetterInk.store(ink); }

const std::vector<std::string>& Texture::GeneratedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const GeneratedRecipe& recipe : GeneratedRecipes()) out.push_back(recipe.name);
    return out;
  }();
  return names;
}

std::shared_ptr<const Texture> Texture::Load(const std::string& assetPath) {
  if (assetPath.starts_with(kGeneratedPrefix)) {
    if (auto texture = Generated(assetPath)) return texture;
    std::string known;
    for (const std::string& n : GeneratedNames()) known += (known.empty() ? "" : ", ") + n;
    throw LoadError(assetPath, "", "", "no generated texture has this name (known: " + known + ")");
  }
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Texture>> cache;  // by file on disk
  const std::string file = Assets::Path(assetPath).string();
  {
    const std::lock_guard lock(mutex);
    if (auto it = cache.find(file); it != cache.end()) return it->second;
  }
  // Read whole (a regular file within the size limit), so that a FIFO or a huge file is
  // refused here, before the renderer decodes it.
  const FileReadResult read = ReadRegularFile(file, kMaxMediaFileBytes);
  if (!read.ok()) throw LoadError(assetPath, "", "", "cannot read: " + read.error);
  std::istringstream in(read.bytes);
  const auto size = ReadPngSize(in);
  if (!size) throw LoadError(assetPath, "", "", "not a PNG image");
  if (size->width > kMostSide || size->height > kMostSide) {
    throw LoadError(assetPath, "", "", "the picture is " + std::to_string(size->width) + " x " +
                                           std::to_string(size->height) + " pixels; at most " +
                                           std::to_string(kMostSide) + " on a side");
  }
  std::shared_ptr<Texture> texture(new Texture(assetPath, assetPath, size->width, size->height, Vec4(1.0f)));
  texture->file_ = file;
  const std::lock_guard lock(mutex);
  return cache.emplace(file, std::move(texture)).first->second;  // a racing load keeps the first
}

const std::vector<std::uint8_t>& Texture::pixels() const {
  if (makePixels_) std::call_once(pixelsMade_, [this] { pixels_ = makePixels_(); });
  return pixels_;
}

std::shared_ptr<const Texture> Texture::Solid(Vec4 color, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::vector<std::uint8_t> pixels(4u * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = byte(color.r);
    pixels[i + 1] = byte(color.g);
    pixels[i + 2] = byte(color.b);
    pixels[i + 3] = byte(color.a);
  }
  return std::shared_ptr<const Texture>(new Texture("", "", width, height, color, std::move(pixels)));
}

std::shared_ptr<const Texture> Texture::Missing() {
  static const std::shared_ptr<const Texture> missing = [] {
    std::vector<std::uint8_t> pixels = {255, 0, 255, 255, 200, 0, 200, 255,  //
                                        200, 0, 200, 255, 255, 0, 255, 255};
    return std::shared_ptr<const Texture>(
        new Texture("", "", 2, 2, Vec4(1, 0, 1, 1), std::move(pixels)));
  }();
  return missing;
}

}  // namespace df
