// Draws the whole bridge into one reused mesh every frame: each link by its material (wood as
// planks, steel as a girder, a cable as a thin sagging line) in its load colour, as the link
// colour handler wrote it, faded by its dissolve once broken; each joint a bolted disc; the
// builder's preview links in their valid/invalid colour. Nothing is allocated once the buffers
// have grown to the bridge's size. The struts in reach are drawn by their own previews.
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
  float linkWidth = 0.28f;    // a plank deck's depth
  float girderWidth = 0.32f;  // a girder's depth, flange to flange
  float flangeWidth = 0.07f;
  float webWidth = 0.05f;
  float plankLength = 0.5f;   // planks per unit of length, as they are drawn
  float plankGap = 0.04f;
  float cableWidth = 0.06f;
  float jointRadius = 0.2f;
  float anchorRadius = 0.32f;
  int discSegments = 14;
  engine::Color wood{0.72f, 0.52f, 0.30f, 1};
  engine::Color steel{0.55f, 0.60f, 0.68f, 1};
  engine::Color cable{0.18f, 0.18f, 0.2f, 1};
  engine::Color joint{0.93f, 0.91f, 0.86f, 1};
  engine::Color jointRim{0.25f, 0.24f, 0.23f, 1};
  engine::Color anchor{0.85f, 0.30f, 0.22f, 1};
  engine::Color previewValid{0.35f, 0.85f, 0.45f, 0.85f};
  engine::Color previewInvalid{0.95f, 0.25f, 0.20f, 0.85f};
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
  // The first vertex of the last drawn link that was drawn, and its count (for tests and tools).
  struct LinkSpan {
    int firstVertex = 0;
    int vertexCount = 0;
  };
  [[nodiscard]] LinkSpan spanOfLink(int drawnIndex) const;
  // The colour a link is drawn in: its material's colour under its load tint and fade.
  [[nodiscard]] engine::Color linkColor(const VidadeLinkComponent& link) const;
  // 1 shown .. 0 faded out.
  [[nodiscard]] static float visibilityOf(const VidadeLinkComponent& link);

 protected:
  void onEnable() override;
  void onLateFrame() override { rebuild(); }

 private:
  void quad(engine::Vec2 a, engine::Vec2 b, float width, engine::Color color, bool shaded = true);
  void planks(engine::Vec2 a, engine::Vec2 b, engine::Color color);
  void girder(engine::Vec2 a, engine::Vec2 b, engine::Color color);
  void cableStrip(engine::Vec2 a, engine::Vec2 b, float sag, float width, engine::Color color);
  void disc(engine::Vec2 c, float radius, engine::Color color);

  std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>();
  engine::MeshRenderer* renderer_ = nullptr;
  std::vector<LinkSpan> linkSpans_;
  int drawnLinks_ = 0;
  int drawnJoints_ = 0;
  // The rim directions of a disc for the look's segment count, worked out once: every joint
  // is drawn every frame.
  std::vector<engine::Vec2> discRim_;
  int discRimSegments_ = 0;
};

}  // namespace Vt::VavaveReriRIZ
