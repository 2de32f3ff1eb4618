/*
 * Holds the process-wide table of scene members and answers lookups on it. Registration writes
 * each type's own lists through entry; resolve merges them with those of the bases and caches the
 * result, which takesPart reads.
 */
#include "scenes/serialization/scene_attributes.h"

#include <map>

#include "engine/core/scene_object.h"
#include "scenes/serialization/former_scene_type_names.h"

namespace Vt::Serializer {
namespace {

struct Registry {
  std::map<const engine::TypeInfo*, SceneTypeMembers> own;
  // Points into the vectors of own; a null value records that neither the type nor a base is
  // registered.
  std::map<const engine::TypeInfo*, std::unique_ptr<ResolvedSceneMembers>> resolved;
};
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

const SceneMember* ResolvedSceneMembers::find(int32_t id) const {
  // The lists are searched in this order, so on a duplicate id a base's value field wins over a
  // derived type's property.
  for (const auto* list : {&valueFields, &valueProperties, &referenceFields, &referenceProperties})
    for (const SceneMember* m : *list)
      if (m->internalID == id) return m;
  return nullptr;
}

const SceneMember* ResolvedSceneMembers::findByName(std::string_view name) const {
  for (const auto* list : {&valueFields, &valueProperties, &referenceFields, &referenceProperties})
    for (const SceneMember* m : *list)
      if (m->name == name) return m;
  return nullptr;
}

SceneTypeMembers& SceneMembers::entry(const engine::TypeInfo& type) {
  // The builder appends members after this clear, so a chain must be finished before anyone
  // resolves the type.
  registry().resolved.clear();  // member lists of derived types change with their bases
  return registry().own[&type];
}

const ResolvedSceneMembers* SceneMembers::resolve(const engine::TypeInfo& type) {
  Registry& r = registry();
  if (auto it = r.resolved.find(&type); it != r.resolved.end()) return it->second.get();
  auto out = std::make_unique<ResolvedSceneMembers>();
  bool any = false;
  // The type's own members first, then each base's, like a reflection walk with inheritance.
  for (const engine::TypeInfo* t = &type; t; t = t->base) {
    auto it = r.own.find(t);
    if (it == r.own.end()) continue;
    any = true;
    const SceneTypeMembers& m = it->second;
    // One marked class in the chain is enough, so a type added with classMarker false takes part
    // through its base.
    out->classMarker = out->classMarker || m.classMarker;
    for (const SceneMember& s : m.valueFields) out->valueFields.push_back(&s);
    for (const SceneMember& s : m.valueProperties) out->valueProperties.push_back(&s);
    for (const SceneMember& s : m.referenceFields) out->referenceFields.push_back(&s);
    for (const SceneMember& s : m.referenceProperties) out->referenceProperties.push_back(&s);
  }
  if (!any) {
    // Caching the miss saves the next walk; a later registration clears it.
    r.resolved.emplace(&type, nullptr);
    return nullptr;
  }
  return r.resolved.emplace(&type, std::move(out)).first->second.get();
}

bool SceneMembers::takesPart(const engine::TypeInfo& type) {
  const ResolvedSceneMembers* m = resolve(type);
  return m && m->classMarker;
}

const engine::TypeInfo* SceneMembers::findType(std::string_view fullName) {
  // The given name is tried against all types before it is treated as a former one.
  for (const auto& [type, members] : registry().own)
    if (type->fullName == fullName) return type;
  const std::string_view current = FormerSceneTypeNames::currentName(fullName);
  if (current.empty()) return nullptr;
  for (const auto& [type, members] : registry().own)
    if (type->fullName == current) return type;
  return nullptr;
}

std::vector<const engine::TypeInfo*> SceneMembers::types() {
  std::vector<const engine::TypeInfo*> out;
  // The map is ordered by address, so the order can differ between runs.
  for (const auto& [type, members] : registry().own) out.push_back(type);
  return out;
}

VtSceneSerializerRuntimePrefabInstance& VtSceneSerializerRuntimePrefabInstance::markAsPrefabInstance(
    engine::SceneObject& object, const std::string& prefabName) {
  auto* c = object.getComponent<VtSceneSerializerRuntimePrefabInstance>();
  // An object keeps one such component; marking it again overwrites the name.
  if (!c) c = &object.addComponent<VtSceneSerializerRuntimePrefabInstance>();
  c->prefabSourceName = prefabName;
  return *c;
}

}  // namespace Vt::Serializer
