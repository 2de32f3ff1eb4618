// Material: the look of a renderer (colour, main texture) plus named float values that
// particular drawings read (a grid's spacing, for instance). Shared between renderers.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/math/color.h"

namespace engine {

class Texture2D;

class Material {
 public:
  explicit Material(std::string shader = "Unlit") : shader_(std::move(shader)) {}

  const std::string& shader() const { return shader_; }
  Color color = Color::white();
  std::shared_ptr<Texture2D> mainTexture;

  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  [[nodiscard]] bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  // 0 for a value that was never set.
  [[nodiscard]] float getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }

 private:
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
