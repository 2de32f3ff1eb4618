/*
 * Takes components through creation, enabling, disabling and destruction as their objects become
 * active, inactive or are destroyed. Passes over a tree first copy its components into a scratch
 * list, then call handlers from that list, because a handler may add, disable or destroy parts of
 * the tree. The flags created_, enabledNotified_ and destroying_ record how far a component has
 * come, so nested calls do not repeat a step. Destroying an object runs the disable pass, then the
 * destroy handlers, and only then unlinks and frees memory.
 */
#include "engine/core/lifecycle.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/nested_scratch.h"
#include "engine/base/stable_sort.h"
#include "engine/core/hierarchy_version.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_record.h"

namespace engine {
namespace {

// `c` may dangle by the time its turn comes. `life` shares ownership of the liveness block, so it
// can still be read after the component is freed and must be tested first.
struct Candidate {
  Component* c;
  std::shared_ptr<Liveness> life;
  int order;
};

// Activations and disable passes run inside each other's handlers: one candidate list per
// nesting depth, kept with its capacity, plus the sort's merge buffer per depth.
NestedScratch<Candidate>& candidateLists() {
  static NestedScratch<Candidate> lists;
  return lists;
}
NestedScratch<Candidate>& sortBuffers() {
  static NestedScratch<Candidate> buffers;
  return buffers;
}

void collectSubtree(SceneObject& o, std::vector<Candidate>& out) {
  o.visitPreOrder(false, [&](const SceneObject& so) {
    for (auto& c : so.components())
      if (!c->isDestroying()) out.push_back({c.get(), c->liveness(), c->type().executionOrder});
    return true;
  });
}

void stopRoutinesOf(Component& c) {
  if (auto* h = dynamic_cast<HostBehaviour*>(&c)) {
    if (auto* e = Engine::current()) e->routines().stopAllOf(h);
  }
}

}  // namespace

void Lifecycle::callCreate(Component& c) {
  // Set before the handler runs, so an activation triggered from inside onCreate does not call it
  // a second time.
  c.created_ = true;
  HookCaller::guarded(c, [&] { c.onCreate(); });
}

void Lifecycle::callDestroy(Component& c) {
  HookCaller::guarded(c, [&] { c.onDestroy(); });
}

void Lifecycle::notifyEnable(Component& c) {
  // Raised before onEnable: a handler that disables its own component then gets the matching
  // onDisable through enabledChanged.
  c.enabledNotified_ = true;
  auto* e = Engine::current();
  if (e) c.enableSerial_ = e->nextEnableSerial();
  if (auto* h = dynamic_cast<HostBehaviour*>(&c); h && e) e->behaviourEnabled(*h);
  HookCaller::guarded(c, [&] { c.onEnable(); });
}

void Lifecycle::notifyDisable(Component& c) {
  c.enabledNotified_ = false;
  if (auto* h = dynamic_cast<HostBehaviour*>(&c)) {
    if (auto* e = Engine::current()) e->behaviourDisabled(*h);
  }
  HookCaller::guarded(c, [&] { c.onDisable(); });
}

static void runBatch(std::vector<Candidate>& batch) {
  {
    // The inner block ends the lease before any handler runs, so a nested batch does not find this
    // buffer still in use.
    auto buffer = sortBuffers().lease();
    // Stability keeps collection order among equals: A, B, C with orders 0, -5, 0 run as B, A, C.
    stableSort(batch, *buffer, [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
  }
  for (auto& k : batch) {
    // Earlier handlers in this batch may have destroyed, detached or deactivated this candidate,
    // so its state is read again here rather than trusted from collection time.
    if (!k.life->alive) continue;
    Component& c = *k.c;
    if (c.isDestroying() || !c.hasOwner()) continue;
    SceneObject& o = c.sceneObject();
    if (!o.activeInHierarchy()) continue;
    // A component not yet created goes in even when disabled, because onCreate does not depend on
    // the enabled flag.
    if (!c.isCreated()) Lifecycle::activateComponent(c);
    else if (c.lifecycleEnabled() && !c.isEnableNotified()) Lifecycle::activateComponent(c);
  }
}

void Lifecycle::activate(SceneObject& root) {
  if (!root.activeInHierarchy()) return;
  auto batch = candidateLists().lease();
  collectSubtree(root, *batch);
  runBatch(*batch);
}

void Lifecycle::activateRoots(const std::vector<SceneObject*>& roots) {
  // Sharing one list makes execution order hold across roots: order 0 under the second root runs
  // before order 10 under the first.
  auto batch = candidateLists().lease();
  for (SceneObject* r : roots)
    if (r->activeInHierarchy()) collectSubtree(*r, *batch);
  runBatch(*batch);
}

void Lifecycle::activateComponent(Component& c) {
  if (c.isDestroying() || !c.hasOwner() || !c.sceneObject().activeInHierarchy()) return;
  if (!c.created_) {
    auto life = c.liveness();
    callCreate(c);
    if (!life->alive || c.isDestroying()) return;
    // onCreate may have switched its own object off; onEnable then waits for the next activation.
    if (!c.sceneObject().activeInHierarchy()) return;
  }
  if (c.lifecycleEnabled() && !c.enabledNotified_) notifyEnable(c);
}

void Lifecycle::deactivate(SceneObject& root) {
  // The subtree was active until now: walk it regardless of the root's own flag.
  auto list = candidateLists().lease();
  auto walk = [&](auto& self, SceneObject& o) -> void {
    for (auto& c : o.components()) list->push_back({c.get(), c->liveness(), 0});
    // A child whose own flag is off was already inactive with everything below it, so that branch
    // is skipped.
    for (Transform* t : o.transform().children())
      if (t->sceneObject().activeSelf()) self(self, t->sceneObject());
  };
  walk(walk, root);
  for (auto& k : *list) {
    if (!k.life->alive) continue;
    if (k.c->enabledNotified_) notifyDisable(*k.c);
    // Done for disabled components too, since disabling a component alone leaves its routines
    // running.
    if (k.life->alive) stopRoutinesOf(*k.c);
  }
}

void Lifecycle::enabledChanged(Behaviour& b) {
  // A flip before creation needs no call here: activateComponent reads the flag once onCreate has
  // run.
  if (!b.hasOwner() || !b.created_ || b.isDestroying()) return;
  SceneObject& o = b.sceneObject();
  if (o.destroying_ || !o.activeInHierarchy()) return;
  if (b.enabled() && !b.enabledNotified_)
    notifyEnable(b);
  else if (!b.enabled() && b.enabledNotified_)
    notifyDisable(b);
}

void Lifecycle::destroyComponentNow(Component& c) {
  if (c.isDestroying()) return;
  if (!c.hasOwner()) return;
  SceneObject& o = c.sceneObject();
  if (&c == &o.transform()) {
    Log::error("Can't destroy Transform component of '" + o.name() +
                   "'. If you want to destroy the object, please call destroy on the object instead.",
               &o);
    return;
  }
  auto life = c.liveness();
  if (c.enabledNotified_) notifyDisable(c);
  if (!life->alive) return;
  stopRoutinesOf(c);
  if (c.created_ && !c.destroying_) {
    // Raised before onDestroy so that a destroy call from inside the handler returns at the top.
    c.destroying_ = true;
    callDestroy(c);
  }
  c.destroying_ = true;
  if (auto* e = Engine::current()) e->componentGone(c);
  ObjectLifetime::markDead(c);
  auto& list = o.components_;
  // Searched only now because the handlers above may have added or removed components and shifted
  // positions. Erasing the entry frees `c`.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    list.erase(it);
    HierarchyVersion::bump();
  }
}

void Lifecycle::destroyObjectNow(SceneObject& o) {
  if (o.destroying_) return;
  std::vector<SceneObject*> objects = Hierarchy::subtree(o);
  const bool wasActive = o.activeInHierarchy();
  auto life = o.liveness();
  // The whole subtree is flagged before any handler runs. From here attach throws, setActive runs
  // no passes, and a nested destroy of one of these objects returns at once.
  for (SceneObject* so : objects) so->destroying_ = true;
  if (wasActive) deactivate(o);
  if (!life->alive) return;
  // Destruction handlers, pre-order, only where the creation handler ran.
  for (SceneObject* so : objects) {
    auto comps = candidateLists().lease();
    for (auto& c : so->components()) comps->push_back({c.get(), c->liveness(), 0});
    for (auto& k : *comps) {
      if (!k.life->alive) continue;
      if (k.c->enabledNotified_) notifyDisable(*k.c);  // enabled again during the pass above
      stopRoutinesOf(*k.c);
      if (k.c->created_ && !k.c->destroying_) {
        k.c->destroying_ = true;
        callDestroy(*k.c);
      }
    }
  }
  if (!life->alive) return;
  // Removal: detach the root, then drop every object of the subtree.
  Transform& t = o.transform();
  SceneRecord* rec = o.sceneRecord();
  if (t.parent_) {
    auto& s = t.parent_->children_;
    s.erase(std::find(s.begin(), s.end(), &t));
    t.parent_ = nullptr;
  } else if (rec) {
    rec->removeRoot(o);
  }
  auto* e = Engine::current();
  // All references into the subtree turn dead before the first object is freed below.
  for (SceneObject* so : objects) {
    for (auto& c : so->components()) {
      c->destroying_ = true;
      if (e) e->componentGone(*c);
      ObjectLifetime::markDead(*c);
    }
    ObjectLifetime::markDead(*so);
  }
  if (rec) {
    std::vector<std::unique_ptr<SceneObject>> owned;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) owned.push_back(rec->release(**it));
    owned.clear();  // children first (reverse pre-order)
  }
}

void Lifecycle::destroyTree(SceneObject& root) { destroyObjectNow(root); }

}  // namespace engine
