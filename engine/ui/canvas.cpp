/*
 * Lays out UI trees and draws them as two separate steps. The layout sizes the root, places
 * children from their parents' rectangles on the way down, and collects a flat list of graphics
 * with the clip, alpha and pointer flags they inherit. Drawing reads that list without visiting
 * the tree again, so a layout has to come first. An update skips the walk while version counters
 * and remembered group fields match the last one. Enabled canvases register in one shared list,
 * from which the update and draw passes pick the roots.
 */
#include "engine/ui/canvas.h"

#include "engine/ui/blurred_image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/static_reset.h"
#include "engine/core/component_cast.h"
#include "engine/core/enable_version.h"
#include "engine/core/hierarchy_version.h"
#include "engine/core/rect_transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas_on.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_controller.h"
#include "engine/ui/ui_change_counts.h"

namespace engine::ui {

namespace {

// Holds nested canvases too, so the passes below filter with isRootCanvas. The reset hook is
// registered once, on first use, and empties the list in place, which keeps references to it
// valid.
std::vector<Canvas*>& canvasList() {
  static std::vector<Canvas*> list;
  static const bool registered = [] {
    StaticReset::add("engine.ui.Canvas", [] { list.clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

// Shared by all canvases: a walk of one changes the count for the others too.
std::uint64_t layouts = 0;

// No clip so far means unbounded, so b is taken whole. Disjoint rectangles give an empty one, not
// a negative size: x ranges 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10, and x1 is raised to 20.
std::optional<Rect> intersect(const std::optional<Rect>& a, Rect b) {
  if (!a) return b;
  float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
  float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
  return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Guards the setters: writing back a value that differs only by rounding would move the placement
// version and force another walk.
bool nearlyEqual(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f; }

// Places a child from its anchors, pivot and anchored position inside the parent rectangle.
void place(RectTransform& rt, const Rect& pr) {
  Vec2 amin = rt.anchorMin(), amax = rt.anchorMax(), pv = rt.pivot();
  // The reference point lies at the pivot's share of the way between the anchors. In a parent
  // spanning x 0 to 200, anchors 0.25 and 0.75 with pivot 0.5 give 200 * (0.25 + 0.5 * 0.5) = 100,
  // and an anchored x of 10 puts the child at 110. Depth is kept as it was.
  Vec2 ref{pr.xMin() + pr.width * (amin.x + (amax.x - amin.x) * pv.x),
           pr.yMin() + pr.height * (amin.y + (amax.y - amin.y) * pv.y)};
  Vec3 lp = rt.localPosition();
  Vec3 want{ref.x + rt.anchoredPosition().x, ref.y + rt.anchoredPosition().y, lp.z};
  if (!nearlyEqual(lp, want)) rt.setLocalPosition(want);
}

// Handed down by value, so what one subtree changes never reaches its siblings; only groupsSeen
// points at storage shared by the whole walk.
struct WalkState {
  std::optional<Rect> clip;
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  std::vector<Canvas::GroupSeen>* groupsSeen = nullptr;  // where the groups met are noted
};

// What the layout needs of one object's components, found in one pass over them with one walk
// up each type's base chain, without a cast or a list per type: the walk runs every frame
// over every element.
struct UiParts {
  static constexpr int kFew = 4;
  CanvasGroup* groups[kFew] = {};
  Graphic* graphics[kFew] = {};
  int groupCount = 0;
  int graphicCount = 0;
  bool many = false;  // rare: more than fit above, then looked up the slow way
  RectMask* mask = nullptr;
};

enum class UiKind { Other, Group, Mask, Graphic };

// Goes from the exact type towards its bases, so a class derived from Graphic counts as a Graphic.
// Types are compared by address, and the statics look each one up once.
UiKind kindOf(const TypeInfo& type) {
  static const TypeInfo* const group = &typeOf<CanvasGroup>();
  static const TypeInfo* const mask = &typeOf<RectMask>();
  static const TypeInfo* const graphic = &typeOf<Graphic>();
  for (const TypeInfo* t = &type; t; t = t->base) {
    if (t == graphic) return UiKind::Graphic;
    if (t == group) return UiKind::Group;
    if (t == mask) return UiKind::Mask;
  }
  return UiKind::Other;
}

// The kind found in the base chain is what makes each static_cast valid. Disabled components are
// collected as well, and the users of the result test enabled themselves. A fifth group or a fifth
// graphic sets many, which sends both lookups to getComponents.
UiParts partsOf(const SceneObject& o) {
  UiParts parts;
  for (const auto& c : o.components()) {
    switch (kindOf(c->type())) {
      case UiKind::Group:
        if (parts.groupCount < UiParts::kFew) parts.groups[parts.groupCount++] = static_cast<CanvasGroup*>(c.get());
        else parts.many = true;
        break;
      case UiKind::Graphic:
        if (parts.graphicCount < UiParts::kFew) parts.graphics[parts.graphicCount++] = static_cast<Graphic*>(c.get());
        else parts.many = true;
        break;
      case UiKind::Mask:
        if (!parts.mask) parts.mask = static_cast<RectMask*>(c.get());
        break;
      case UiKind::Other:
        break;
    }
  }
  return parts;
}

void applyGroup(const CanvasGroup& g, WalkState& s) {
  // Noted before the enabled test, so a disabled group is also compared by walkStillHolds.
  if (s.groupsSeen) s.groupsSeen->push_back({&g, g.alpha, g.interactable, g.blocksPointer, g.ignoreParents, g.enabled()});
  if (!g.enabled()) return;
  // ignoreParents replaces what came from above. Otherwise alphas multiply, 0.5 inside 0.5 giving
  // 0.25, and a flag switched off above cannot be switched on again below.
  if (g.ignoreParents) {
    s.alpha = g.alpha;
    s.blocks = g.blocksPointer;
    s.interactable = g.interactable;
  } else {
    s.alpha *= g.alpha;
    s.blocks = s.blocks && g.blocksPointer;
    s.interactable = s.interactable && g.interactable;
  }
}

// Groups on one object act on the same state in turn, so one with ignoreParents also discards
// those applied before it on that object.
void applyGroups(const SceneObject& o, const UiParts& parts, WalkState& s) {
  if (parts.many) {
    for (auto* g : o.getComponents<CanvasGroup>()) applyGroup(*g, s);
    return;
  }
  for (int i = 0; i < parts.groupCount; ++i) applyGroup(*parts.groups[i], s);
}

// Disabled graphics stay out of the list, while those with alpha 0 are kept with their pointer
// flags and are skipped only when drawing.
void addGraphics(const SceneObject& o, const UiParts& parts, const WalkState& s, std::vector<Canvas::DrawItem>& out) {
  auto add = [&](Graphic* g) {
    if (g->enabled()) out.push_back({g, s.clip, s.alpha, s.blocks, s.interactable});
  };
  if (parts.many) {
    for (auto* g : o.getComponents<Graphic>()) add(g);
    return;
  }
  for (int i = 0; i < parts.graphicCount; ++i) add(parts.graphics[i]);
}

// Null for a plain Transform. In the walk such an object adds no graphics of its own and its
// children are not placed from anchors, but groups on it still count.
RectTransform* asRect(Transform& t) {
  static const TypeInfo& rectType = typeOf<RectTransform>();
  return t.type().isSubclassOf(rectType) ? static_cast<RectTransform*>(&t) : nullptr;
}

// Depth first, each object before its children: a child needs its parent's rectangle settled, and
// list order is draw order, so children paint over parents and later siblings over earlier ones.
// An inactive object drops its whole subtree.
void walk(Transform& t, WalkState st, std::vector<Canvas::DrawItem>& out) {
  RectTransform* parentRt = asRect(t);
  // Placing a child moves only the child, so the parent's rectangle holds for all of them.
  std::optional<Rect> parentRect;
  for (Transform* childT : t.children()) {
    SceneObject& o = childT->sceneObject();
    if (!o.activeSelf()) continue;
    RectTransform* rt = asRect(*childT);
    if (rt && parentRt) {
      if (!parentRect) parentRect = parentRt->rect();
      place(*rt, *parentRect);
    }
    WalkState s = st;
    const UiParts parts = partsOf(o);
    applyGroups(o, parts, s);
    if (rt) addGraphics(o, parts, s, out);
    // A mask clips what lies below it, not the graphics on its own object, which were added above
    // with the inherited clip. Its rectangle is read after place, when it is up to date.
    WalkState childState = s;
    if (parts.mask && parts.mask->enabled() && rt) childState.clip = intersect(s.clip, screenRect(*rt));
    walk(*childT, childState, out);
  }
}

}  // namespace

RectTransform* rectOf(const SceneObject& o) { return componentCast<RectTransform>(&o.transform()); }

// All four corners count because a rotated rectangle has no fixed lowest one. The bounds then
// exceed the shape: a unit square turned by 45 degrees gives sides of about 1.41.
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

// Evaluated on each call: when its camera is disabled, a canvas drops out of drawForCamera and
// drawAll takes it over.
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

// A component being destroyed is passed over, but a disabled canvas is returned, so callers test
// enabled themselves.
Canvas* canvasOn(const SceneObject& o) {
  static const TypeInfo& canvasType = typeOf<Canvas>();
  for (const auto& c : o.components())
    if (!c->isDestroying() && c->type().isSubclassOf(canvasType)) return static_cast<Canvas*>(c.get());
  return nullptr;
}

// The search starts at the parent. A disabled canvas above does not count, so disabling an outer
// canvas turns the ones directly nested in it into roots.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = canvasOn(t->sceneObject()); c && c->enabled()) return false;
  return true;
}

const std::vector<Canvas*>& Canvas::all() { return canvasList(); }

// A canvas enabled again goes to the end, and so draws over others of equal sorting order.
void Canvas::onEnable() { canvasList().push_back(this); }

void Canvas::onDisable() { std::erase(canvasList(), this); }

std::uint64_t canvasLayoutCount() { return layouts; }

RectTransform& Canvas::placeRoot(int w, int h) {
  SceneObject& o = sceneObject();
  RectTransform* rt = asRect(o.transform());
  if (!rt) rt = &o.addRectTransform();
  float s = 1.0f;
  static const TypeInfo& scalerType = typeOf<CanvasScaler>();
  CanvasScaler* sc = nullptr;
  for (const auto& c : o.components())
    if (c->type().isSubclassOf(scalerType)) {
      sc = static_cast<CanvasScaler*>(c.get());
      break;
    }
  if (sc && sc->enabled()) s = sc->computeScale(w, h, Screen::dpi());
  // The setter turns zero and negative scales into 1; reading the value back keeps the divisions
  // below away from zero.
  setScaleFactor(s);
  s = scaleFactor();
  Camera* cam = drawingCamera();
  // A world canvas keeps the placement and size its owner gave it.
  if (!(cam && renderMode == CanvasRenderMode::World)) {
    Rect area(0, 0, static_cast<float>(w), static_cast<float>(h));
    if (cam) area = cam->pixelRect();
    if (rt->pivot() != Vec2{0.5f, 0.5f}) rt->setPivot({0.5f, 0.5f});
    // Unit size times scale gives the pixel area back: 1600 by 1200 pixels at scale 2 make a
    // canvas of 800 by 600 units centred at (800, 600).
    Vec2 size{area.width / s, area.height / s};
    if (rt->sizeDelta() != size) rt->setSizeDelta(size);
    Vec3 pos{area.x + area.width / 2.0f, area.y + area.height / 2.0f, 0.0f};
    if (!nearlyEqual(rt->localPosition(), pos)) rt->setLocalPosition(pos);
    Vec3 scale{s, s, 1.0f};
    if (!nearlyEqual(rt->localScale(), scale)) rt->setLocalScale(scale);
  }
  // Runs once the root has its size and before the placements are read, so what the controllers
  // move is seen in the same update.
  LayoutController::runFor(*rt);
  return *rt;
}

void Canvas::walkTree(RectTransform& rt) {
  ++layouts;
  drawList_.clear();
  groupsSeen_.clear();
  WalkState st;
  st.groupsSeen = &groupsSeen_;
  const SceneObject& o = sceneObject();
  // The root object is handled here because walk visits only children; as there, its mask leaves
  // its own graphics unclipped.
  const UiParts parts = partsOf(o);
  applyGroups(o, parts, st);
  addGraphics(o, parts, st, drawList_);
  if (parts.mask && parts.mask->enabled()) st.clip = screenRect(rt);
  walk(rt, st, drawList_);
}

void Canvas::layout(int w, int h) {
  // No versions are recorded for this walk, so the next update has to walk again.
  walkKey_.valid = false;
  walkTree(placeRoot(w, h));
}

// The walk reads the rectangles (their version moves with every change of one), the objects'
// activity, order and components (the hierarchy's), the enabled flags (the enables') and the
// groups' plain fields; the root's own placement was redone just before.
bool Canvas::walkStillHolds(int w, int h) const {
  const WalkKey& k = walkKey_;
  if (!k.valid || k.width != w || k.height != h || k.placements != UiPlacementVersion::current() ||
      k.hierarchy != HierarchyVersion::current() || k.enables != EnableVersion::current())
    return false;
  // The group pointers are followed only once the hierarchy version has matched, meaning no
  // component has come or gone since they were stored; this loop must stay behind that test.
  for (const GroupSeen& g : groupsSeen_)
    if (g.group->alpha != g.alpha || g.group->interactable != g.interactable ||
        g.group->blocksPointer != g.blocksPointer || g.group->ignoreParents != g.ignoreParents ||
        g.group->enabled() != g.enabled)
      return false;
  return true;
}

void Canvas::update(int w, int h) {
  RectTransform& rt = placeRoot(w, h);
  // Nothing laid out anew: the layout count stands still, so kept pointer results still hold.
  if (walkStillHolds(w, h)) return;
  walkTree(rt);
  // The versions are read after the walk, since placing children moves the placement version
  // itself; a key taken earlier would not match on the next update.
  walkKey_ = WalkKey{UiPlacementVersion::current(), HierarchyVersion::current(), EnableVersion::current(), w, h, true};
}

namespace {
// reached stays set once a blurred panel is met, so canvases drawn later in the same pass are
// skipped too.
struct BelowBlur {
  bool only = false;
  bool reached = false;
};
BelowBlur& belowBlur() {
  static BelowBlur b;
  return b;
}
}  // namespace

// Each call also clears reached, so it has to be made anew before every such pass; otherwise the
// second pass would draw nothing.
void Canvas::setDrawBelowBlurOnly(bool on) { belowBlur() = BelowBlur{on, false}; }

void Canvas::draw(RenderDevice& device) {
  BelowBlur& below = belowBlur();
  if (below.only && below.reached) return;
  Camera* cam = drawingCamera();
  const bool world = cam && renderMode == CanvasRenderMode::World;
  const std::optional<Rect> area = cam ? std::optional<Rect>(cam->pixelRect()) : std::nullopt;
  if (world) device.setWorldProjection(cam, transform().position().z);
  for (const DrawItem& item : drawList_) {
    // Comes before the alpha test, so a fully faded panel ends the pass too. It breaks instead of
    // returning so that the device state below is still reset.
    if (below.only && dynamic_cast<const BlurredImage*>(item.graphic)) {
      below.reached = true;
      break;
    }
    if (item.alpha <= 0) continue;
    // Clip rectangles of a world canvas are in world units; only the camera area clips there.
    device.setClip(world ? area : (area ? intersect(item.clip, *area) : item.clip));
    HookCaller::guarded(*item.graphic, [&] { item.graphic->draw(device, scaleFactor_, item.alpha); });
  }
  // Projection and clip live on the device and would otherwise carry over to whatever is drawn
  // next.
  device.setWorldProjection(nullptr);
  device.setClip(std::nullopt);
}

namespace {
// The canvases of one pass, kept between frames so a pass allocates nothing. A layout or draw
// that starts another pass (a callback inside) gets its own copy instead.
struct PassList {
  std::vector<Canvas*> list;
  bool busy = false;
};

// fn works on a snapshot, because a callback that enables or disables a canvas changes the source
// list and would upset a loop over it.
template <class Fn>
void forEachCopy(PassList& pass, const std::vector<Canvas*>& source, Fn&& fn) {
  if (pass.busy) {
    std::vector<Canvas*> copy = source;
    fn(copy);
    return;
  }
  pass.busy = true;
  pass.list.assign(source.begin(), source.end());
  fn(pass.list);
  pass.busy = false;
}
}  // namespace

void Canvas::forceUpdateCanvases() {
  static PassList pass;
  const int w = Screen::width(), h = Screen::height();
  forEachCopy(pass, canvasList(), [&](std::vector<Canvas*>& list) {
    // Root and active state are tested when each canvas has its turn, as an earlier update may
    // have changed them.
    for (Canvas* c : list)
      if (c->isRootCanvas() && c->isActiveAndEnabled()) c->update(w, h);
  });
}

void Canvas::drawAll(RenderDevice& device) {
  static PassList pass;
  forEachCopy(pass, canvasList(), [&](std::vector<Canvas*>& roots) {
    // Canvases with a drawing camera are left to drawForCamera. Only the snapshot is thinned out
    // here, not the shared list.
    std::erase_if(roots, [](Canvas* c) { return !c->isRootCanvas() || !c->isActiveAndEnabled() || c->drawingCamera(); });
    // By sorting order, enable order among equals; insertion sort is stable without a buffer.
    for (std::size_t i = 1; i < roots.size(); ++i)
      for (std::size_t j = i; j > 0 && roots[j - 1]->sortingOrder > roots[j]->sortingOrder; --j)
        std::swap(roots[j - 1], roots[j]);
    for (Canvas* c : roots) c->draw(device);
  });
}

void Canvas::drawForCamera(RenderDevice& device, Camera& camera) {
  static std::vector<Canvas*> roots;  // reused every frame
  roots.clear();
  // Overlay canvases drop out too, because their drawing camera is null and never equals this
  // address.
  for (Canvas* c : canvasList())
    if (c->isRootCanvas() && c->isActiveAndEnabled() && c->drawingCamera() == &camera) roots.push_back(c);
  // Stable insertion sort: std::stable_sort may take a buffer from the heap every frame.
  for (std::size_t i = 1; i < roots.size(); ++i)
    for (std::size_t j = i; j > 0 && roots[j - 1]->sortingOrder > roots[j]->sortingOrder; --j)
      std::swap(roots[j - 1], roots[j]);
  for (Canvas* c : roots) c->draw(device);
}

void CanvasScaler::reflect(TypeBuilder<CanvasScaler>& t) {
  t.require<Canvas>();
  t.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.field("scaleFactor", &CanvasScaler::scaleFactor);
  t.field("referenceResolution", &CanvasScaler::referenceResolution);
  t.field("screenMatchMode", &CanvasScaler::screenMatchMode);
  t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

float CanvasScaler::computeScale(int w, int h, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::FixedPixels:
      return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ReferenceResolution: {
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
      const float rw = static_cast<float>(w) / referenceResolution.x, rh = static_cast<float>(h) / referenceResolution.y;
      // A 1600 by 900 screen over an 800 by 600 reference gives ratios 2 and 1.5. Expand takes
      // 1.5, so the canvas is 600 units high and wider than the reference; Shrink takes 2, for 800
      // by 450 units.
      if (screenMatchMode == ScreenMatchMode::Expand) return std::min(rw, rh);
      if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(rw, rh);
      float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at m =
      // 0.5 give 2^0 = 1, where a plain average would give 1.25.
      float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
      return std::pow(2.0f, lw + (lh - lw) * m);
    }
    case ScaleMode::PhysicalSize: {
      // A screen reporting 192 dpi against a default of 96 gives a factor of 2.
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
