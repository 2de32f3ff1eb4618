/*
 * Places and turns this object as a pointer at the scene object whose path is the state of one
 * state manager layer. A change of that layer reads the path, updates the canvases and calls
 * UpdatePosition; with liveUpdate set, late frames repeat that last step. UpdatePosition resolves
 * the path, measure gives the target's corners in screen and viewport coordinates, and
 * placementFor derives the anchor and angle from them. The target, the lookup version and the
 * renderers are kept between calls.
 */
#include "levels/tutorial/tutorial_highlight_position.h"

#include <algorithm>

#include "engine/base/math/quat.h"
#include "engine/core/hierarchy_version.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace Vt::GameSDK::Levels {

engine::Routine TutorialHighlightPosition::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(), getService(stateManager, stateManagerName)};
  currentGoPath_.clear();
  lookedUpAt_ = 0;
  if (!camera) camera = engine::Camera::main();
}

void TutorialHighlightPosition::onEnableEx() {
  InitializationBehaviour::onEnableEx();
  // subscribed_ prevents a second subscription on a repeated enable and tells onDisableEx whether
  // there is one to remove.
  if (stateManager && !subscribed_) {
    stateManager->subscribeLayerStateChanged<&TutorialHighlightPosition::layerStateChanged>(this);
    subscribed_ = true;
  }
  readPathAndUpdate();
}

void TutorialHighlightPosition::onDisableEx() {
  if (stateManager && subscribed_) stateManager->unsubscribeLayerStateChanged<&TutorialHighlightPosition::layerStateChanged>(this);
  subscribed_ = false;
  InitializationBehaviour::onDisableEx();
}

void TutorialHighlightPosition::layerStateChanged(const Essentials::LayerStateTransition& transition) {
  if (transition.Layer == tutorialHighlightLayer) readPathAndUpdate();
}

void TutorialHighlightPosition::readPathAndUpdate() {
  if (!stateManager) return;
  currentGoPath_ = stateManager->getState(tutorialHighlightLayer);
  // 0 forces a new lookup in UpdatePosition even if the target of the previous path is still
  // active.
  lookedUpAt_ = 0;
  // Comes before UpdatePosition because measure reads rectangle corners, which depend on an
  // up-to-date layout.
  engine::ui::Canvas::forceUpdateCanvases();
  UpdatePosition();
}

void TutorialHighlightPosition::onLateFrame() {
  if (liveUpdate) UpdatePosition();
}

// Resolves one name at a time: for A/B/C it finds A through the scene, then B from A and C from B;
// the first missing name ends the walk with null.
engine::SceneObject* TutorialHighlightPosition::findByPath(std::string_view path) {
  std::size_t start = 0, slash = path.find('/');
  engine::SceneObject* o = engine::SceneObject::find(path.substr(0, slash));
  while (o && slash != std::string::npos) {
    start = slash + 1;
    slash = path.find('/', start);
    engine::Transform* child = o->transform().find(path.substr(start, slash == std::string::npos ? slash : slash - start));
    o = child ? &child->sceneObject() : nullptr;
  }
  return o;
}

void TutorialHighlightPosition::setCurrentGo(engine::SceneObject* target) {
  // Without this early return, live updates would notify dependants every frame.
  if (target == currentGo_.get()) return;
  currentGo_ = target;
  setChanged();
}

void TutorialHighlightPosition::UpdatePosition() {
  if (currentGoPath_.find_first_not_of(" \t\r\n") == std::string::npos) return;
  engine::SceneObject* target = currentGo_ && currentGo_->activeInHierarchy() ? currentGo_.get() : nullptr;
  // A miss is looked up again only once the hierarchy changed shape, not every frame.
  if (lookedUpAt_ == 0 || (!target && lookedUpAt_ != engine::HierarchyVersion::current())) {
    target = findByPath(currentGoPath_);
    if (target && !target->activeInHierarchy()) target = nullptr;
    lookedUpAt_ = engine::HierarchyVersion::current();
    // The cached renderers may belong to the former target; measure collects them again when it
    // needs them.
    rendererCache_.clear();
    rendererCacheValid_ = false;
  }
  setCurrentGo(target);
  if (!target) return;
  engine::Vec2 s0, s1, v0, v1;
  if (!measure(*target, s0, s1, v0, v1)) return;
  const Placement p = placementFor(s0, s1, v0, v1);
  const engine::Vec3 wanted{p.anchor.x, p.anchor.y, 0};
  if (auto* rt = dynamic_cast<engine::RectTransform*>(&transform())) {
    // The layout places a UI rectangle from its anchored position, so that is what moves.
    const engine::Transform* parent = rt->parent();
    const engine::Vec3 local = parent ? parent->inverseTransformPoint(wanted) : wanted;
    const engine::Vec3 now = rt->localPosition();
    // Only the difference is added: with a local position of (10, 0) and (25, 5) wanted, the
    // anchored position moves by (15, 5).
    rt->setAnchoredPosition(rt->anchoredPosition() + engine::Vec2{local.x - now.x, local.y - now.y});
  }
  transform().setPosition(wanted);
  transform().setRotation(engine::Quat::euler(0, 0, p.angle));
}

bool TutorialHighlightPosition::measure(engine::SceneObject& target, engine::Vec2& s0, engine::Vec2& s1,
                                        engine::Vec2& v0, engine::Vec2& v1) {
  engine::Camera* cam = camera.get();
  auto toScreen = [&](engine::Vec3 w) {
    const engine::Vec3 s = cam->worldToScreenPoint(w);
    return engine::Vec2{s.x, s.y};
  };
  auto toViewport = [&](engine::Vec3 w) {
    const engine::Vec3 v = cam->worldToViewportPoint(w);
    return engine::Vec2{v.x, v.y};
  };
  if (engine::RectTransform* rt = target.rectTransform()) {
    const auto c = rt->worldCorners();
    const engine::ui::Canvas* canvas = target.getComponentInParent<engine::ui::Canvas>();
    if (canvas && canvas->renderMode == engine::ui::CanvasRenderMode::World) {
      if (!cam) return false;
      s0 = toScreen({c[0].x, c[0].y, 0});
      s1 = toScreen({c[2].x, c[2].y, 0});
      v0 = toViewport({c[0].x, c[0].y, 0});
      v1 = toViewport({c[2].x, c[2].y, 0});
      return true;
    }
    // A screen-space canvas already lays out in screen pixels.
    s0 = {c[0].x, c[0].y};
    s1 = {c[2].x, c[2].y};
    if (cam) {
      const engine::Vec3 a = cam->screenToViewportPoint({s0.x, s0.y, 0}), b = cam->screenToViewportPoint({s1.x, s1.y, 0});
      v0 = {a.x, a.y};
      v1 = {b.x, b.y};
    } else {
      // Without a camera the borders cannot be judged. The viewport centre touches none of them as
      // long as the border shares are at most 0.5, so placementFor falls to its default, the upper
      // edge.
      v0 = v1 = {0.5f, 0.5f};
    }
    return true;
  }
  if (!cam) return false;
  if (!rendererCacheValid_) {
    for (engine::Renderer* r : target.getComponentsInChildren<engine::Renderer>(false)) rendererCache_.emplace_back(r);
    rendererCacheValid_ = true;
  }
  engine::Vec2 lo, hi;
  bool any = false;
  for (const auto& r : rendererCache_) {
    engine::Vec2 a, b;
    if (!r || !r->worldBounds(a, b)) continue;
    // The first valid bounds set both corners and later ones widen them: (0, 0) to (2, 1) joined
    // with (1, -1) to (3, 1) gives (0, -1) to (3, 1).
    lo = any ? engine::Vec2{std::min(lo.x, a.x), std::min(lo.y, a.y)} : a;
    hi = any ? engine::Vec2{std::max(hi.x, b.x), std::max(hi.y, b.y)} : b;
    any = true;
  }
  if (!any) {
    // With no usable bounds the target shrinks to a point, so all anchors coincide and only the
    // angle differs.
    const engine::Vec3 p = target.transform().position();
    lo = hi = {p.x, p.y};
  }
  s0 = toScreen({lo.x, lo.y, 0});
  s1 = toScreen({hi.x, hi.y, 0});
  v0 = toViewport({lo.x, lo.y, 0});
  v1 = toViewport({hi.x, hi.y, 0});
  return true;
}

// Anchors on the side of the target that faces away from the border it touches. With borders of
// 0.1, a target from 0.05 to 0.2 in viewport x and 0.4 to 0.6 in y is only left, which gives the
// middle of its right edge and 90 degrees. Corners are tested before single sides, as a plain left
// test would catch them first.
TutorialHighlightPosition::Placement TutorialHighlightPosition::placementFor(engine::Vec2 s0, engine::Vec2 s1,
                                                                           engine::Vec2 v0, engine::Vec2 v1) const {
  const float xMin = s0.x, yMin = s0.y, xMax = s1.x, yMax = s1.y;
  const float cx = (xMin + xMax) * 0.5f, cy = (yMin + yMax) * 0.5f;
  const bool left = v0.x < leftBorderPercent, right = v1.x > 1 - rightBorderPercent;
  const bool bottom = v0.y < bottomBorderPercent, top = v1.y > 1 - topBorderPercent;
  if (left && bottom) return {{xMax, yMax}, 135};
  if (left && top) return {{xMax, yMin}, 45};
  if (left) return {{xMax, cy}, 90};
  if (right && bottom) return {{xMin, yMax}, -135};
  if (right && top) return {{xMin, yMin}, -45};
  if (right) return {{xMin, cy}, -90};
  // Touching both bottom and top, or neither, also ends here; only a target at the top alone gets
  // the lower edge.
  if (bottom || !top) return {{cx, yMax}, 180};
  return {{cx, yMin}, 0};
}

// Visible only while a Source is set and it has a current target; a Source that has found nothing
// hides it.
void TutorialHighlightPositionFocusedObjectActiveVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  setVisible(Source && Source->CurrentGo() != nullptr);
}

}  // namespace Vt::GameSDK::Levels
