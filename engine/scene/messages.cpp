/*
 * Delivers named calls to the behaviours of an object or of a whole subtree. broadcastMessage
 * collects the objects and hands each to sendTo, which collects the components and hands each to
 * deliver, as invokeNamed does directly. Both levels work on a snapshot with liveness tokens,
 * because a receiver may add, remove or destroy what is being walked.
 */
#include "engine/scene/messages.h"

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

// A receiver in the type's message table wins; the built-in hook names are tried only when the
// table has none. The result is true once a receiver was called, even if it threw inside the
// guard.
bool deliver(Component& c, std::string_view name, const std::any& arg) {
  auto* h = dynamic_cast<HostBehaviour*>(&c);
  if (!h || c.isDestroying()) return false;
  if (const MemberInfo* m = c.type().findMessage(name)) {
    // The receiver gets its own copy of the argument, so changes it makes do not reach the next
    // one. An empty any becomes a span of length 0, a call without arguments.
    std::any a = arg;
    HookCaller::guarded(c, [&] { m->invoke(&c, std::span<std::any>(&a, arg.has_value() ? 1 : 0)); });
    return true;
  }
  if (name == msg::Create || name == msg::Start || name == msg::Destroy) {
    HookCaller::named(*h, name);
    return true;
  }
  return false;
}

// Lists kept between calls, one per depth of nested sends (a handler may send again), so a
// warm send allocates nothing. A deque: a deeper list never moves the outer ones.
template <class T>
class ScratchList {
 public:
  ScratchList() {
    // The outermost send uses list 0 and a send from inside its handler uses list 1; a list is
    // added only when a new depth is first reached.
    if (pool().size() <= depth()) pool().emplace_back();
    list_ = &pool()[depth()++];
  }
  ~ScratchList() {
    // Clearing keeps the capacity for the next send but lets go of the liveness tokens.
    list_->clear();
    --depth();
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  std::vector<T>& operator*() { return *list_; }

 private:
  static std::deque<std::vector<T>>& pool() {
    thread_local std::deque<std::vector<T>> lists;
    return lists;
  }
  static std::size_t& depth() {
    thread_local std::size_t d = 0;
    return d;
  }
  std::vector<T>* list_;
};

void sendTo(SceneObject& o, std::string_view name, const std::any& arg) {
  ScratchList<std::pair<Component*, std::shared_ptr<Liveness>>> scratch;
  auto& list = *scratch;
  for (auto& c : o.components()) list.emplace_back(c.get(), c->liveness());
  for (auto& [c, life] : list)
    if (life->alive) deliver(*c, name, arg);
}

}  // namespace

void sendMessage(SceneObject& object, std::string_view name, const std::any& arg) {
  if (!object.activeInHierarchy()) return;
  sendTo(object, name, arg);
}

void broadcastMessage(SceneObject& object, std::string_view name, const std::any& arg, bool includeInactive) {
  ScratchList<std::pair<SceneObject*, std::shared_ptr<Liveness>>> scratch;
  auto& objects = *scratch;
  object.visitPreOrder(includeInactive, [&](const SceneObject& o) {
    objects.emplace_back(const_cast<SceneObject*>(&o), o.liveness());
    return true;
  });
  // Activity is checked again at delivery, since an earlier receiver may have switched off an
  // object that was active when the list was made.
  for (auto& [o, life] : objects)
    if (life->alive && (includeInactive || o->activeInHierarchy())) sendTo(*o, name, arg);
}

bool invokeNamed(Component& component, std::string_view name, const std::any& arg) {
  return deliver(component, name, arg);
}

}  // namespace engine
