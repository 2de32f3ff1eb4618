/*
 * Finds the component that serves a requested type and name. A lookup goes through Injection::get,
 * which tries the registered singletons and then asks the providers in list order, starting with
 * the walk from the requester up through its ancestors, until one of them answers. Singletons and
 * providers live in one Registry built on first use, and a static reset entry puts it back to its
 * starting state. Providers are held as plain pointers, so whoever adds one must remove it before
 * it is destroyed.
 */
#include "framework/lookup/injection.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "framework/contracts/service_name.h"

namespace Vt::Essentials {

namespace {
// bottomUp is declared before providers because the list starts out holding its address. The
// registry must therefore stay where it was built, which the function-local static in reg()
// ensures.
struct Registry {
  BottomUpServicesProvider bottomUp;
  std::vector<IServicesProvider*> providers{&bottomUp};
  std::vector<engine::Ref<engine::Component>> singletons;
  void reset() {
    providers.assign(1, &bottomUp);
    singletons.clear();
  }
};
Registry& reg() {
  static Registry r;
  return r;
}
const engine::StaticResetEntry resetInjection{"Vt.Essentials.Injection", [] { reg().reset(); }};
}  // namespace

void Injection::resetStatics() { reg().reset(); }

void Injection::addSingleton(engine::Component& s) {
  // typeid compares the exact dynamic class, so a subclass of a registered service is accepted
  // beside it. An entry that no longer resolves to a component does not block a new one.
  for (const auto& r : reg().singletons) {
    engine::Component* c = r.get();
    if (c && typeid(*c) == typeid(s)) {
      engine::Log::error("There is already a singleton service of type " + s.typeName() + " on " +
                             (c->hasOwner() ? c->sceneObject().name() : std::string()),
                         c->hasOwner() ? static_cast<const engine::Object*>(&c->sceneObject()) : c);
      return;
    }
  }
  reg().singletons.emplace_back(&s);
}

void Injection::removeSingleton(engine::Component& s) {
  auto& l = reg().singletons;
  for (auto it = l.begin(); it != l.end(); ++it) {
    // Compares the stored address, so the entry is found even when get() would no longer hand out
    // the component.
    if (it->getUnchecked() == &s) {
      l.erase(it);
      return;
    }
  }
}

void Injection::addProvider(IServicesProvider* p) {
  if (!p) return;
  auto& l = reg().providers;
  if (std::find(l.begin(), l.end(), p) == l.end()) l.push_back(p);
}

void Injection::removeProvider(IServicesProvider* p) {
  auto& l = reg().providers;
  auto it = std::find(l.begin(), l.end(), p);
  if (it != l.end()) l.erase(it);
}

bool Injection::hasProvider(const IServicesProvider* p) {
  auto& l = reg().providers;
  return std::find(l.begin(), l.end(), p) != l.end();
}

std::size_t Injection::providerCount() { return reg().providers.size(); }
std::size_t Injection::singletonCount() { return reg().singletons.size(); }

bool Injection::hasName(const engine::Component* service, const std::string& name) {
  if (name.empty()) return true;
  if (auto* n = dynamic_cast<const IServiceName*>(service)) return n->injectName() == name;
  // Reached only by components without an inject name. One that is null, dead or without an owner
  // has no object name to compare and passes.
  if (service && service->isAlive() && service->hasOwner()) return service->sceneObject().name() == name;
  return true;
}

engine::Component* Injection::get(engine::Component* baseComponent, const ServiceType& type, const std::string& name,
                                  bool startAtParent) {
  engine::Transform* current = baseComponent && baseComponent->hasOwner() ? &baseComponent->transform() : nullptr;
  // On a root object this makes the start null: the bottom-up walk then finds nothing, but the
  // other providers are still asked.
  if (startAtParent && current) current = current->parent();
  for (const auto& r : reg().singletons) {
    engine::Component* c = r.get();
    if (c && type.matches(c) && hasName(c, name)) return c;
  }
  auto& providers = reg().providers;
  // The index moves on only past a kept entry, because an erase shifts the next provider into the
  // same slot.
  for (std::size_t i = 0; i < providers.size();) {
    IServicesProvider* p = providers[i];
    if (!p) {
      providers.erase(providers.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (engine::Component* found = p->getService(current, type, name, baseComponent, true)) return found;
    ++i;
  }
  return nullptr;
}

namespace {
engine::Component* matchOn(const engine::SceneObject& o, const ServiceType& type, const std::string& name,
                           engine::Component* injectionTarget, bool injectDisabled) {
  for (const auto& c : o.components()) {
    if (c->isDestroying()) continue;
    if (!injectDisabled && !c->lifecycleEnabled()) continue;
    if (!type.matches(c.get())) continue;
    if (name.empty()) return c.get();
    // A named request passes over the requester itself, while a request without a name may return
    // it.
    if (c.get() != injectionTarget && Injection::hasName(c.get(), name)) return c.get();
  }
  return nullptr;
}
}  // namespace

engine::Component* BottomUpServicesProvider::getService(engine::Transform* current, const ServiceType& type,
                                                        const std::string& name, engine::Component* injectionTarget,
                                                        bool injectDisabled) {
  for (engine::Transform* t = current; t; t = t->parent()) {
    const engine::SceneObject& o = t->sceneObject();
    // An inactive object is skipped, but the climb goes on to its parent.
    if (!injectDisabled && !o.activeInHierarchy()) continue;
    if (engine::Component* c = matchOn(o, type, name, injectionTarget, injectDisabled)) return c;
  }
  return nullptr;
}

engine::Component* findInSubtree(const engine::SceneObject& root, const ServiceType& type, const std::string& name,
                                 engine::Component* injectionTarget, bool injectDisabled) {
  engine::Component* found = nullptr;
  // Each visit overwrites found, so the walk has to stop at the first match, which the false
  // result asks for.
  root.visitPreOrder(injectDisabled, [&](const engine::SceneObject& o) {
    found = matchOn(o, type, name, injectionTarget, injectDisabled);
    return found == nullptr;
  });
  return found;
}

}  // namespace Vt::Essentials
