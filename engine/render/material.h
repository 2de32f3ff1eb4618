// Material: the look of a renderer (colour, main texture) plus named float and colour values
// that particular drawings read (a grid's spacing, for instance). Shared between renderers.
//
// Highlight: sprite and mesh renderers add `kHighlightColor` x `kHighlightStrength` to the rgb
// of what they draw (clamped to 1, alpha kept), so a strength of 0 or an unset pair leaves the
// look unchanged and 1 makes it glow in that colour.
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/vec4.h"

namespace engine {

class Texture2D;

class Material {
 public:
  static constexpr const char* kHighlightStrength = "_HighlightStrength";
  static constexpr const char* kHighlightColor = "_HighlightColor";

  explicit Material(std::string shader = "Unlit") : shader_(std::move(shader)) {}

  const std::string& shader() const { return shader_; }
  Color color = Color::white();
  std::shared_ptr<Texture2D> mainTexture;

  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  [[nodiscard]] bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  // 0 for a value that was never set.
  [[nodiscard]] float getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }

  void setColor(const std::string& name, Color value) { colors_[name] = value; }
  [[nodiscard]] bool hasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }
  // Clear black for a value that was never set.
  [[nodiscard]] Color getColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
  }

  void setVector(const std::string& name, Vec4 value) { vectors_[name] = value; }
  [[nodiscard]] bool hasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }
  // Zero for a value that was never set.
  [[nodiscard]] Vec4 getVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vec4{} : it->second;
  }
  // Named textures besides the main one (null clears).
  void setTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    if (texture) textures_[name] = std::move(texture);
    else textures_.erase(name);
  }
  [[nodiscard]] std::shared_ptr<Texture2D> getTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
  }

  // `base` with this material's highlight added (see the file comment).
  [[nodiscard]] Color highlighted(Color base) const {
    const float k = getFloat(kHighlightStrength);
    if (k == 0.0f) return base;
    const Color h = getColor(kHighlightColor);
    auto add = [k](float a, float b) { return std::min(1.0f, a + b * k); };
    return {add(base.r, h.r), add(base.g, h.g), add(base.b, h.b), base.a};
  }

 private:
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

}  // namespace engine
