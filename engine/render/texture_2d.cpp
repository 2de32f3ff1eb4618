/*
 * Holds an RGBA image in memory and converts it to and from image files through the stb libraries.
 * loadFile reads the bytes and passes them to decode, while savePng writes what encodePng returns.
 * The id tells textures apart and the revision tells states of one texture apart, so a cache can
 * key on the first and compare the second. For that to work, each method that changes pixels after
 * construction has to bump the revision.
 */
#include "engine/render/texture_2d.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace engine {

namespace {
// The first id is 1, which leaves 0 free to mean no texture. The atomic counter lets textures be
// constructed on several threads without sharing an id.
std::uint64_t nextTextureId() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}
// Write callback for stb, which may deliver an image in several pieces; each piece is appended to
// the vector passed as ctx.
void appendBytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
  auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

// Negative sizes become 0, so the pixel count cannot wrap around when it is cast to size_t. One
// zero side is enough for an empty image.
Texture2D::Texture2D(int width, int height, Color32 fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), id_(nextTextureId()) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_, fill);
}

std::shared_ptr<Texture2D> Texture2D::decode(std::span<const std::uint8_t> bytes, std::string name) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand every image to four channels, whatever the file holds; n receives
  // the file's own channel count and is not used. The copy below relies on this layout matching
  // Color32.
  unsigned char* data = bytes.empty() ? nullptr
                                      : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    Log::error("[Texture2D] Unable to decode image \"" + name + "\": " +
               (bytes.empty() ? "no data" : stbi_failure_reason()));
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h);
  std::memcpy(tex->pixels_.data(), data, static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  tex->name_ = std::move(name);
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::error("[Texture2D] Unable to open image file \"" + path + "\"");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes, path);
}

// One shared object for the whole program, so a pixel written to it changes every graphic that
// uses it.
const std::shared_ptr<Texture2D>& Texture2D::white() {
  static const std::shared_ptr<Texture2D> tex = [] {
    auto t = std::make_shared<Texture2D>(1, 1, Color32{255, 255, 255, 255});
    t->setName("White");
    return t;
  }();
  return tex;
}

Color32 Texture2D::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Rows are stored one after the other: in a texture 4 wide, (1, 2) is element 2 * 4 + 1 = 9. The
  // cast comes first so that the product is computed in size_t.
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture2D::setPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  ++revision_;
}

void Texture2D::fill(Color32 c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
  ++revision_;
}

void Texture2D::setPixels(std::vector<Color32> pixels) {
  // Checked before anything changes, so a rejected call leaves the image and its revision as they
  // were.
  if (pixels.size() != pixels_.size()) throw ArgumentError("Pixel count does not match the texture size.");
  pixels_ = std::move(pixels);
  ++revision_;
}

std::vector<std::uint8_t> Texture2D::encodePng() const {
  std::vector<std::uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  stbi_write_png_to_func(appendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
  return out;
}

std::vector<std::uint8_t> Texture2D::encodeJpg(int quality) const {
  std::vector<std::uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  // JPG has no alpha channel, so stb drops the alpha of the pixels here.
  stbi_write_jpg_to_func(appendBytes, &out, width_, height_, 4, pixels_.data(), quality);
  return out;
}

bool Texture2D::savePng(const std::string& path) const {
  auto bytes = encodePng();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (bytes.empty() || !out) {
    Log::error("[Texture2D] Unable to write PNG \"" + path + "\"");
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // An empty rect stands for the whole texture. The size has to be read before the pointer is
  // moved into the sprite.
  if (texture && rect.width == 0 && rect.height == 0)
    rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace engine
