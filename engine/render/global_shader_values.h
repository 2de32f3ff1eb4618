// Global shader values: named floats, vectors and colours that every material sees (the
// environment's sky, haze and fog colours, fake point lights, the focus area), and the fog
// settings. The renderer reads the sky names for a camera that clears with the sky and the
// fog for every world vertex; other names are only stored for whoever reads them.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vec4.h"

namespace engine {

ENGINE_ENUM(FogMode, (Linear, 1), (Exponential, 2), (ExponentialSquared, 3))

// The scene's fog: world colours fade towards `color` with the view depth.
struct FogSettings {
  bool enabled = false;
  FogMode mode = FogMode::Linear;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float startDistance = 0.0f;
  float endDistance = 300.0f;
  float density = 0.01f;

  // How much of the original colour is left at a view depth: 1 near, 0 fully fogged.
  [[nodiscard]] float visibility(float depth) const;
  // `c` fogged at that depth (alpha kept); unchanged while fog is off.
  [[nodiscard]] Color apply(Color c, float depth) const;
};

class ShaderGlobals {
 public:
  // The well-known names the renderer reads.
  static constexpr const char* kSkyTopColor = "SkyTopColor";
  static constexpr const char* kSkyBottomColor = "SkyBottomColor";
  static constexpr const char* kSkyHazeColor = "SkyHazeColor";
  static constexpr const char* kHazePosition = "HazePosition";
  static constexpr const char* kHazeScale = "HazeScale";
  static constexpr const char* kSkyGradientHeight = "SkyGradientHeight";
  static constexpr const char* kSkyGradientPower = "SkyGradientPower";
  static constexpr const char* kSkyBrightness = "SkyBrightness";

  static void setFloat(const std::string& name, float value);
  static void setVector(const std::string& name, Vec4 value);
  static void setColor(const std::string& name, Color value);
  [[nodiscard]] static std::optional<float> getFloat(std::string_view name);
  [[nodiscard]] static std::optional<Vec4> getVector(std::string_view name);
  [[nodiscard]] static std::optional<Color> getColor(std::string_view name);
  // The value or `fallback` when the name was never set.
  [[nodiscard]] static float floatOr(std::string_view name, float fallback);
  [[nodiscard]] static Vec4 vectorOr(std::string_view name, Vec4 fallback);
  [[nodiscard]] static Color colorOr(std::string_view name, Color fallback);

  // Grows on every change that sets a different value (observers compare it).
  [[nodiscard]] static std::uint64_t version();
  // Forgets every value and resets the fog (a new scene, tests).
  static void clear();

  static FogSettings& fog();

 private:
  struct Store;
  static Store& store();
};

}  // namespace engine
