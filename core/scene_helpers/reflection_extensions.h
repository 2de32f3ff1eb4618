// Member lookups over the engine's type records, optionally up the base classes (most derived
// class first), and the members that carry an attribute of a given type.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_info.h"
#include "utils/veltane_profiling.h"

namespace Vt::Essentials::ReflectionExtensions {

// Declared only, instance, static, public, non-public.
inline constexpr int kMemberSearchFlags = 62;

// Result of a single lookup or one entry of a listing. The pointers refer to the engine's type
// records and are not owned here.
struct AdvancedMemberInfo {
  const engine::MemberInfo* member = nullptr;
  // Relative to the type the search began at: false for its own members, true for those found in a
  // base class.
  bool inherited = false;
  // The class that declares the member.
  const engine::TypeInfo* declaringType = nullptr;
  // A failed lookup returns a default-constructed result rather than throwing, so test this before
  // following member or declaringType.
  bool Valid() const { return member != nullptr; }
};
// This and the two structs after it add no data, just a named accessor. The search templates rely
// on that: they fill the shared base fields whichever of the three they are asked to return.
struct AdvancedFieldInfo : AdvancedMemberInfo {
  const engine::MemberInfo* field() const { return member; }
};
struct AdvancedPropertyInfo : AdvancedMemberInfo {
  const engine::MemberInfo* property() const { return member; }
};
struct AdvancedMethodInfo : AdvancedMemberInfo {
  const engine::MemberInfo* method() const { return member; }
};

// The attribute search fills the three pair templates by position, as Pair{&m, inherited, a}, so
// member, inherited flag and attribute must stay in this order in each of them.
template <class T>
struct FieldAttributePair {
  const engine::MemberInfo* field = nullptr;
  bool inherited = false;
  // Points at the attribute the member record handed out; not owned. Pairs made by the search
  // never hold null here, because members without the attribute are skipped.
  const T* attribute = nullptr;
};
template <class T>
struct PropertyAttributePair {
  const engine::MemberInfo* property = nullptr;
  bool inherited = false;
  const T* attribute = nullptr;
};
template <class T>
struct MethodAttributePair {
  const engine::MemberInfo* method = nullptr;
  bool inherited = false;
  const T* attribute = nullptr;
};

namespace detail {

// Walks from the type towards its bases and returns at the first member matching both kind and
// name, so a derived member hides a base member of the same name. A null type skips the loop and
// gives an empty result.
template <class Info>
Info getMember(const engine::TypeInfo* type, engine::MemberKind kind, std::string_view name, bool inherited,
               bool inheritance) {
  for (const engine::TypeInfo* t = type; t; t = t->base) {
    for (const engine::MemberInfo& m : t->members) {
      // Kind is compared too, so a property and a field sharing a name do not shadow each other.
      if (m.kind == kind && m.name == name) {
        Info info;
        info.member = &m;
        info.inherited = inherited;
        info.declaringType = t;
        return info;
      }
    }
    // Without inheritance the walk ends after the starting type's own members.
    if (!inheritance) break;
    // From here on the walk is in base classes, so later matches are flagged as inherited whatever
    // the caller passed in.
    inherited = true;
  }
  return Info{};
}

// Same walk as getMember, but it collects instead of stopping. Entries come most derived class
// first, in record order within a class. Names are not compared, so a member redeclared in a
// derived class appears twice: first the derived one, then the base one with inherited set.
template <class Info>
std::vector<Info> getMembers(const engine::TypeInfo* type, engine::MemberKind kind, bool inherited, bool inheritance) {
  std::vector<Info> out;
  for (const engine::TypeInfo* t = type; t; t = t->base) {
    for (const engine::MemberInfo& m : t->members) {
      if (m.kind != kind) continue;
      Info info;
      info.member = &m;
      info.inherited = inherited;
      info.declaringType = t;
      out.push_back(info);
    }
    if (!inheritance) break;
    inherited = true;
  }
  return out;
}

// The listing walk with an attribute filter. Pair is the result struct and A the attribute type
// looked up; the public wrappers must pass a Pair whose attribute pointer is of type A, or the
// braces below do not compile.
template <class Pair, class A>
std::vector<Pair> getMembersWithAttribute(const engine::TypeInfo* type, engine::MemberKind kind, bool inherited,
                                          bool inheritance, const char* label) {
  std::vector<Pair> out;
  // Unlike in the other two searches, the loop condition is not enough for a null type: the
  // profiling label reads type->shortName before the loop starts.
  if (!type) return out;
  // Kept in a named local so that it lives until the function returns and spans the whole walk.
  auto scope = VeltaneProfiling::profile(std::string("[ReflectionExtensions] ") + label + " (" + type->shortName + ")");
  for (const engine::TypeInfo* t = type; t; t = t->base) {
    for (const engine::MemberInfo& m : t->members) {
      if (m.kind != kind) continue;
      // The attribute is looked up once and its pointer stored, so callers need not query the
      // member again.
      if (const A* a = m.attr<A>()) out.push_back(Pair{&m, inherited, a});
    }
    if (!inheritance) break;
    inherited = true;
  }
  return out;
}

}  // namespace detail

// The search starts at the type itself, hence inherited begins as false here and in the wrappers
// below. The single lookups make the caller choose inheritance, while the listings default to
// walking the bases.
inline AdvancedFieldInfo getField(const engine::TypeInfo* type, std::string_view fieldName, bool inheritance) {
  return detail::getMember<AdvancedFieldInfo>(type, engine::MemberKind::Field, fieldName, false, inheritance);
}
inline std::vector<AdvancedFieldInfo> getFields(const engine::TypeInfo* type, bool inheritance = true) {
  return detail::getMembers<AdvancedFieldInfo>(type, engine::MemberKind::Field, false, inheritance);
}
template <class T>
std::vector<FieldAttributePair<T>> getFieldsWithAttribute(const engine::TypeInfo* type, bool inheritance = true) {
  return detail::getMembersWithAttribute<FieldAttributePair<T>, T>(type, engine::MemberKind::Field, false,
                                                                    inheritance, "GetFieldsWithAttribute");
}

inline AdvancedPropertyInfo getProperty(const engine::TypeInfo* type, std::string_view name, bool inheritance) {
  return detail::getMember<AdvancedPropertyInfo>(type, engine::MemberKind::Property, name, false, inheritance);
}
inline std::vector<AdvancedPropertyInfo> getProperties(const engine::TypeInfo* type, bool inheritance = true) {
  return detail::getMembers<AdvancedPropertyInfo>(type, engine::MemberKind::Property, false, inheritance);
}
template <class T>
std::vector<PropertyAttributePair<T>> getPropertiesWithAttribute(const engine::TypeInfo* type,
                                                                 bool inheritance = true) {
  return detail::getMembersWithAttribute<PropertyAttributePair<T>, T>(type, engine::MemberKind::Property, false,
                                                                       inheritance, "GetPropertiesWithAttribute");
}

// Overloads share a name; the first declared one answers.
inline AdvancedMethodInfo getMethod(const engine::TypeInfo* type, std::string_view name, bool inheritance) {
  // Parameters are not compared, so a derived overload also hides a base method of that name. Use
  // getMethods to see the other overloads.
  return detail::getMember<AdvancedMethodInfo>(type, engine::MemberKind::Method, name, false, inheritance);
}
inline std::vector<AdvancedMethodInfo> getMethods(const engine::TypeInfo* type, bool inheritance = true) {
  return detail::getMembers<AdvancedMethodInfo>(type, engine::MemberKind::Method, false, inheritance);
}
template <class T>
std::vector<MethodAttributePair<T>> getMethodsWithAttribute(const engine::TypeInfo* type, bool inheritance = true) {
  return detail::getMembersWithAttribute<MethodAttributePair<T>, T>(type, engine::MemberKind::Method, false,
                                                                     inheritance, "GetMethodsWithAttribute");
}

}  // namespace Vt::Essentials::ReflectionExtensions
