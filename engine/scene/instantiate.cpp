/*
 * Copies object trees and passes destruction requests on to the engine. instantiate picks a
 * destination scene, has cloneTree build the copy under an inactive holder, remaps references,
 * moves the copy to its final place and only then activates it. The clone map, from each original
 * to its copy, links these steps: cloneTree fills it and the remap reads it. destroy only marks
 * and queues an object, while destroyImmediate acts at once.
 */
#include "engine/scene/instantiate.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/lifecycle.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_record.h"

namespace engine {
namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// Copies one object and then recurses into its children, so parents exist before their children
// and sibling order is kept. The object, its transform and each cloned component go into the map,
// since a reference may point at any of the three.
SceneObject& cloneTree(const SceneObject& src, SceneRecord& rec, Transform* parent, CloneMap& map) {
  SceneObject& dst = rec.create(src.name(), parent);
  map[&src] = &dst;
  const Transform& st = src.transform();
  // Has to come before dt is taken, so that dt refers to the rect transform whose anchors and size
  // are set below.
  if (dynamic_cast<const RectTransform*>(&st)) dst.addRectTransform();
  Transform& dt = dst.transform();
  // Copy every transform value through the type's own copy (RectTransform data included).
  if (auto clone = st.type().clone) {
    auto copy = clone(st);
    auto* ct = static_cast<Transform*>(copy.get());
    if (auto* rt = dynamic_cast<RectTransform*>(&dt)) {
      auto* rs = static_cast<const RectTransform*>(&st);
      rt->setAnchorMin(rs->anchorMin());
      rt->setAnchorMax(rs->anchorMax());
      rt->setPivot(rs->pivot());
      rt->setAnchoredPosition(rs->anchoredPosition());
      rt->setSizeDelta(rs->sizeDelta());
    }
    dt.setLocalPosition(ct->localPosition());
    dt.setLocalRotation(ct->localRotation());
    dt.setLocalScale(ct->localScale());
  }
  map[&st] = &dt;
  dst.setLayer(src.layer());
  if (src.tag() != dst.tag()) dst.setTag(src.tag());
  dst.setActive(src.activeSelf());
  const auto& comps = src.components();
  // Starts at 1 because slot 0 is the transform, which was copied above.
  for (std::size_t i = 1; i < comps.size(); ++i) {
    const Component& c = *comps[i];
    if (c.isDestroying()) continue;
    if (!c.type().clone) {
      Log::error("Component '" + c.type().fullName + "' cannot be copied; the copy lacks it.", &src);
      continue;
    }
    Component& copy = Hierarchy::attachClone(dst, c.type().clone(c));
    map[&c] = &copy;
  }
  for (Transform* child : st.children()) cloneTree(child->sceneObject(), rec, &dt, map);
  return dst;
}

}  // namespace

SceneObject& instantiate(const SceneObject& original, const InstantiateOptions& options) {
  Engine& e = Engine::instance();
  // The destination is chosen in order: the explicit scene, the parent's scene, the active scene.
  // Without any of them the call throws before it has created anything.
  SceneRecord* rec = options.targetScene;
  if (!rec && options.parent) rec = options.parent->sceneObject().sceneRecord();
  if (!rec) rec = e.scenes().activeScene().record();
  if (!rec) throw InvalidOperationError("There is no scene to instantiate '" + original.name() + "' into.");

  CloneMap map;
  SceneObject* copy = nullptr;
  {
    CloneContext ctx;
    // Built as an inactive root first so that nothing activates half-made.
    SceneObject& holder = rec->create("", nullptr);
    holder.setActive(false);
    copy = &cloneTree(original, *rec, &holder.transform(), map);
    // Runs after the whole tree is cloned, because a component may refer to an object that comes
    // later in the tree and has no map entry until then.
    ctx.remapAll(map);
    // The copy's own flag is saved here, cleared for the moves below and put back once the holder
    // is gone, so an original that was switched off gives a copy that is switched off.
    const bool activeSelf = copy->activeSelf();
    copy->setName(original.name() + "(Clone)");
    copy->transform().setName(copy->name());
    // Detach from the holder without triggering activation yet.
    Hierarchy::setActiveFlag(*copy, false);
    copy->transform().setParent(nullptr, false);
    if (options.parent) {
      copy->transform().setParent(options.parent, false);
      if (options.worldPositionStays) {
        // The parent may be moved or rotated, so the world placement is set after attaching; set
        // earlier, it would shift with the new parent. Scale is not adjusted and stays the
        // original's local value.
        copy->transform().setPosition(original.transform().position());
        copy->transform().setRotation(original.transform().rotation());
      }
    } else {
      copy->transform().setPosition(original.transform().position());
      copy->transform().setRotation(original.transform().rotation());
    }
    // The copy has left the holder by now; destroyed any earlier, the holder would take the copy
    // with it.
    Lifecycle::destroyObjectNow(holder);
    Hierarchy::setActiveFlag(*copy, activeSelf);
  }
  // Under an inactive parent the copy is not activated here, even if its own flag is on.
  if (!options.deferActivation && copy->activeInHierarchy()) Lifecycle::activate(*copy);
  return *copy;
}

SceneObject& instantiate(const SceneObject& original, Transform* parent) {
  InstantiateOptions o;
  o.parent = parent;
  return instantiate(original, o);
}

SceneObject* instantiate(std::string_view templateName, const InstantiateOptions& options) {
  SceneObject* t = Engine::instance().templates().get(templateName);
  if (!t) {
    Log::error("There is no template named '" + std::string(templateName) + "'.");
    return nullptr;
  }
  return &instantiate(*t, options);
}

void activateDeferred(SceneObject& root) {
  if (root.activeInHierarchy()) Lifecycle::activate(root);
}

// The mark makes repeated calls harmless: the second returns early and the object is queued once.
void destroy(SceneObject& object) {
  if (object.isPendingDestroy()) return;
  Hierarchy::markPendingDestroy(object);
  Engine::instance().queueDestroy(object);
}
void destroy(Component& component) {
  if (component.isPendingDestroy()) return;
  Hierarchy::markPendingDestroy(component);
  Engine::instance().queueDestroy(component);
}
void destroyImmediate(SceneObject& object) { Lifecycle::destroyObjectNow(object); }
void destroyImmediate(Component& component) { Lifecycle::destroyComponentNow(component); }

void keepAcrossScenes(SceneObject& root) { Engine::instance().scenes().keepAcrossScenes(root); }

namespace detail {
// Gives an empty list when no engine exists. The result is a copy, so callers can walk it while
// the scenes' own root lists change.
std::vector<SceneObject*> loadedRoots() {
  std::vector<SceneObject*> out;
  auto* e = Engine::current();
  if (!e) return out;
  for (SceneRecord* r : e->scenes().loaded()) out.insert(out.end(), r->roots().begin(), r->roots().end());
  return out;
}
}  // namespace detail

}  // namespace engine
