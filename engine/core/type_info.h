// Reflection records: one TypeInfo per registered engine type with its members, attributes,
// execution order, required components and which per-frame hooks the type overrides.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Object;
class Component;

using TypeId = std::type_index;

// Bits of the HostBehaviour hooks a type overrides; per-frame lists only hold overriders.
enum HookBits : std::uint32_t {
  kHookFrame = 1u << 0,
  kHookFixedStep = 1u << 1,
  kHookLateFrame = 1u << 2,
  kHookGui = 1u << 3,
  kHookFocus = 1u << 4,
  kHookQuit = 1u << 5,
  kHookCollision = 1u << 6,  // any of begin/stay/end
  kHookTrigger = 1u << 7,
  kHookJointBreak = 1u << 8,
  kHookStart = 1u << 9,
};

// Attributes attached to a member or a type, looked up by their C++ type.
class AttributeList {
 public:
  template <class A>
  void add(A a) {
    items_.emplace_back(std::move(a));
  }
  template <class A>
  const A* get() const {
    for (auto& i : items_)
      if (auto* p = std::any_cast<A>(&i)) return p;
    return nullptr;
  }
  const std::vector<std::any>& all() const { return items_; }

 private:
  std::vector<std::any> items_;
};

enum class MemberKind { Field, Property, Method, Message };

struct MemberInfo {
  MemberKind kind = MemberKind::Field;
  std::string name;
  TypeId valueType = typeid(void);  // field/property type, method return type
  bool isStatic = false;
  std::vector<TypeId> paramTypes;
  std::vector<std::string> paramNames;
  std::vector<std::string> paramDefaults;  // texts; empty string = no default
  // Object is ignored (may be null) for static members.
  std::function<std::any(Object*)> get;
  std::function<void(Object*, const std::any&)> set;  // empty for read-only members
  std::function<std::any(Object*, std::span<std::any>)> invoke;
  AttributeList attributes;

  bool canRead() const { return static_cast<bool>(get); }
  bool canWrite() const { return static_cast<bool>(set); }
  template <class A>
  const A* attr() const {
    return attributes.get<A>();
  }
};

class TypeInfo {
 public:
  std::string fullName;   // "Vt.GameSDK.Rating"
  std::string shortName;  // "Rating"
  TypeId id = typeid(void);
  const TypeInfo* base = nullptr;
  bool isAbstract = false;
  bool isComponent = false;
  bool isBehaviour = false;
  bool isHostBehaviour = false;
  bool isJoint3D = false;
  bool isRigidBody3D = false;
  std::uint32_t hooks = 0;
  int executionOrder = 0;
  std::vector<const TypeInfo*> required;
  // Creates a fresh, default-initialised component (null for abstract types).
  std::function<std::unique_ptr<Component>()> factory;
  // Copy of a component of this type (null when the type cannot be copied).
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<MemberInfo> members;  // own members, declaration order
  AttributeList attributes;
  bool reflected = false;

  // Own members first, then the base chain's.
  const MemberInfo* findMember(std::string_view name) const;
  const MemberInfo* findMessage(std::string_view name) const;
  bool isSubclassOf(const TypeInfo& other) const;  // true for itself
  template <class A>
  const A* attr() const {
    return attributes.get<A>();
  }
};

}  // namespace engine
