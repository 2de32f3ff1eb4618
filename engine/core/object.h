// Base of every engine object: identity (instance id, never reused), name and a shared
// liveness block that references consult to know whether the object still exists.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class TypeInfo;

// Shared between an object and every reference to it; flips to dead when the object goes.
struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  // A copy is a new object: own id, own liveness, same name.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;

  std::int32_t instanceId() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  bool isAlive() const { return life_->alive; }
  const std::shared_ptr<Liveness>& liveness() const { return life_; }

  // Reflection record of the dynamic type; Object itself for unregistered types.
  virtual const TypeInfo& type() const;
  // Full type name ("Ns.Type").
  std::string typeName() const;

  // Describes an object for log lines: "Name (TypeName)".
  static std::string describe(const Object* object);

 protected:
  // Called by the owner when the object is destroyed; references turn dead.
  void markDead() { life_->alive = false; }
  friend class ObjectLifetime;

 private:
  std::int32_t id_;
  std::string name_;
  std::shared_ptr<Liveness> life_;
};

// The engine's only door to killing an object's liveness (scene and destroy code).
class ObjectLifetime {
 public:
  static void markDead(Object& o) { o.markDead(); }
};

}  // namespace engine
