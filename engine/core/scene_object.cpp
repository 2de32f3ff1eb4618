/*
 * Builds scene objects, manages their components and active state, and searches loaded scenes by
 * name or tag. An object owns its components, with the transform in slot 0, while parent and child
 * links run between transforms. Changes of active state and newly attached components are handed
 * to Lifecycle, which runs the handlers. Adding, replacing or removing parts of the hierarchy has
 * to keep the owner, parent and child pointers in agreement.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/hierarchy_version.h"
#include "engine/base/log.h"
#include "engine/core/component_cast.h"
#include "engine/core/lifecycle.h"
#include "engine/core/rect_transform.h"
#include "engine/core/tags_layers.h"
#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_record.h"

namespace engine {

SceneObject::SceneObject(SceneRecord& scene, std::string name) : Object(std::move(name)), scene_(&scene) {
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  t->setName(this->name());
  transform_ = t.get();
  // The transform must stay first: addRectTransform replaces slot 0 without searching.
  components_.push_back(std::move(t));
  HierarchyVersion::bump();
}

SceneObject::~SceneObject() {
  HierarchyVersion::bump();
  for (auto& c : components_) ObjectLifetime::markDead(*c);
}

SceneObject& SceneObject::create(std::string name, Transform* parent) {
  // A child is created in its parent's scene, whichever scene is active.
  if (parent) return createIn(*parent->sceneObject().sceneRecord(), std::move(name), parent);
  SceneRecord* rec = Engine::instance().scenes().activeScene().record();
  if (!rec) throw InvalidOperationError("There is no active scene to create '" + name + "' in.");
  return createIn(*rec, std::move(name), nullptr);
}

SceneObject& SceneObject::createIn(SceneRecord& scene, std::string name, Transform* parent) {
  return scene.create(std::move(name), parent);
}

RectTransform* SceneObject::rectTransform() const { return transform_ ? componentCast<RectTransform>(transform_) : nullptr; }

RectTransform& SceneObject::addRectTransform() {
  // Calling this again returns the existing transform and changes nothing.
  if (auto* r = rectTransform()) return *r;
  auto fresh = std::make_unique<RectTransform>();
  RectTransform& rt = *fresh;
  Transform& old = *transform_;
  rt.owner_ = this;
  rt.setName(name());
  rt.localPosition_ = old.localPosition_;
  rt.localRotation_ = old.localRotation_;
  rt.localScale_ = old.localScale_;
  rt.parent_ = old.parent_;
  rt.children_ = old.children_;
  // Carrying the lifecycle flags over keeps the replacement from being created and enabled a
  // second time.
  rt.created_ = old.created_;
  rt.enabledNotified_ = old.enabledNotified_;
  for (Transform* c : rt.children_) c->parent_ = &rt;
  // Replacing the pointer in place keeps the object's position among its siblings.
  if (old.parent_) std::replace(old.parent_->children_.begin(), old.parent_->children_.end(), &old, static_cast<Transform*>(&rt));
  old.parent_ = nullptr;
  old.children_.clear();
  // References to the old Transform turn dead here and are not redirected, so callers must fetch
  // the transform again.
  ObjectLifetime::markDead(old);
  transform_ = &rt;
  components_[0] = std::move(fresh);  // deletes the old transform
  rt.markDirty();
  return rt;
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
  if (destroying_) throw InvalidOperationError("Cannot add a component to an object being destroyed.");
  // A subclass without its own ENGINE_TYPE would borrow its base's record, hook flags included,
  // and silently miss the hooks it overrides.
  const Component& added = *c;
  if (std::type_index(typeid(added)) != c->type().id)
    Log::error(std::string("Component class ") + typeid(added).name() + " lacks ENGINE_TYPE; it is treated as " +
                   c->type().fullName + ".",
               this);
  c->owner_ = this;
  c->setName(name());
  Component& ref = *c;
  components_.push_back(std::move(c));
  HierarchyVersion::bump();
  // Runs last because the handlers need the owner set and the component in the list. On an
  // inactive object they wait until it is activated.
  if (activeInHierarchy()) Lifecycle::activateComponent(ref);
  return ref;
}

Component& SceneObject::addComponent(const TypeInfo& type) {
  if (!type.factory) throw ArgumentError("Type '" + type.fullName + "' cannot be added as a component.", "type");
  // Required components are attached first, so they are present when the new component's onCreate
  // runs.
  for (auto* r : type.required) ensureComponent(*r);
  return attach(type.factory());
}

Component& SceneObject::ensureComponent(const TypeInfo& type) {
  // A component of a derived type also meets the requirement; one that is being destroyed does
  // not.
  for (auto& c : components_)
    if (!c->isDestroying() && c->type().isSubclassOf(type)) return *c;
  return addComponent(type);
}

bool SceneObject::activeInHierarchy() const {
  // Objects in template space or in a scene not yet loaded count as inactive whatever their own
  // flags say, so their components get no handlers.
  if (!scene_ || !scene_->loaded || scene_->isTemplateSpace) return false;
  // One inactive ancestor is enough to make the object inactive.
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->sceneObject().active_) return false;
  return true;
}

void SceneObject::setActive(bool active) {
  if (active_ == active) return;
  HierarchyVersion::bump();
  // The effective state is compared before and after the flip. Switching on a child under an
  // inactive parent gives false both times, so no pass runs until the parent is activated.
  const bool was = activeInHierarchy();
  active_ = active;
  const bool now = activeInHierarchy();
  // The flag still changes, but destroyObjectNow is already running the disable handlers for this
  // object.
  if (destroying_) return;
  if (!was && now) Lifecycle::activate(*this);
  if (was && !now) Lifecycle::deactivate(*this);
}

void SceneObject::setLayer(int layer) {
  // An invalid layer is logged and the old one kept; setTag treats an undefined tag the same way.
  if (layer < 0 || layer >= Layers::kCount) {
    Log::error("A layer must be in the range 0 to 31.", this);
    return;
  }
  layer_ = layer;
}

void SceneObject::setTag(std::string tag) {
  if (!Tags::exists(tag)) {
    Log::error("Tag: " + tag + " is not defined.", this);
    return;
  }
  tag_ = std::move(tag);
}

Scene SceneObject::scene() const { return scene_ && !scene_->isTemplateSpace ? scene_->handleValue() : Scene(); }
bool SceneObject::isTemplate() const { return scene_ && scene_->isTemplateSpace; }

namespace {
// The active objects of every loaded scene in the engine's order, until `fn` returns false;
// builds no list (looked up by name every frame while a tutorial's target is missing).
template <class F>
void visitLoaded(F&& fn) {
  Engine* e = Engine::current();
  if (!e) return;
  // A false result from `fn` ends the search across all scenes, not just the current root.
  for (SceneRecord* r : e->scenes().loaded())
    for (SceneObject* root : r->roots())
      if (!root->visitPreOrder(false, fn)) return;
}
}  // namespace

SceneObject* SceneObject::find(std::string_view name) {
  SceneObject* found = nullptr;
  visitLoaded([&](const SceneObject& o) {
    if (o.name() == name) found = const_cast<SceneObject*>(&o);
    // Returning false at the first match stops the walk, so with duplicate names the earliest
    // object in visiting order wins.
    return found == nullptr;
  });
  return found;
}

// Inactive objects are not found, and without a running engine the result is empty.
std::vector<SceneObject*> SceneObject::findObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  visitLoaded([&](const SceneObject& o) {
    if (o.tag_ == tag) out.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  return out;
}

SceneObject* SceneObject::findWithTag(std::string_view tag) {
  SceneObject* found = nullptr;
  visitLoaded([&](const SceneObject& o) {
    if (o.tag_ == tag) found = const_cast<SceneObject*>(&o);
    return found == nullptr;
  });
  return found;
}

}  // namespace engine
