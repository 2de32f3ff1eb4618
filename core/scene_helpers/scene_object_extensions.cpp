/*
 * Implements searches, removal, placement and layer changes over transforms and scene objects. The
 * name searches share two recursive templates that take the name test as a callable, and the four
 * child-destroying functions share one loop that hands children to ObjectPoolController. No state
 * is kept here, and the returned transforms belong to the scene.
 */
#include "core/scene_helpers/scene_object_extensions.h"

#include "framework/objects/object_pool_controller.h"

namespace Vt::Essentials::ExtensionMethods {

namespace {

// Tests each child before descending into it and stops at the first match. The starting transform
// itself is never tested. Recursion depth follows the depth of the hierarchy.
template <class Match>
engine::Transform* findImpl(const engine::Transform& t, const Match& match, bool recursively) {
  for (engine::Transform* child : t.children()) {
    if (match(child->sceneObject().name())) return child;
    if (recursively)
      if (engine::Transform* deeper = findImpl(*child, match, true)) return deeper;
  }
  return nullptr;
}

// Same order as findImpl, but a match does not end the walk: with recursion, descendants of a
// matching child are examined too.
template <class Match>
void findAllImpl(const engine::Transform& t, const Match& match, std::vector<engine::Transform*>& out,
                 bool recursively) {
  for (engine::Transform* child : t.children()) {
    if (match(child->sceneObject().name())) out.push_back(child);
    if (recursively) findAllImpl(*child, match, out, true);
  }
}

// The index moves on only past children that stay, because removing one shifts the next into its
// place. With children A, B, C and name "B": A is passed at 0, B is removed at 1, C slides to 1
// and is passed, and the loop ends.
void destroyChildrenThroughPool(engine::Transform& transform, std::string_view name, bool immediate) {
  int index = 0;
  while (index < transform.childCount()) {
    engine::Transform& child = transform.child(index);
    if (!name.empty() && child.sceneObject().name() != name) {
      ++index;
      continue;
    }
    if (immediate) {
      // After this call the child may no longer exist, so only its address is compared below.
      ObjectPoolController::destroyImmediate(child.sceneObject());
      // Parked or destroyed, the child has left this parent; a child that stayed is skipped.
      if (index < transform.childCount() && &transform.child(index) == &child) ++index;
    } else if (!ObjectPoolController::destroy(child.sceneObject())) {
      // A false result is taken to mean that the child still sits at this index; without this step
      // the loop would meet it again forever.
      ++index;
    }
  }
}

}  // namespace

void destroyChildren(engine::Transform& transform, std::string_view name) {
  destroyChildrenThroughPool(transform, name, false);
}
void destroyChildren(engine::Transform& transform) { destroyChildrenThroughPool(transform, {}, false); }
void destroyChildrenImmediate(engine::Transform& transform, std::string_view name) {
  destroyChildrenThroughPool(transform, name, true);
}
void destroyChildrenImmediate(engine::Transform& transform) { destroyChildrenThroughPool(transform, {}, true); }

void reset(engine::Transform& transform) {
  transform.setLocalPosition(engine::Vec3{});
  transform.setLocalRotation(engine::Quat{});
  transform.setLocalScale(engine::Vec3::one());
}

void place(engine::Transform& transform, const engine::Transform& otherTransform) {
  // World values are copied here but the scale below is local, so under differently scaled parents
  // the two objects can still differ in world size.
  transform.setPositionAndRotation(otherTransform.position(), otherTransform.rotation());
  transform.setLocalScale(otherTransform.localScale());
}

void setLayer(engine::SceneObject* object, int layer, bool recursively) {
  // The Transform overloads pass null for a missing transform and rely on this check.
  if (!object) return;
  if (!recursively) {
    object->setLayer(layer);
    return;
  }
  object->visitPreOrder(true, [layer](const engine::SceneObject& o) {
    // The visitor hands out const objects; the cast is what lets the layer be written. The
    // caller's own pointer is non-const.
    const_cast<engine::SceneObject&>(o).setLayer(layer);
    return true;
  });
}

void setLayer(engine::SceneObject* object, std::string_view layerName, bool recursively) {
  const int layer = engine::Layers::nameToLayer(layerName);
  if (layer < 0) return;
  setLayer(object, layer, recursively);
}

engine::Transform* find(const engine::Transform& transform, std::string_view childName, bool recursively) {
  return findImpl(transform, [childName](const std::string& n) { return n == childName; }, recursively);
}

engine::Transform* findContains(const engine::Transform& transform, std::string_view childName, bool recursively) {
  // An empty childName is contained in any name, so the first child is returned.
  return findImpl(
      transform, [childName](const std::string& n) { return n.find(childName) != std::string::npos; }, recursively);
}

std::vector<engine::Transform*> findAll(const engine::Transform& transform, std::string_view childName,
                                        bool recursively) {
  std::vector<engine::Transform*> out;
  // The list is fresh here, whereas the overload below appends to the caller's vector without
  // clearing it.
  findAll(transform, childName, out, recursively);
  return out;
}

void findAll(const engine::Transform& transform, std::string_view childName, std::vector<engine::Transform*>& results,
             bool recursively) {
  findAllImpl(transform, [childName](const std::string& n) { return n == childName; }, results, recursively);
}

bool containsLayer(engine::LayerMask mask, int layer) {
  // In C++ the remainder keeps the sign of the dividend, hence the second step: -1 becomes -1,
  // then 31; 33 becomes 1. Shifting a 32-bit value by a negative count or by 32 and more would be
  // undefined.
  const int bit = ((layer % 32) + 32) % 32;
  return ((mask.value >> bit) & 1u) != 0;
}

engine::Rect rectTransformToWorldSpace(const engine::RectTransform& rect) {
  const auto corners = rect.worldCorners();
  // Corners (10, 20) and (110, 70) give position (10, 20) and size (100, 50). Depth is dropped.
  // For a rotated rectangle this is the span of one diagonal, not a bounding box, and a size can
  // be negative.
  return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

}  // namespace Vt::Essentials::ExtensionMethods
