// World renderers: components drawn by every camera whose culling mask holds their object's
// layer, in painter's order (sorting layer, sorting order, then far to near). Vertices are
// projected on the CPU; triangles reaching behind the near plane are dropped.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/texture_2d.h"

namespace engine {

class Camera;

// Reused vertex and index buffers for one draw pass, so a steady frame allocates nothing.
struct WorldDrawBuffers {
  std::vector<UiVertex> vertices;
  std::vector<int> indices;
  std::vector<Vec3> projected;  // screen x, y and view depth per source vertex
};

class Renderer : public HostBehaviour {
  ENGINE_TYPE(Renderer, "Engine.Renderer", HostBehaviour)

 public:
  static void reflect(TypeBuilder<Renderer>& t);

 public:
  Renderer() = default;
  // A copy shares the materials; its own copy, when asked for, is made afresh.
  Renderer(const Renderer& o)
      : HostBehaviour(o),
        sortingLayer(o.sortingLayer),
        sortingOrder(o.sortingOrder),
        sharedMaterial(o.sharedMaterial),
        additionalMaterials(o.additionalMaterials) {}

  int sortingLayer = 0;
  int sortingOrder = 0;
  std::shared_ptr<Material> sharedMaterial;
  // Material slots after the first (`sharedMaterial`); kept for the scripts that swap them.
  std::vector<std::shared_ptr<Material>> additionalMaterials;

  // This renderer's own copy of its material, made on first use (a null material gives a
  // fresh one); later changes touch this renderer only.
  std::shared_ptr<Material> material();

  // World point that orders this renderer by view depth.
  [[nodiscard]] virtual Vec3 sortPoint() const;
  // The x/y extent of what it draws in world space; false when it cannot say.
  [[nodiscard]] virtual bool worldBounds(Vec2& lo, Vec2& hi) const {
    (void)lo;
    (void)hi;
    return false;
  }
  virtual void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) = 0;

  // Enabled renderers, in enable order.
  [[nodiscard]] static const std::vector<Renderer*>& all();

 protected:
  void onEnable() override;
  void onDisable() override;
  // The copy `material()` made, while it is still the one in use.
  const Material* ownMaterial_ = nullptr;
  // Projects world-space triangles through the camera and draws them (for subclasses).
  static void drawWorldTriangles(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers,
                                 const std::shared_ptr<Texture2D>& texture, const Vec3* world, const Color* colors,
                                 const Vec2* uvs, std::size_t count, const int* indices, std::size_t indexCount,
                                 Color tint);

 private:
  friend class RendererList;
  std::int32_t listSlot_ = -1;  // place in the enabled list
};

// A sprite quad in the object's plane (size = sprite pixels / pixels per unit, around its pivot).
class SpriteRenderer : public Renderer {
  ENGINE_TYPE(SpriteRenderer, "Engine.SpriteRenderer", Renderer)

 public:
  static void reflect(TypeBuilder<SpriteRenderer>& t);

 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  [[nodiscard]] bool worldBounds(Vec2& lo, Vec2& hi) const override;
  void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) override;
};

// The mesh of this object's renderer: vertex colours times the material colour.
class MeshRenderer : public Renderer {
  ENGINE_TYPE(MeshRenderer, "Engine.MeshRenderer", Renderer)

 public:
  static void reflect(TypeBuilder<MeshRenderer>& t) { (void)t; }

 public:
  std::shared_ptr<Mesh> mesh;

  [[nodiscard]] Vec3 sortPoint() const override;
  [[nodiscard]] bool worldBounds(Vec2& lo, Vec2& hi) const override;
  void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) override;
};

// A polyline of constant on-screen direction with a width in world units and a colour that
// blends from start to end.
class LineRenderer : public Renderer {
  ENGINE_TYPE(LineRenderer, "Engine.LineRenderer", Renderer)

 public:
  static void reflect(TypeBuilder<LineRenderer>& t);

 public:
  std::vector<Vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool loop = false;
  bool useWorldSpace = true;

  void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) override;
};

// Grid lines on the object's local z = 0 plane, `spacing` apart (or the material's float
// `spacingProperty` when the material has it), covering what the camera sees of that plane.
class GridRenderer : public Renderer {
  ENGINE_TYPE(GridRenderer, "Engine.GridRenderer", Renderer)

 public:
  static void reflect(TypeBuilder<GridRenderer>& t);

 public:
  float spacing = 1.0f;
  std::string spacingProperty = "_GridSpacing";
  float lineWidthPixels = 1.0f;
  Color color{1, 1, 1, 0.25f};
  // Every n-th line is drawn in `majorColor` (0: none).
  int majorEvery = 0;
  Color majorColor{1, 1, 1, 0.5f};

  [[nodiscard]] float effectiveSpacing() const;
  void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) override;
};

// Draws every enabled camera with its renderers: first those with a target texture (by depth,
// each into its texture, cleared by its own clear flags), then those of the screen (by depth),
// calling `afterCamera` for each screen camera (canvases bound to that camera draw there).
// The device draws to the screen again afterwards.
void renderCameras(RenderDevice& device, void (*afterCamera)(RenderDevice&, Camera&) = nullptr);
// The screen's cameras (by depth) drawn into `target` as they would draw on a screen of its
// size, over opaque black; the device keeps drawing into `target` afterwards.
void renderScreenCamerasInto(RenderDevice& device, const std::shared_ptr<RenderTexture>& target,
                             void (*afterCamera)(RenderDevice&, Camera&) = nullptr);

}  // namespace engine
