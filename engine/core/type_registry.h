// Type registration and reflection. Every engine type declares ENGINE_TYPE(Class, "Full.Name",
// Base) in its body and may add `static void reflect(engine::TypeBuilder<Class>&)`; each
// subsystem registers its types explicitly with `registerXTypes(TypeRegistry&)`.
#pragma once
#include <any>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/core/type_info.h"

namespace engine {

// Forward declarations are enough because these names are used only in templates and in the
// macro's hook signatures.
class Object;
class Component;
class Behaviour;
class HostBehaviour;
class Collision2D;
class Collider2D;
class Joint2D;

// Declared ahead of its body because TypeBuilder::require calls it.
template <class T>
const TypeInfo& typeOf();
template <class T>
class TypeBuilder;

namespace detail {

// EngineSelf is inherited, so finding the alias proves nothing by itself. It must name T: a
// subclass without its own ENGINE_TYPE sees its base's alias and fails here.
template <class T>
concept HasEngineType = requires { typename T::EngineSelf; } && std::is_same_v<typename T::EngineSelf, T>;

// A static reflect is inherited as well, but one that takes TypeBuilder<Base>& cannot be called
// with TypeBuilder<Derived>&. A derived type without its own reflect therefore does not record its
// base's members a second time.
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) { T::reflect(b); };

// "Engine.Transform" gives "Transform"; a name without a dot is kept whole.
template <class T>
std::string shortNameOf(std::string_view full) {
  auto p = full.rfind('.');
  return std::string(p == std::string_view::npos ? full : full.substr(p + 1));
}

const TypeInfo& objectTypeInfo();

template <class T>
T* asSelf(Object* o) {
  // The cast also yields null for a null object, so a missing target and one of the wrong type
  // both end in the exception below.
  auto* t = dynamic_cast<T*>(o);
  if (!t) throw InvalidCastError("Object is not of the member's declaring type.");
  return t;
}

template <class A>
A anyArg(std::span<std::any> args, std::size_t i) {
  using D = std::decay_t<A>;
  if (i >= args.size()) throw ArgumentError("Too few arguments.");
  // any_cast does not convert, so an int passed for a float parameter is refused. When A is a
  // reference, the result refers to the value inside args, which must stay alive during the call.
  if (auto* p = std::any_cast<D>(&args[i])) return *p;
  throw ArgumentError("Argument " + std::to_string(i) + " has the wrong type.");
}

// Unpacks the argument list by position: with A = int, float the call becomes f(anyArg<int>(args,
// 0), anyArg<float>(args, 1)). Arguments beyond the parameter count are ignored.
template <class R, class F, class... A, std::size_t... I>
std::any invokeWith(const F& f, std::span<std::any> args, std::index_sequence<I...>) {
  // A std::any cannot hold void, so such calls return an empty one.
  if constexpr (std::is_void_v<R>) {
    f(anyArg<A>(args, I)...);
    return {};
  } else {
    return std::any(f(anyArg<A>(args, I)...));
  }
}

}  // namespace detail

// Writes into the record of T while typeOf builds it. Calls that set type data return the builder
// and calls that declare a member return its handle, so both can be chained. The builder keeps
// only a reference and must not outlive the record.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Lets `.attr(...)` chain onto the member just declared.
  class MemberHandle {
   public:
    MemberHandle(TypeInfo& info, std::size_t index) : info_(info), index_(index) {}
    template <class A>
    MemberHandle& attr(A a) {
      info_.members[index_].attributes.add(std::move(a));
      return *this;
    }
    // The reference holds only until the next member is declared, which may reallocate the list.
    MemberInfo& info() { return info_.members[index_]; }

   private:
    TypeInfo& info_;
    // An index, not a pointer, because later members can move the list in memory.
    std::size_t index_;
  };

  TypeBuilder& executionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }
  // Components added first whenever this type is added (the engine's required-component rule).
  template <class... Rs>
  TypeBuilder& require() {
    // typeOf builds each required record while this one is still under construction, so required
    // types must not lead back to this type: re-entering the initialisation of a static is
    // undefined. The order given here is the order in which addComponent goes through them.
    static_assert(sizeof...(Rs) <= 3, "at most three required types");
    (info_.required.push_back(&typeOf<Rs>()), ...);
    return *this;
  }
  template <class A>
  TypeBuilder& attr(A a) {
    info_.attributes.add(std::move(a));
    return *this;
  }
  // The type exists only as a base or is added by the engine itself (no addComponent by type).
  TypeBuilder& notAddable() {
    // Works because typeOf assigns the factory before it calls reflect. The clone function stays,
    // so existing components can still be copied.
    info_.factory = nullptr;
    return *this;
  }
  // Types declared below this one inherit the mark, because typeOf copies it from the base record.
  TypeBuilder& markJoint3D() {
    info_.isJoint3D = true;
    return *this;
  }
  TypeBuilder& markRigidBody3D() {
    info_.isRigidBody3D = true;
    return *this;
  }

  template <class V>
  MemberHandle field(std::string name, V T::*member) {
    MemberInfo m = make(MemberKind::Field, std::move(name), typeid(V));
    // Returns a copy, so changing the returned value leaves the object as it was.
    m.get = [member](Object* o) { return std::any(detail::asSelf<T>(o)->*member); };
    // Const and other unassignable fields get no setter, and canWrite then reports false. The
    // setter needs exactly a V; any_cast throws on another type.
    if constexpr (std::is_copy_assignable_v<V>)
      m.set = [member](Object* o, const std::any& v) { detail::asSelf<T>(o)->*member = std::any_cast<V>(v); };
    return push(std::move(m));
  }

  template <class G, class S = std::nullptr_t>
  MemberHandle property(std::string name, G getter, S setter = nullptr) {
    using V = std::decay_t<std::invoke_result_t<G, T&>>;
    MemberInfo m = make(MemberKind::Property, std::move(name), typeid(V));
    // V is the decayed result, so a getter returning const std::string& yields a std::string copy
    // and not a reference into the object. std::invoke accepts member function pointers as well as
    // callables taking T&.
    m.get = [getter](Object* o) { return std::any(V(std::invoke(getter, *detail::asSelf<T>(o)))); };
    // An omitted setter has the type nullptr_t, which is how a property is declared read-only.
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      m.set = [setter](Object* o, const std::any& v) { std::invoke(setter, *detail::asSelf<T>(o), std::any_cast<V>(v)); };
    return push(std::move(m));
  }

  template <class R, class... A>
  MemberHandle method(std::string name, R (T::*fn)(A...), std::vector<std::string> paramNames = {},
                      std::vector<std::string> defaults = {}) {
    // Wrapping the pointer in a callable on T& lets the const and non-const overloads share
    // methodImpl.
    return methodImpl<R, A...>(std::move(name), [fn](T& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); },
                               std::move(paramNames), std::move(defaults));
  }
  template <class R, class... A>
  MemberHandle method(std::string name, R (T::*fn)(A...) const, std::vector<std::string> paramNames = {},
                      std::vector<std::string> defaults = {}) {
    return methodImpl<R, A...>(std::move(name), [fn](T& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); },
                               std::move(paramNames), std::move(defaults));
  }

  // A named message receiver: void() or void(const std::any&).
  MemberHandle message(std::string name, void (T::*fn)()) {
    MemberInfo m = make(MemberKind::Message, std::move(name), typeid(void));
    // This form ignores the arguments it is sent, so a sender need not know which form the
    // receiver has.
    m.invoke = [fn](Object* o, std::span<std::any>) {
      (detail::asSelf<T>(o)->*fn)();
      return std::any();
    };
    return push(std::move(m));
  }
  MemberHandle message(std::string name, void (T::*fn)(const std::any&)) {
    MemberInfo m = make(MemberKind::Message, std::move(name), typeid(void));
    m.paramTypes = {typeid(std::any)};
    m.invoke = [fn](Object* o, std::span<std::any> args) {
      // The receiver gets a valid reference even when nothing was sent: an empty value that lives
      // as long as the program. Only the first argument is passed on.
      static const std::any none;
      (detail::asSelf<T>(o)->*fn)(args.empty() ? none : args[0]);
      return std::any();
    };
    return push(std::move(m));
  }

  template <class V>
  MemberHandle staticField(std::string name, V* variable) {
    MemberInfo m = make(MemberKind::Field, std::move(name), typeid(V));
    m.isStatic = true;
    // The address is captured, not the value, so reads see the current state and the variable must
    // outlive the record.
    m.get = [variable](Object*) { return std::any(*variable); };
    if constexpr (std::is_copy_assignable_v<V>)
      m.set = [variable](Object*, const std::any& v) { *variable = std::any_cast<V>(v); };
    return push(std::move(m));
  }
  template <class V>
  MemberHandle staticProperty(std::string name, V (*getter)(), void (*setter)(V) = nullptr) {
    using D = std::decay_t<V>;
    MemberInfo m = make(MemberKind::Property, std::move(name), typeid(D));
    m.isStatic = true;
    m.get = [getter](Object*) { return std::any(D(getter())); };
    // Whether there is a setter is known only at run time here; without one, set stays empty and
    // the property is read-only.
    if (setter) m.set = [setter](Object*, const std::any& v) { setter(std::any_cast<D>(v)); };
    return push(std::move(m));
  }
  template <class R, class... A>
  MemberHandle staticMethod(std::string name, R (*fn)(A...), std::vector<std::string> paramNames = {},
                            std::vector<std::string> defaults = {}) {
    MemberInfo m = make(MemberKind::Method, std::move(name), typeid(std::decay_t<R>));
    m.isStatic = true;
    m.paramTypes = {typeid(std::decay_t<A>)...};
    m.paramNames = std::move(paramNames);
    // Defaults are only recorded as text, here and in methodImpl. Invoking does not fill them in,
    // so a call with fewer arguments than parameters throws.
    m.paramDefaults = std::move(defaults);
    m.invoke = [fn](Object*, std::span<std::any> args) {
      return detail::invokeWith<R, decltype(fn), A...>(fn, args, std::index_sequence_for<A...>{});
    };
    return push(std::move(m));
  }

  TypeInfo& info() { return info_; }

 private:
  template <class R, class... A, class F>
  MemberHandle methodImpl(std::string name, F call, std::vector<std::string> paramNames,
                          std::vector<std::string> defaults) {
    MemberInfo m = make(MemberKind::Method, std::move(name), typeid(std::decay_t<R>));
    m.paramTypes = {typeid(std::decay_t<A>)...};
    m.paramNames = std::move(paramNames);
    m.paramDefaults = std::move(defaults);
    m.invoke = [call](Object* o, std::span<std::any> args) {
      // The target is checked before the arguments are unpacked, so a wrong object is reported
      // first.
      T& self = *detail::asSelf<T>(o);
      // Binds the object so that invokeWith sees a callable over the parameters alone, as it does
      // for static methods.
      auto bound = [&](A... a) -> R { return call(self, std::forward<A>(a)...); };
      return detail::invokeWith<R, decltype(bound), A...>(bound, args, std::index_sequence_for<A...>{});
    };
    return push(std::move(m));
  }
  static MemberInfo make(MemberKind kind, std::string name, TypeId type) {
    MemberInfo m;
    m.kind = kind;
    m.name = std::move(name);
    m.valueType = type;
    return m;
  }
  // Appending keeps declaration order; if a type declares a name twice as non-message members,
  // findMember returns the first.
  MemberHandle push(MemberInfo m) {
    info_.members.push_back(std::move(m));
    return MemberHandle(info_, info_.members.size() - 1);
  }

  TypeInfo& info_;
};

// The static record of T, filled with what is known at compile time; reflect() adds the rest
// when the type is registered.
template <class T>
const TypeInfo& typeOf() {
  if constexpr (!detail::HasEngineType<T>) {
    if constexpr (requires { typename T::EngineSelf; }) {
      return typeOf<typename T::EngineSelf>();  // an undeclared subclass is transparent
    } else {
      // Without the alias only Object, the root of the hierarchy, is accepted; other types stop
      // the build here.
      static_assert(std::is_same_v<T, Object>, "type lacks ENGINE_TYPE");
      return detail::objectTypeInfo();
    }
  } else {
    // Initialised once, even with concurrent callers, and never freed. There is one record per
    // declared type, so types can be compared by address and the pointers kept.
    static TypeInfo* info = [] {
      auto* i = new TypeInfo();
      i->fullName = T::kEngineTypeName;
      i->shortName = detail::shortNameOf<T>(i->fullName);
      i->id = typeid(T);
      i->isAbstract = std::is_abstract_v<T>;
      i->hooks = T::template engineHookMask<T>();
      using B = typename T::EngineBase;
      // Builds the base record first, and through it the whole chain up to Object, so its flags
      // are complete when they are copied below.
      const TypeInfo* base = &typeOf<B>();
      i->base = base;
      i->isComponent = std::is_base_of_v<Component, T>;
      i->isBehaviour = std::is_base_of_v<Behaviour, T>;
      i->isHostBehaviour = std::is_base_of_v<HostBehaviour, T>;
      // Unlike the flags above, these come from the base's record and not from C++ inheritance.
      // They are copied before reflect runs, which may still set them.
      i->isJoint3D = base->isJoint3D;
      i->isRigidBody3D = base->isRigidBody3D;
      // Abstract types and those without a default constructor keep an empty factory.
      if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                    std::is_default_constructible_v<T>)
        i->factory = [] { return std::unique_ptr<Component>(new T()); };
      // The cast in the clone function is unchecked: the argument must really be a T, and an
      // object of a type derived from T would be cut down to its T part.
      if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                    std::is_copy_constructible_v<T>)
        i->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
      // Reflection runs here, once, so a type's order and members never depend on whether
      // (or when) it was registered.
      if constexpr (detail::HasReflect<T>) {
        TypeBuilder<T> b(*i);
        T::reflect(b);
      }
      i->reflected = true;
      return i;
    }();
    return *info;
  }
}

// Name -> type table of one engine instance.
class TypeRegistry {
 public:
  TypeRegistry();

  // Registers the declared bases before the type itself, so adding a leaf brings in its chain.
  // Object does not declare ENGINE_TYPE, which ends the recursion without inserting it. For an
  // undeclared subclass just the record of its nearest declared base is inserted.
  template <class T>
  const TypeInfo& add() {
    const TypeInfo& t = typeOf<T>();
    if constexpr (detail::HasEngineType<T>) {
      if constexpr (!std::is_same_v<typename T::EngineBase, T>) addBase<typename T::EngineBase>();
    }
    insert(t);
    return t;
  }

  const TypeInfo* find(std::string_view fullName) const;
  // Short name lookup; null when unknown or ambiguous.
  const TypeInfo* findShort(std::string_view shortName) const;
  bool contains(const TypeInfo& t) const;
  std::vector<const TypeInfo*> all() const;

 private:
  template <class B>
  void addBase() {
    if constexpr (detail::HasEngineType<B>) add<B>();
  }
  void insert(const TypeInfo& t);
  // std::less<> allows lookup by string_view without building a string. The map is ordered, so
  // all() lists types by full name. The pointers refer to the static records and are not owned.
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

}  // namespace engine

// Detects an override at compile time, without an instance. The type of &EngineT::hook names the
// class that declares the function, so it equals the HostBehaviour form only while no class below
// redeclares it; an override in an intermediate class counts too. The listed parameters must match
// HostBehaviour's declaration exactly, or every type would seem to override the hook. Hooks
// sharing a bit are merged: overriding onFrame and onCollisionStay gives 1 | 64 = 65.
#define ENGINE_DETAIL_HOOK(bit, hook, ...)                                                           \
  if constexpr (requires { &EngineT::hook; }) {                                                     \
    if constexpr (!std::is_same_v<decltype(&EngineT::hook), void (::engine::HostBehaviour::*)(__VA_ARGS__)>) \
      mask |= (bit);                                                                                \
  }

// Declares an engine type inside its class body (public section follows).
#define ENGINE_TYPE(Class, FullName, ...)                                                          \
 public:                                                                                           \
  using EngineSelf = Class;                                                                        \
  using EngineBase = __VA_ARGS__;                                                                  \
  static constexpr const char* kEngineTypeName = FullName;                                         \
  const ::engine::TypeInfo& type() const override { return ::engine::typeOf<Class>(); }            \
  template <class EngineT>                                                                         \
  static std::uint32_t engineHookMask() {                                                          \
    std::uint32_t mask = 0;                                                                        \
    if constexpr (std::is_base_of_v<::engine::HostBehaviour, EngineT>) {                           \
      ENGINE_DETAIL_HOOK(::engine::kHookFrame, onFrame)                                            \
      ENGINE_DETAIL_HOOK(::engine::kHookFixedStep, onFixedStep)                                    \
      ENGINE_DETAIL_HOOK(::engine::kHookLateFrame, onLateFrame)                                    \
      ENGINE_DETAIL_HOOK(::engine::kHookGui, onGui)                                                \
      ENGINE_DETAIL_HOOK(::engine::kHookStart, onStart)                                            \
      ENGINE_DETAIL_HOOK(::engine::kHookFocus, onFocus, bool)                                      \
      ENGINE_DETAIL_HOOK(::engine::kHookQuit, onQuit)                                              \
      ENGINE_DETAIL_HOOK(::engine::kHookCollision, onCollisionBegin, const ::engine::Collision2D&) \
      ENGINE_DETAIL_HOOK(::engine::kHookCollision, onCollisionStay, const ::engine::Collision2D&)  \
      ENGINE_DETAIL_HOOK(::engine::kHookCollision, onCollisionEnd, const ::engine::Collision2D&)   \
      ENGINE_DETAIL_HOOK(::engine::kHookTrigger, onTriggerBegin, ::engine::Collider2D&)            \
      ENGINE_DETAIL_HOOK(::engine::kHookTrigger, onTriggerStay, ::engine::Collider2D&)             \
      ENGINE_DETAIL_HOOK(::engine::kHookTrigger, onTriggerEnd, ::engine::Collider2D&)              \
      ENGINE_DETAIL_HOOK(::engine::kHookJointBreak, onJointBreak, ::engine::Joint2D&)              \
    }                                                                                              \
    return mask;                                                                                   \
  }                                                                                                \
                                                                                                   \
 private:
