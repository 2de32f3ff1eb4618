// RenderTexture: an off-screen image a camera draws into and UI raw images show. It is only a
// description (size, depth bits, format); each render device creates the matching SDL target
// texture when it first draws into it and frees it once the RenderTexture is gone.
// RenderTexturePool hands out temporary ones and takes them back for reuse by size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/enum.h"

namespace engine {

// Colour layout of a render texture; every format is stored as RGBA8 on the device.
ENGINE_ENUM(RenderTextureFormat, (R8G8B8A8_UNorm, 8))

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits = 0,
                RenderTextureFormat format = RenderTextureFormat::R8G8B8A8_UNorm);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  // Stored only: drawing has no depth buffer (painter's order).
  [[nodiscard]] int depthBits() const { return depthBits_; }
  [[nodiscard]] RenderTextureFormat format() const { return format_; }
  [[nodiscard]] std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Bumped whenever a camera drew into it (lets tests and shows see fresh content).
  [[nodiscard]] std::uint64_t renderCount() const { return renderCount_; }
  void markRendered() { ++renderCount_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int depthBits_ = 0;
  RenderTextureFormat format_ = RenderTextureFormat::R8G8B8A8_UNorm;
  std::uint64_t id_ = 0;
  std::uint64_t renderCount_ = 0;
  std::string name_;
};

// Temporary render textures (main thread). `acquire` gives a released texture of exactly the
// asked size, depth and format when there is one, else a new one; `release` keeps it for the
// next `acquire`. At most `kMaxFree` released textures are kept; older ones are dropped.
class RenderTexturePool {
 public:
  static constexpr std::size_t kMaxFree = 8;

  [[nodiscard]] static std::shared_ptr<RenderTexture> acquire(
      int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::R8G8B8A8_UNorm);
  // Null is ignored; releasing one texture twice keeps it once.
  static void release(std::shared_ptr<RenderTexture> texture);

  [[nodiscard]] static std::size_t freeCount();
  // Textures created by `acquire` since start-up (or the last reset).
  [[nodiscard]] static std::size_t createdCount();
  static void clear();
};

}  // namespace engine
