/*
 * Destroys a list of components in layers, working on types rather than single components.
 * destroy() collects the distinct types, builds a graph in which a node points to the types it
 * needs, then repeatedly destroys the components of nodes nobody depends on and unlinks those
 * nodes, which frees the next layer. Joints are entered first because their link to the rigid body
 * is added by hand and not read from the required types.
 */
#include "framework/objects/component_destroyer.h"

#include <algorithm>

#include "engine/core/marker_components.h"
#include "engine/scene/instantiate.h"

namespace Vt::Essentials::ComponentDestroyer {

namespace {

// Type -> node in insertion order (the order layers are taken in).
class NodeMap {
 public:
  ComponentNode* find(const engine::TypeInfo* t) const {
    for (auto& n : nodes_)
      if (n->type == t) return n.get();
    return nullptr;
  }
  ComponentNode* getOrAdd(const engine::TypeInfo* t) {
    if (ComponentNode* n = find(t)) return n;
    return add(std::make_unique<ComponentNode>(*t));
  }
  ComponentNode* add(std::unique_ptr<ComponentNode> n) {
    nodes_.push_back(std::move(n));
    return nodes_.back().get();
  }
  void erase(ComponentNode* n) {
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), [&](const auto& p) { return p.get() == n; }),
                 nodes_.end());
  }
  bool empty() const { return nodes_.empty(); }
  std::vector<ComponentNode*> withoutDependents() const {
    std::vector<ComponentNode*> out;
    for (auto& n : nodes_)
      if (!n->hasDependents()) out.push_back(n.get());
    return out;
  }

 private:
  // Nodes are held by pointer so that the raw links between them stay valid when this vector
  // grows.
  std::vector<std::unique_ptr<ComponentNode>> nodes_;
};

// Records the edge on both sides, once each. Both are needed: dependents decides when a node may
// go, and dependencies tells destroyLayer whom to release afterwards.
void link(ComponentNode& dependent, ComponentNode& dependency) {
  if (std::find(dependent.dependencies.begin(), dependent.dependencies.end(), &dependency) ==
      dependent.dependencies.end())
    dependent.dependencies.push_back(&dependency);
  if (std::find(dependency.dependents.begin(), dependency.dependents.end(), &dependent) == dependency.dependents.end())
    dependency.dependents.push_back(&dependent);
}

void prepareJointAndRigidbodyNodes(std::vector<const engine::TypeInfo*>& types, NodeMap& map) {
  const engine::TypeInfo* rigidBody = &engine::typeOf<engine::RigidBody3D>();
  // Runs backwards because joints are erased from types on the way. For a list of a rigid body R
  // and a joint J, J is linked to a new node for R and leaves types; the first layer is then J and
  // the second R.
  for (std::size_t i = types.size(); i-- > 0;) {
    const engine::TypeInfo* t = types[i];
    if (!t->isJoint3D) continue;
    auto joint = std::make_unique<ComponentNode>(*t);
    link(*joint, *map.getOrAdd(rigidBody));
    map.add(std::move(joint));
    types.erase(types.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void prepareNodes(const std::vector<const engine::TypeInfo*>& types, NodeMap& map) {
  for (const engine::TypeInfo* t : types) {
    if (map.find(t)) continue;
    auto node = std::make_unique<ComponentNode>(*t);
    ComponentNode* raw = node.get();
    // A type that requires itself gets a separate node for the requirement.
    for (const engine::TypeInfo* r : ComponentDestroyer::requiredTypes(*t)) {
      ComponentNode* req = map.find(r);
      if (!req) req = map.add(std::make_unique<ComponentNode>(*r));
      link(*raw, *req);
    }
    // Added only after its requirements were looked up. Otherwise a type that requires itself
    // would find this node and link to it, and a node that is its own dependent could never enter
    // a layer.
    map.add(std::move(node));
  }
}

void destroyLayer(std::vector<engine::Component*>& list, NodeMap& map) {
  // The layer is fixed before anything is destroyed, so nodes released below wait for the next
  // call.
  const std::vector<ComponentNode*> layer = map.withoutDependents();
  for (ComponentNode* node : layer) {
    for (std::size_t i = list.size(); i-- > 0;) {
      engine::Component* c = list[i];
      if (c && c->type().id == node->type->id) {
        // The entry leaves the list before the component is destroyed, so the list does not keep a
        // pointer to it. A component that is already dead is only dropped.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (c->isAlive()) engine::destroyImmediate(*c);
      }
    }
    // Must come before the erase, which frees the node. The dependencies still exist here: having
    // this node as a dependent, they cannot belong to the same layer.
    for (ComponentNode* dep : node->dependencies)
      dep->dependents.erase(std::remove(dep->dependents.begin(), dep->dependents.end(), node), dep->dependents.end());
    map.erase(node);
  }
}

}  // namespace

std::vector<const engine::TypeInfo*> ComponentDestroyer::requiredTypes(const engine::TypeInfo& type) {
  std::vector<const engine::TypeInfo*> out;
  for (const engine::TypeInfo* t = &type; t; t = t->base)
    for (const engine::TypeInfo* r : t->required)
      if (r && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  return out;
}

bool ComponentDestroyer::destroy(std::vector<engine::Component*>& componentsToDestroy) {
  std::vector<const engine::TypeInfo*> types;
  for (engine::Component* c : componentsToDestroy) {
    if (!c) continue;
    const engine::TypeInfo* t = &c->type();
    if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
  }
  NodeMap map;
  prepareJointAndRigidbodyNodes(types, map);
  prepareNodes(types, map);
  while (!map.empty()) {
    // Each round has to remove at least one node; without this test an empty layer would loop
    // forever.
    if (map.withoutDependents().empty()) return false;
    destroyLayer(componentsToDestroy, map);
  }
  return true;
}

}  // namespace Vt::Essentials::ComponentDestroyer
