// Draws the whole bridge into one reused mesh every frame: each link a shaded quad (a cable a
// sagging strip) in its load colour, each joint a disc, the builder's preview links in their
// valid/invalid colour with faint struts to the joints in reach, and broken links fading out.
// Nothing is allocated once the buffers have grown to the bridge's size.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/render/mesh.h"

namespace engine {
class MeshRenderer;
}

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;

struct BridgeLook {
  float linkWidth = 0.28f;
  float cableWidth = 0.12f;
  float jointRadius = 0.22f;
  float anchorRadius = 0.32f;
  int discSegments = 14;
  int cableSegments = 10;
  float dissolveDuration = 1.5f;  // simulated seconds a broken link takes to vanish
  engine::Color wood{0.72f, 0.52f, 0.30f, 1};
  engine::Color cable{0.25f, 0.25f, 0.28f, 1};
  engine::Color joint{0.93f, 0.91f, 0.86f, 1};
  engine::Color anchor{0.85f, 0.30f, 0.22f, 1};
  engine::Color previewValid{0.35f, 0.85f, 0.45f, 0.85f};
  engine::Color previewInvalid{0.95f, 0.25f, 0.20f, 0.85f};
  float strutWidth = 0.05f;
  engine::Color strutPreview{1.0f, 1.0f, 1.0f, 0.35f};
};

class VidadeBridgeRenderer : public engine::HostBehaviour {
  ENGINE_TYPE(VidadeBridgeRenderer, "Vt.VavaveReriRIZ.VidadeBridgeRenderer", engine::HostBehaviour)

 public:
  BridgeLook look;

  // Rebuilds the mesh now (also done at the end of every frame).
  void rebuild();
  [[nodiscard]] const engine::Mesh& mesh() const { return *mesh_; }
  [[nodiscard]] int drawnLinks() const { return drawnLinks_; }
  [[nodiscard]] int drawnJoints() const { return drawnJoints_; }
  // 1 while the struts in reach of the dragged link's start joint are shown.
  [[nodiscard]] int drawnStrutPreviews() const { return drawnStrutPreviews_; }

 protected:
  void onEnable() override;
  void onLateFrame() override { rebuild(); }

 private:
  void updateLoads();
  void quad(engine::Vec2 a, engine::Vec2 b, float width, engine::Color color, float z);
  void cableStrip(engine::Vec2 a, engine::Vec2 b, float sag, float width, engine::Color color, float z);
  void disc(engine::Vec2 c, float radius, engine::Color color, float z);
  [[nodiscard]] float dissolveOf(const VidadeLinkComponent& link);

  std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>();
  engine::MeshRenderer* renderer_ = nullptr;
  std::vector<float> loads_;        // by link registry index
  std::vector<float> brokenSince_;  // by link registry index; < 0: not broken
  int drawnLinks_ = 0;
  int drawnJoints_ = 0;
  int drawnStrutPreviews_ = 0;
};

}  // namespace Vt::VavaveReriRIZ
