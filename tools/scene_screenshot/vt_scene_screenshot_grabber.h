// Pictures of a level for authoring: a configuration makes the texture (all drawn objects under
// a root framed by a temporary orthographic camera, or the main camera at a fixed size), the
// grabber writes it as a PNG. The running game never calls this.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/tags_layers.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"

namespace engine {
class SceneObject;
}

namespace Vt::GameSDK::Authoring {

class VtSceneScreenshotGrabberConfig {
 public:
  virtual ~VtSceneScreenshotGrabberConfig() = default;
  // Null when there is nothing to show.
  virtual std::shared_ptr<engine::Texture2D> acquireTexture(engine::SceneObject* levelObjectsRoot) = 0;
  virtual void releaseTexture(std::shared_ptr<engine::Texture2D>& texture) { texture.reset(); }
};

// Frames every drawn object under the root with a temporary orthographic camera.
class RendererBoundsScreenshotGrabberConfig : public VtSceneScreenshotGrabberConfig {
 public:
  static constexpr int kMaxSide = 4096;

  engine::CameraClearFlags clearFlags = engine::CameraClearFlags::SolidColor;
  engine::Color clearColor{0, 0, 0, 1};
  std::int32_t pixelsPerUnit = 40;
  // Objects whose renderers (and those below them) do not widen the frame; still drawn inside it.
  std::vector<std::string> ignoredSceneObjectsByName;
  float borderPercent = 0.05f;
  engine::LayerMask culling{0xFFFFFFFFu};

  struct Bounds {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  };
  // False when no renderer counts, or the area is empty.
  bool getBounds(engine::SceneObject& levelObjectsRoot, Bounds& out) const;
  // The picture size for a framed area (margin included), at most kMaxSide on each side.
  struct Size {
    int width = 0, height = 0;
  };
  [[nodiscard]] Size pictureSize(float width, float height) const;

  std::shared_ptr<engine::Texture2D> acquireTexture(engine::SceneObject* levelObjectsRoot) override;
};

// The scene's main camera at a fixed size, with the construction grid hidden.
class MainCameraScreenshotGrabberConfig : public VtSceneScreenshotGrabberConfig {
 public:
  int width = 1920, height = 1080;
  std::shared_ptr<engine::Texture2D> acquireTexture(engine::SceneObject* levelObjectsRoot) override;
};

class VtSceneScreenshotGrabber {
 public:
  using Encoder = std::function<std::vector<std::uint8_t>(const engine::Texture2D&)>;
  // The default: a renderer-bounds configuration with its defaults.
  static VtSceneScreenshotGrabberConfig& config();
  // Writes the picture to `absolutePath`; false (logged) when its folder is missing or there is
  // no picture. Null config or encoder: the defaults.
  static bool grab(const std::string& absolutePath, engine::SceneObject* levelObjectsRoot,
                   VtSceneScreenshotGrabberConfig* config = nullptr, const Encoder& encoder = {});
  static std::vector<std::uint8_t> defaultTextureEncoding(const engine::Texture2D& texture) { return texture.encodePng(); }
};

}  // namespace Vt::GameSDK::Authoring
