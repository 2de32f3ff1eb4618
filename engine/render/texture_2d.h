// Texture2D: an RGBA8 image in memory (rows top first) that renderers upload on demand;
// also the PNG/JPG encoder and decoder for screenshots and image files.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec4.h"

namespace engine {

class Texture2D {
 public:
  Texture2D(int width, int height, Color32 fill = {0, 0, 0, 0});

  // Decodes PNG/JPG/BMP bytes; null (and an error line) for bad data.
  static std::shared_ptr<Texture2D> decode(std::span<const std::uint8_t> bytes, std::string name = {});
  static std::shared_ptr<Texture2D> loadFile(const std::string& path);
  // A white 1x1 texture shared by untextured graphics.
  static const std::shared_ptr<Texture2D>& white();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // (x, y) with y counted from the top row; out of range reads give transparent black.
  Color32 pixel(int x, int y) const;
  void setPixel(int x, int y, Color32 c);
  void fill(Color32 c);
  const std::vector<Color32>& pixels() const { return pixels_; }
  // Replaces all pixels (size must be width*height, else ArgumentError).
  void setPixels(std::vector<Color32> pixels);

  // Bumped by every change so renderers re-upload.
  std::uint64_t revision() const { return revision_; }
  std::uint64_t id() const { return id_; }

  std::vector<std::uint8_t> encodePng() const;
  std::vector<std::uint8_t> encodeJpg(int quality = 90) const;
  bool savePng(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
  std::string name_;
  std::uint64_t revision_ = 1;
  std::uint64_t id_ = 0;
};

// A region of a texture used by images: rect in texture pixels (origin bottom-left, like
// UI space), pivot 0..1, pixels per unit and a 9-slice border (left, bottom, right, top).
struct Sprite {
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vec4 border{};
  std::string name;

  static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, Rect rect = {}, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
};

}  // namespace engine
