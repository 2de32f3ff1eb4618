#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/static_reset.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

std::vector<Canvas*>& canvasList() {
  static std::vector<Canvas*> list;
  static const bool registered = [] {
    StaticReset::add("engine.ui.Canvas", [] { list.clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

std::optional<Rect> intersect(const std::optional<Rect>& a, Rect b) {
  if (!a) return b;
  float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
  float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
  return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

bool nearlyEqual(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f; }

// Places a child from its anchors, pivot and anchored position inside the parent rectangle.
void place(RectTransform& rt, const RectTransform& parent) {
  Rect pr = parent.rect();
  Vec2 amin = rt.anchorMin(), amax = rt.anchorMax(), pv = rt.pivot();
  Vec2 ref{pr.xMin() + pr.width * (amin.x + (amax.x - amin.x) * pv.x),
           pr.yMin() + pr.height * (amin.y + (amax.y - amin.y) * pv.y)};
  Vec3 lp = rt.localPosition();
  Vec3 want{ref.x + rt.anchoredPosition().x, ref.y + rt.anchoredPosition().y, lp.z};
  if (!nearlyEqual(lp, want)) rt.setLocalPosition(want);
}

struct WalkState {
  std::optional<Rect> clip;
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
};

void walk(Transform& t, WalkState st, std::vector<Canvas::DrawItem>& out) {
  auto* parentRt = dynamic_cast<RectTransform*>(&t);
  for (Transform* childT : t.children()) {
    SceneObject& o = childT->sceneObject();
    if (!o.activeSelf()) continue;
    auto* rt = dynamic_cast<RectTransform*>(childT);
    if (rt && parentRt) place(*rt, *parentRt);
    WalkState s = st;
    for (auto* g : o.getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (g->ignoreParents) {
        s.alpha = g->alpha;
        s.blocks = g->blocksPointer;
        s.interactable = g->interactable;
      } else {
        s.alpha *= g->alpha;
        s.blocks = s.blocks && g->blocksPointer;
        s.interactable = s.interactable && g->interactable;
      }
    }
    for (auto* gr : o.getComponents<Graphic>())
      if (gr->enabled() && rt) out.push_back({gr, s.clip, s.alpha, s.blocks, s.interactable});
    WalkState childState = s;
    if (auto* m = o.getComponent<RectMask>(); m && m->enabled() && rt) childState.clip = intersect(s.clip, screenRect(*rt));
    walk(*childT, childState, out);
  }
}

}  // namespace

RectTransform* rectOf(const SceneObject& o) { return dynamic_cast<RectTransform*>(&o.transform()); }

Rect screenRect(const RectTransform& rt) {
  auto c = rt.worldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::minMax(x0, y0, x1, y1);
}

Camera* Canvas::drawingCamera() const {
  if (renderMode == CanvasRenderMode::Overlay) return nullptr;
  Camera* c = worldCamera.get();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
  t.field("renderMode", &Canvas::renderMode);
  t.field("worldCamera", &Canvas::worldCamera);
  t.field("sortingOrder", &Canvas::sortingOrder);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->sceneObject().getComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

const std::vector<Canvas*>& Canvas::all() { return canvasList(); }

void Canvas::onEnable() { canvasList().push_back(this); }

void Canvas::onDisable() { std::erase(canvasList(), this); }

void Canvas::layout(int w, int h) {
  SceneObject& o = sceneObject();
  RectTransform* rt = rectOf(o);
  if (!rt) rt = &o.addRectTransform();
  float s = 1.0f;
  if (auto* sc = o.getComponent<CanvasScaler>(); sc && sc->enabled()) s = sc->computeScale(w, h, Screen::dpi());
  setScaleFactor(s);
  s = scaleFactor();
  Camera* cam = drawingCamera();
  // A world canvas keeps the placement and size its owner gave it.
  if (!(cam && renderMode == CanvasRenderMode::World)) {
    Rect area(0, 0, static_cast<float>(w), static_cast<float>(h));
    if (cam) area = cam->pixelRect();
    if (rt->pivot() != Vec2{0.5f, 0.5f}) rt->setPivot({0.5f, 0.5f});
    Vec2 size{area.width / s, area.height / s};
    if (rt->sizeDelta() != size) rt->setSizeDelta(size);
    Vec3 pos{area.x + area.width / 2.0f, area.y + area.height / 2.0f, 0.0f};
    if (!nearlyEqual(rt->localPosition(), pos)) rt->setLocalPosition(pos);
    Vec3 scale{s, s, 1.0f};
    if (!nearlyEqual(rt->localScale(), scale)) rt->setLocalScale(scale);
  }
  drawList_.clear();
  WalkState st;
  for (auto* g : o.getComponents<CanvasGroup>())
    if (g->enabled()) {
      st.alpha *= g->alpha;
      st.blocks = st.blocks && g->blocksPointer;
      st.interactable = st.interactable && g->interactable;
    }
  for (auto* gr : o.getComponents<Graphic>())
    if (gr->enabled()) drawList_.push_back({gr, std::nullopt, st.alpha, st.blocks, st.interactable});
  if (auto* m = o.getComponent<RectMask>(); m && m->enabled()) st.clip = screenRect(*rt);
  walk(*rt, st, drawList_);
}

void Canvas::draw(RenderDevice& device) {
  Camera* cam = drawingCamera();
  const bool world = cam && renderMode == CanvasRenderMode::World;
  const std::optional<Rect> area = cam ? std::optional<Rect>(cam->pixelRect()) : std::nullopt;
  if (world) device.setWorldProjection(cam, transform().position().z);
  for (const DrawItem& item : drawList_) {
    if (item.alpha <= 0) continue;
    // Clip rectangles of a world canvas are in world units; only the camera area clips there.
    device.setClip(world ? area : (area ? intersect(item.clip, *area) : item.clip));
    HookCaller::guarded(*item.graphic, [&] { item.graphic->draw(device, scaleFactor_, item.alpha); });
  }
  device.setWorldProjection(nullptr);
  device.setClip(std::nullopt);
}

void Canvas::forceUpdateCanvases() {
  auto list = canvasList();
  for (Canvas* c : list)
    if (c->isRootCanvas() && c->isActiveAndEnabled()) c->layout(Screen::width(), Screen::height());
}

void Canvas::drawAll(RenderDevice& device) {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvasList())
    if (c->isRootCanvas() && c->isActiveAndEnabled() && !c->drawingCamera()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) c->draw(device);
}

void Canvas::drawForCamera(RenderDevice& device, Camera& camera) {
  static std::vector<Canvas*> roots;  // reused every frame
  roots.clear();
  for (Canvas* c : canvasList())
    if (c->isRootCanvas() && c->isActiveAndEnabled() && c->drawingCamera() == &camera) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) c->draw(device);
}

void CanvasScaler::reflect(TypeBuilder<CanvasScaler>& t) {
  t.require<Canvas>();
  t.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.field("scaleFactor", &CanvasScaler::scaleFactor);
  t.field("referenceResolution", &CanvasScaler::referenceResolution);
  t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

float CanvasScaler::computeScale(int w, int h, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::FixedPixels:
      return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ReferenceResolution: {
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
      float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
      return std::pow(2.0f, lw + (lh - lw) * m);
    }
    case ScaleMode::PhysicalSize: {
      float d = dpi > 0 ? dpi : fallbackScreenDpi;
      return defaultSpriteDpi > 0 && d > 0 ? d / defaultSpriteDpi : 1.0f;
    }
  }
  return 1.0f;
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha);
  t.field("interactable", &CanvasGroup::interactable);
  t.field("blocksPointer", &CanvasGroup::blocksPointer);
  t.field("ignoreParents", &CanvasGroup::ignoreParents);
}

}  // namespace engine::ui
