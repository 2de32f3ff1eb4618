/*
 * Gives objects their identity and liveness block, and builds the text that names them in logs.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
std::atomic<std::int32_t> g_nextId{1};
}

// The atomic counter keeps ids distinct when objects are constructed on several threads.
Object::Object() : id_(g_nextId.fetch_add(1)), life_(std::make_shared<Liveness>()) {}
Object::Object(std::string name) : Object() { name_ = std::move(name); }
Object::Object(const Object& other) : Object() { name_ = other.name_; }
Object::~Object() { life_->alive = false; }

const TypeInfo& Object::type() const { return detail::objectTypeInfo(); }
std::string Object::typeName() const { return type().fullName; }

std::string Object::describe(const Object* object) {
  if (!object) return "null";
  if (!object->isAlive()) return "destroyed object";
  std::string name = object->name();
  // Uses the owner's current name, because a component's own name is a copy that a later rename
  // does not update.
  if (auto* c = dynamic_cast<const Component*>(object); c && c->hasOwner()) name = c->sceneObject().name();
  return name + " (" + object->type().shortName + ")";
}

}  // namespace engine
