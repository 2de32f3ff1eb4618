// What a loaded scene holds: its objects (owned), root order, physics slot. The template space
// is a record of the same kind that is never loaded.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/scene/scene.h"

namespace engine {

// Moves objects between records and swaps transforms (hierarchy plumbing).
class Hierarchy {
 public:
  // Ownership of `root`'s subtree goes from one record to another.
  static void moveSubtree(SceneObject& root, SceneRecord& from, SceneRecord& to);
  // Pre-order list of the subtree, inactive objects included.
  static std::vector<SceneObject*> subtree(SceneObject& root);
  // Adds a copied component without running its lifecycle (the copy is still inactive).
  static Component& attachClone(SceneObject& o, std::unique_ptr<Component> c);
  static void markPendingDestroy(SceneObject& o);
  // Sets the active flag without any lifecycle (objects under construction).
  static void setActiveFlag(SceneObject& o, bool active);
  static void markPendingDestroy(Component& c);
};

class SceneRecord {
 public:
  SceneRecord(std::int32_t handle, std::string name, int buildIndex);
  ~SceneRecord();
  SceneRecord(const SceneRecord&) = delete;
  SceneRecord& operator=(const SceneRecord&) = delete;

  std::int32_t handle() const { return handle_; }
  Scene handleValue() const { return Scene(handle_); }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool loaded = false;
  bool isTemplateSpace = false;
  LocalPhysics localPhysics = LocalPhysics::None;
  std::unique_ptr<ScenePhysics> physics;

  const std::vector<SceneObject*>& roots() const {
    dropRemovedFront();
    return roots_;
  }
  std::size_t objectCount() const { return objects_.size(); }

  // Creates an object at the root (or under parent, which must be in this record).
  SceneObject& create(std::string name, Transform* parent);
  // Ownership transfers (moveToScene, keepAcrossScenes, template clones).
  std::unique_ptr<SceneObject> release(SceneObject& o);
  void adopt(std::unique_ptr<SceneObject> o);
  void addRoot(SceneObject& o, int index = -1);
  void removeRoot(SceneObject& o);
  int rootIndex(const SceneObject& o) const;
  void setRootIndex(SceneObject& o, int index);

 private:
  void own(std::unique_ptr<SceneObject> o);
  // Closes the gap the removed first roots left (see rootsFront_).
  void dropRemovedFront() const;

  std::int32_t handle_;
  std::string name_;
  int buildIndex_;
  // Ownership only (no order is read from it): a release swaps the last object into the slot.
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<const SceneObject*, std::size_t> slots_;
  // The roots in order. Unloading removes them first to last: the first rootsFront_ entries are
  // gone already and are erased only when the list is read, so the unload stays linear.
  mutable std::vector<SceneObject*> roots_;
  mutable std::size_t rootsFront_ = 0;
};

}  // namespace engine
