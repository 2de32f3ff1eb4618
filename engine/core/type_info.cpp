/*
 * Answers lookups on type records and on the registry's name table. Member and subtype queries
 * follow the base links upwards from the type itself, so a derived type's entry hides one of the
 * same name in a base. The registry maps full names to records that it does not own.
 */
#include "engine/core/type_info.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

const MemberInfo* TypeInfo::findMember(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->members)
      if (m.kind != MemberKind::Message && m.name == n) return &m;
  return nullptr;
}

// Messages are searched apart from other members, so one name can serve as both a method and a
// message.
const MemberInfo* TypeInfo::findMessage(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->members)
      if (m.kind == MemberKind::Message && m.name == n) return &m;
  return nullptr;
}

bool TypeInfo::isSubclassOf(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace detail {
const TypeInfo& objectTypeInfo() {
  // Built by hand with base left null, which ends the base walks. It is never freed, so references
  // to it stay valid until the process exits.
  static TypeInfo* info = [] {
    auto* i = new TypeInfo();
    i->fullName = "Engine.Object";
    i->shortName = "Object";
    i->id = typeid(Object);
    i->isAbstract = true;
    i->reflected = true;
    return i;
  }();
  return *info;
}
}  // namespace detail

TypeRegistry::TypeRegistry() = default;

void TypeRegistry::insert(const TypeInfo& t) {
  auto [it, added] = byName_.emplace(t.fullName, &t);
  // Inserting the same record again is harmless, which lets types with a common base each register
  // it.
  if (!added && it->second != &t)
    throw InvalidOperationError("Two types share the name '" + t.fullName + "'.");
}

const TypeInfo* TypeRegistry::find(std::string_view fullName) const {
  auto it = byName_.find(fullName);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::findShort(std::string_view shortName) const {
  const TypeInfo* found = nullptr;
  for (auto& [name, t] : byName_) {
    if (t->shortName != shortName) continue;
    if (found) return nullptr;
    found = t;
  }
  return found;
}

bool TypeRegistry::contains(const TypeInfo& t) const { return find(t.fullName) == &t; }

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [name, t] : byName_) out.push_back(t);
  return out;
}

}  // namespace engine
