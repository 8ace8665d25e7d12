#pragma once
// Textures uploaded to the GPU, made on first use and kept while the engine Texture lives.
// A file texture is decoded here (PNG through stb_image). One that cannot be read or decoded,
// or is larger than the GL can hold, is drawn magenta, so it stands out on screen, and logs one
// error naming the file. Needs a
// current OpenGL context for its whole life.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace df::gl {

class GpuTextures {
 public:
  GpuTextures();
  ~GpuTextures();
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;

  // The GL texture name of `texture` (uploading it now if needed); null gives plain white.
  // `clear`, when given, says whether some of its texels are mostly see-through.
  unsigned Get(const std::shared_ptr<const Texture>& texture, bool* clear = nullptr);
  // A texture for an 8-bit single-channel coverage image (a glyph atlas), drawn as white with
  // that coverage as alpha, uploaded once while `owner` (whose immutable image it is) lives.
  unsigned GetCoverage(const std::shared_ptr<const void>& owner, int width, int height, const unsigned char* pixels);
  // Releases textures whose engine Texture no longer exists.
  void Sweep();

  [[nodiscard]] unsigned white() const noexcept { return white_; }
  [[nodiscard]] unsigned magenta() const noexcept { return magenta_; }

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    unsigned name = 0;
    bool fallback = false;  // the shared magenta texture, not owned
    bool clear = false;     // some texel has alpha below one half
  };
  struct Coverage {
    std::weak_ptr<const void> owner;
    unsigned name = 0;
  };
  unsigned Upload(const Texture& texture, Entry& entry);

  std::unordered_map<const Texture*, Entry> entries_;
  std::unordered_map<const void*, Coverage> coverage_;
  unsigned white_ = 0;
  unsigned magenta_ = 0;
};

}  // namespace df::gl
