// Canvas: the root of a retained UI tree; lays out its RectTransforms and draws its graphics
// in hierarchy order. CanvasScaler sets the canvas scale, CanvasGroup fades and blocks
// subtrees, RectMask clips its descendants.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace engine {
class RenderDevice;
class RectTransform;
}

namespace engine::ui {

ENGINE_ENUM(CanvasRenderMode, (Overlay, 0), (CameraSpace, 1), (World, 2))
ENGINE_ENUM(ScaleMode, (FixedPixels, 0), (ReferenceResolution, 1), (PhysicalSize, 2))
// How a reference resolution meets a screen of another aspect: blend the two ratios, or keep
// the whole reference area on screen (Expand), or fill the screen with it (Shrink).
ENGINE_ENUM(ScreenMatchMode, (MatchWidthOrHeight, 0), (Expand, 1), (Shrink, 2))

class Graphic;
class CanvasGroup;

class Canvas : public HostBehaviour {
  ENGINE_TYPE(Canvas, "Engine.UI.Canvas", HostBehaviour)

 public:
  static void reflect(TypeBuilder<Canvas>& t);

 public:
  CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
  int sortingOrder = 0;
  // CameraSpace: laid out over this camera's pixel area and drawn after its world; World:
  // the canvas's rectangles are world units, projected through it. Without one (or with a
  // disabled one) the canvas draws as an overlay.
  Ref<Camera> worldCamera;

  // The camera this canvas draws through now, or null (overlay).
  [[nodiscard]] Camera* drawingCamera() const;

  // Scale from canvas units to screen pixels (set by a CanvasScaler, else 1).
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1.0f; }
  bool isRootCanvas() const;

  // Root canvases that are enabled, in enable order.
  static const std::vector<Canvas*>& all();
  // Lays out every root canvas now (screen size from Screen).
  static void forceUpdateCanvases();
  // Draws every root overlay canvas by sorting order (then enable order).
  static void drawAll(RenderDevice& device);
  // Draws the root canvases bound to `camera` (called after that camera's world pass).
  static void drawForCamera(RenderDevice& device, Camera& camera);
  // While on, drawing stops at the first graphic that shows the blurred screen (and draws
  // nothing after it): what lies behind the panel, for the blur pass's copy.
  static void setDrawBelowBlurOnly(bool on);

  // Graphics in draw order with their clip rectangles and alphas (filled by the layout).
  struct DrawItem {
    Graphic* graphic;
    std::optional<Rect> clip;
    float alpha;
    bool blocksPointer;
    bool interactable;
  };
  const std::vector<DrawItem>& drawList() const { return drawList_; }
  // A group a layout met, with its fields as they were (plain values, so a later frame compares
  // them to know whether the layout still holds).
  struct GroupSeen {
    const CanvasGroup* group;
    float alpha;
    bool interactable;
    bool blocksPointer;
    bool ignoreParents;
    bool enabled;
  };

  // Lays the canvas out now, the whole tree.
  void layout(int screenWidth, int screenHeight);
  void draw(RenderDevice& device);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // As layout, but the walk over the tree is left out while nothing it reads has changed.
  void update(int screenWidth, int screenHeight);
  RectTransform& placeRoot(int screenWidth, int screenHeight);
  void walkTree(RectTransform& root);
  [[nodiscard]] bool walkStillHolds(int screenWidth, int screenHeight) const;

  struct WalkKey {
    std::uint64_t placements = 0;
    std::uint64_t hierarchy = 0;
    std::uint64_t enables = 0;
    int width = -1;
    int height = -1;
    bool valid = false;
  };

  float scaleFactor_ = 1.0f;
  std::vector<DrawItem> drawList_;
  std::vector<GroupSeen> groupsSeen_;
  WalkKey walkKey_;
};

class CanvasScaler : public HostBehaviour {
  ENGINE_TYPE(CanvasScaler, "Engine.UI.CanvasScaler", HostBehaviour)

 public:
  static void reflect(TypeBuilder<CanvasScaler>& t);

 public:
  ScaleMode uiScaleMode = ScaleMode::FixedPixels;
  float scaleFactor = 1.0f;                 // FixedPixels
  Vec2 referenceResolution{800, 600};       // ReferenceResolution
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;          // 0 width, 1 height (log-space blend)
  float referencePixelsPerUnit = 100.0f;
  float fallbackScreenDpi = 96.0f;          // PhysicalSize when the screen reports 0
  float defaultSpriteDpi = 96.0f;

  // The factor for a screen of the given size and dpi.
  float computeScale(int screenWidth, int screenHeight, float dpi) const;
};

class CanvasGroup : public HostBehaviour {
  ENGINE_TYPE(CanvasGroup, "Engine.UI.CanvasGroup", HostBehaviour)

 public:
  static void reflect(TypeBuilder<CanvasGroup>& t);

 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksPointer = true;
  bool ignoreParents = false;
};

class RectMask : public HostBehaviour {
  ENGINE_TYPE(RectMask, "Engine.UI.RectMask", HostBehaviour)

 public:
  static void reflect(TypeBuilder<RectMask>& t) { (void)t; }
};

// Screen rectangle (axis-aligned bounds of the world corners) of a RectTransform.
Rect screenRect(const RectTransform& rt);
// The RectTransform of the object (null when it has a plain Transform).
RectTransform* rectOf(const SceneObject& o);

}  // namespace engine::ui
