// Colour ramp from colour keys and alpha keys over [0, 1] (particle colour over lifetime,
// line renderers).
#pragma once
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/color.h"

namespace engine {

ENGINE_ENUM(GradientMode, (Blend, 0), (Fixed, 1))

struct GradientColorKey {
  Color color;
  float time = 0.0f;
  bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
  bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient {
 public:
  // Default: white, opaque.
  Gradient();

  // Keys are sorted by time; times are clamped to [0, 1]. An empty list gives the default key.
  void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  Color evaluate(float time) const;

  GradientMode mode = GradientMode::Blend;

  bool operator==(const Gradient& o) const {
    return colorKeys_ == o.colorKeys_ && alphaKeys_ == o.alphaKeys_ && mode == o.mode;
  }

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
