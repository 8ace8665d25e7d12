/*
 * Turns engine textures and coverage bitmaps into GL textures on first request and hands back the
 * cached names afterwards. Both caches are keyed by the address of the owning object and hold it
 * weakly, so they do not keep it alive; Sweep deletes the GL textures of owners that have gone. A
 * texture that cannot be loaded or drawn shares one magenta texture, and its entry is marked so
 * that the shared name is not deleted with it. Every call that touches GL, the constructor and
 * destructor included, needs the context to be current.
 */
#include "gl/GpuTextures.h"

#include "gl/GlApi.h"
#include <stb_image.h>

#include <climits>
#include <cstring>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace df::gl {
namespace {

// RGBA8 pixels, the top row first, into a new texture (GL's first row is the bottom one, where
// v = 0 samples, so the rows go in reversed).
GLuint MakeTexture(int width, int height, const unsigned char* topFirst, bool smooth) {
  std::vector<unsigned char> bottomFirst(static_cast<std::size_t>(width) * height * 4);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With a height of 3, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    std::memcpy(bottomFirst.data() + row * (height - 1 - y), topFirst + row * y, row);
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (smooth) {
    // Has to follow the upload of level 0, from which the smaller levels are made.
    glGenerateMipmap(GL_TEXTURE_2D);
    // One mip level per sample (not a blend of two): half the cost in software, and the
    // difference does not show at these sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, leaving it would
    // make the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return name;
}

bool HasClearTexels(const unsigned char* rgba, std::size_t count) {
  // Starts at 3 and steps by 4 to visit only the alpha bytes. One alpha below 128 is enough: 127
  // counts as clear, 128 does not.
  for (std::size_t i = 3; i < count * 4; i += 4) {
    if (rgba[i] < 128) return true;
  }
  return false;
}

}  // namespace

GpuTextures::GpuTextures() {
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, false);
  // A 2 × 2 check of two magentas: plainly wrong on screen, whatever the lighting.
  const unsigned char magenta[16] = {255, 0, 255, 255, 200, 0, 200, 255, 200, 0, 200, 255, 255, 0, 255, 255};
  magenta_ = MakeTexture(2, 2, magenta, false);
}

GpuTextures::~GpuTextures() {
  for (auto& [texture, e] : entries_) {
    // A fallback entry holds the name of `magenta_`, which is deleted once, below.
    if (!e.fallback) glDeleteTextures(1, &e.name);
  }
  for (auto& [key, c] : coverage_) glDeleteTextures(1, &c.name);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &magenta_);
}

unsigned GpuTextures::Upload(const Texture& texture, Entry& entry) {
  bool& fallback = entry.fallback;
  // The entry may have served another texture before, so both flags are reset before any early
  // return.
  fallback = false;
  entry.clear = false;
  GLint most = 0;
  // Asked of the driver because the limit differs between machines; images beyond it are refused
  // before any upload.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  if (texture.generated()) {
    const auto& px = texture.pixels();
    if (texture.width() > most || texture.height() > most) {
      Log::Error("generated texture " + texture.name() + ": larger than the " + std::to_string(most) +
                 " pixels this renderer can draw; drawn magenta");
      fallback = true;
      return magenta_;
    }
    // MakeTexture reads width × height × 4 bytes without checking, so the buffer must have exactly
    // that size: 16 × 16 needs 1024 bytes.
    if (px.size() == static_cast<std::size_t>(texture.width()) * texture.height() * 4) {
      entry.clear = HasClearTexels(px.data(), px.size() / 4);
      return MakeTexture(texture.width(), texture.height(), px.data(), true);
    }
    Log::Error("texture " + texture.name() + ": generated without pixels; drawn magenta");
    fallback = true;
    return magenta_;
  }
  const std::string& file = texture.file();
  int width = 0, height = 0, channels = 0;
  const FileReadResult read = ReadRegularFile(file, kMaxMediaFileBytes);
  // The decoder takes its length as an int, hence the INT_MAX test. The final 4 asks for RGBA
  // whatever the file holds, so the code below can count on four bytes per pixel; `channels` only
  // reports the file's own number.
  unsigned char* pixels =
      read.ok() && read.bytes.size() <= static_cast<std::size_t>(INT_MAX)
          ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(read.bytes.data()),
                                  static_cast<int>(read.bytes.size()), &width, &height, &channels, 4)
          : nullptr;
  if (!pixels) {
    const char* reason = read.ok() ? stbi_failure_reason() : read.error.c_str();
    Log::Error("texture " + texture.assetPath() + " (" + file + "): cannot decode the image" +
               (reason && *reason ? std::string(": ") + reason : std::string()) + "; drawn magenta");
    fallback = true;
    return magenta_;
  }
  if (width > most || height > most) {
    // The decoder's buffer belongs to this function, so it is freed on this early return as well
    // as after the upload.
    stbi_image_free(pixels);
    Log::Error("texture " + texture.assetPath() + " (" + file + "): " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels is larger than the " + std::to_string(most) +
               " this renderer can draw; drawn magenta");
    fallback = true;
    return magenta_;
  }
  entry.clear = HasClearTexels(pixels, static_cast<std::size_t>(width) * height);
  const GLuint name = MakeTexture(width, height, pixels, true);
  // The pixels can go now: GL has taken its own copy.
  stbi_image_free(pixels);
  return name;
}

unsigned GpuTextures::Get(const std::shared_ptr<const Texture>& texture, bool* clear) {
  if (clear) *clear = false;
  // No texture means plain white, which leaves a colour multiplied by it unchanged.
  if (!texture) return white_;
  Entry& e = entries_[texture.get()];
  // A new texture can be created at the address of one that has gone, so a matching key is not
  // enough: the weak handle must still lead to this same object. A failed load also leaves a name,
  // that of the magenta texture, so it is neither retried nor logged again on later calls.
  if (!e.name || e.source.lock() != texture) {
    // Frees what the previous owner of this address left behind, unless that was the shared
    // magenta.
    if (e.name && !e.fallback) glDeleteTextures(1, &e.name);
    e.source = texture;
    e.name = Upload(*texture, e);
  }
  if (clear) *clear = e.clear;
  return e.name;
}

unsigned GpuTextures::GetCoverage(const std::shared_ptr<const void>& owner, int width, int height,
                                  const unsigned char* pixels) {
  Coverage& c = coverage_[owner.get()];
  // While the owner lives, its first upload is kept and `pixels` is not read again, so a changed
  // bitmap needs a new owner.
  if (c.name && c.owner.lock() == owner) return c.name;
  // For a new owner at an old address the GL name is reused, and the upload below replaces its
  // contents and size.
  if (!c.name) glGenTextures(1, &c.name);
  c.owner = owner;
  glBindTexture(GL_TEXTURE_2D, c.name);
  // White texels whose alpha is the coverage: what a swizzle of a one-channel texture would
  // give, but WebGL2 has no texture swizzle, so the texels are expanded here once, at upload.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, 255);
  // A coverage of 128 becomes the texel (255, 255, 255, 128).
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) rgba[4 * i + 3] = pixels[i];
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only level 0 exists here, so the filter must be one that does not use mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return c.name;
}

void GpuTextures::Sweep() {
  for (auto it = coverage_.begin(); it != coverage_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.name);
      // Erasing invalidates the iterator, so the loop goes on from the one `erase` returns and
      // advances by itself only when an entry stays.
      it = coverage_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      // The entry goes either way, but a fallback's name is still in use as the shared magenta.
      if (!it->second.fallback) glDeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace df::gl
