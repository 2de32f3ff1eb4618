/*
 * Keeps a scene's objects in an unordered owning array and the order of its roots in a separate
 * list of plain pointers. A map from object to array slot lets a release find its object without a
 * search, so own() and release() must keep array and map in step. An object changes records by
 * release() and then adopt(); release() takes it off the root list, but adopt() lists it nowhere,
 * so a caller that wants a root calls addRoot() afterwards. The Hierarchy functions walk and move
 * whole subtrees on top of this.
 */
#include "engine/scene/scene_record.h"

#include <algorithm>

#include "engine/base/exceptions.h"

namespace engine {

SceneRecord::SceneRecord(std::int32_t handle, std::string name, int buildIndex)
    : handle_(handle), name_(std::move(name)), buildIndex_(buildIndex) {}

SceneRecord::~SceneRecord() {
  roots_.clear();
  rootsFront_ = 0;
  // Children before parents: reverse creation order is not enough after re-parenting, so mark
  // everything dead first; destructors do not touch the hierarchy.
  for (auto& o : objects_) {
    for (auto& c : o->components()) ObjectLifetime::markDead(*c);
    ObjectLifetime::markDead(*o);
  }
  objects_.clear();
  slots_.clear();
}

namespace {
// The slot entry of the object released last, kept for the next one owned: an object moved
// between scenes (pools do it on every take and return) then needs no new map node.
using SlotNode = std::unordered_map<const SceneObject*, std::size_t>::node_type;
SlotNode& spareSlot() {
  thread_local SlotNode node;
  return node;
}
}  // namespace

void SceneRecord::own(std::unique_ptr<SceneObject> o) {
  // The spare node gets the new key and goes back into the map without an allocation. The slot is
  // the array size before the push_back below, which is the index the object then has.
  if (SlotNode& spare = spareSlot(); !spare.empty()) {
    spare.key() = o.get();
    spare.mapped() = objects_.size();
    slots_.insert(std::move(spare));
    spare = SlotNode();
  } else {
    slots_[o.get()] = objects_.size();
  }
  objects_.push_back(std::move(o));
}

SceneObject& SceneRecord::create(std::string name, Transform* parent) {
  auto o = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject& ref = *o;
  own(std::move(o));
  if (parent) {
    if (parent->sceneObject().sceneRecord() != this)
      throw ArgumentError("The parent belongs to another scene.", "parent");
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
    ref.transform_->markDirty();
  } else {
    roots_.push_back(&ref);
    // listedRoot_ mirrors membership in roots_: removeRoot() and rootIndex() trust it without
    // searching, so it has to change together with the list.
    ref.listedRoot_ = true;
  }
  return ref;
}

std::unique_ptr<SceneObject> SceneRecord::release(SceneObject& o) {
  auto at = slots_.find(&o);
  if (at == slots_.end()) return nullptr;
  const std::size_t slot = at->second;
  // The slot was copied out beforehand because extract() takes the entry from the map.
  spareSlot() = slots_.extract(at);
  std::unique_ptr<SceneObject> out = std::move(objects_[slot]);
  // The last object fills the hole and its map entry follows: of 5 objects with slot 1 released,
  // the one in slot 4 moves to slot 1. When the released object is itself the last, a swap would
  // give the emptied pointer a map entry.
  if (slot + 1 != objects_.size()) {
    objects_[slot] = std::move(objects_.back());
    slots_[objects_[slot].get()] = slot;
  }
  objects_.pop_back();
  removeRoot(o);
  return out;
}

void SceneRecord::adopt(std::unique_ptr<SceneObject> o) {
  o->scene_ = this;
  own(std::move(o));
}

void SceneRecord::dropRemovedFront() const {
  if (rootsFront_ == 0) return;
  roots_.erase(roots_.begin(), roots_.begin() + static_cast<std::ptrdiff_t>(rootsFront_));
  rootsFront_ = 0;
}

void SceneRecord::addRoot(SceneObject& o, int index) {
  removeRoot(o);
  dropRemovedFront();
  // The old entry is gone by now, so the index counts the other roots only. A negative index or
  // one past the end appends.
  if (index < 0 || index > static_cast<int>(roots_.size()))
    roots_.push_back(&o);
  else
    roots_.insert(roots_.begin() + index, &o);
  o.listedRoot_ = true;
}

void SceneRecord::removeRoot(SceneObject& o) {
  // Only a listed root is searched for: releasing every object of a large scene scanned the
  // whole list for each.
  if (!o.listedRoot_) return;
  // Removing at the front only advances the counter: with 3 roots taken in order it goes 1, 2, and
  // at 3 the list is cleared. The back is popped directly, and only a root in the middle costs a
  // search.
  if (rootsFront_ < roots_.size() && roots_[rootsFront_] == &o) {
    if (++rootsFront_ == roots_.size()) {
      roots_.clear();
      rootsFront_ = 0;
    }
  } else if (!roots_.empty() && roots_.back() == &o) {
    roots_.pop_back();
  } else {
    dropRemovedFront();
    std::erase(roots_, &o);
  }
  o.listedRoot_ = false;
}

int SceneRecord::rootIndex(const SceneObject& o) const {
  if (!o.listedRoot_) return -1;
  dropRemovedFront();
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void SceneRecord::setRootIndex(SceneObject& o, int index) {
  removeRoot(o);
  dropRemovedFront();
  // Unlike addRoot(), a negative index means the front. With 3 other roots, -1 becomes 0 and 9
  // becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, &o);
  o.listedRoot_ = true;
}

std::vector<SceneObject*> Hierarchy::subtree(SceneObject& root) {
  std::vector<SceneObject*> out;
  auto walk = [&](auto& self, SceneObject& o) -> void {
    out.push_back(&o);
    for (Transform* t : o.transform().children()) self(self, t->sceneObject());
  };
  walk(walk, root);
  return out;
}

Component& Hierarchy::attachClone(SceneObject& o, std::unique_ptr<Component> c) {
  c->owner_ = &o;
  c->setName(o.name());
  Component& ref = *c;
  o.components_.push_back(std::move(c));
  return ref;
}

void Hierarchy::setActiveFlag(SceneObject& o, bool active) { o.active_ = active; }
void Hierarchy::markPendingDestroy(SceneObject& o) { o.pendingDestroy_ = true; }
void Hierarchy::markPendingDestroy(Component& c) { c.pendingDestroy_ = true; }

void Hierarchy::moveSubtree(SceneObject& root, SceneRecord& from, SceneRecord& to) {
  // Within one record, release() would unlist the root and adopt() would not list it again.
  if (&from == &to) return;
  // Pre-order as subtree() lists it, without the list; ownership moves, children stay.
  auto move = [&](auto& self, SceneObject& o) -> void {
    if (auto owned = from.release(o)) to.adopt(std::move(owned));
    for (Transform* t : o.transform().children()) self(self, t->sceneObject());
  };
  move(move, root);
}

}  // namespace engine
