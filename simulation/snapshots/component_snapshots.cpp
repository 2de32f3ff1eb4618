/*
 * Keeps recorded values by component key, then by member, then by snapshot id. Both recording and
 * restoring walk the member list that definitionOf builds once per type from the reflected
 * attributes; a value is held either as the std::any that was read or as bytes in a serializer.
 * Standard exceptions from a single member are logged and contained, while those from
 * beforeSnapshot and the complex-component callbacks reach the caller. Records and definitions are
 * process-wide state and are dropped together by resetAll.
 */
#include "simulation/snapshots/component_snapshots.h"

#include <exception>
#include <string>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "simulation/snapshots/snapshot_component.h"
#include "utils/veltane_profiling.h"

namespace Vt::Snapshots {

using Essentials::VeltaneProfiling;
using Serializer::HostSerializer;

namespace {

using Snapshot = ComponentSnapshots::ComponentSnapshot;

// Keyed by keyOf, not by address, so a record outlives its component and serves any later object
// that reports the same key.
std::map<int32_t, std::unique_ptr<Snapshot>>& records() {
  static std::map<int32_t, std::unique_ptr<Snapshot>> r;
  return r;
}
// Entries hold raw pointers to type members and their attributes, so they must be cleared before
// that type information goes away.
std::map<const engine::TypeInfo*, Snapshot::ComponentFieldsAndProperties>& definitions() {
  static std::map<const engine::TypeInfo*, Snapshot::ComponentFieldsAndProperties> d;
  return d;
}
const engine::StaticResetEntry resetEntry{"Vt.Snapshots.ComponentSnapshots", [] { ComponentSnapshots::resetAll(); }};

std::string memberText(const engine::Component& c, const engine::MemberInfo& m) {
  return "\"" + m.name + "\" of " + engine::Object::describe(&c);
}

}  // namespace

// The returned pointer stays valid while further types are added, because std::map does not move
// its nodes; clearDefinitions ends its life.
const Snapshot::ComponentFieldsAndProperties* Snapshot::definitionOf(const engine::TypeInfo& type, bool build) {
  auto& defs = definitions();
  if (auto it = defs.find(&type); it != defs.end()) return &it->second;
  if (!build) return nullptr;
  ComponentFieldsAndProperties d;
  bool inherited = false;
  // Own members in declaration order, then each base's, up the chain.
  for (const engine::TypeInfo* t = &type; t; t = t->base) {
    // For HingeJoint2DSnapshot this gives UseMotor, Motor, UseLimits and Limits first, then the
    // anchor properties, then the common joint ones. Restoring writes in the same order, so moving
    // a declaration changes the order of writes.
    for (const engine::MemberInfo& m : t->members) {
      if (m.isStatic) continue;
      const auto* a = m.attr<ComponentSnapshotAttribute>();
      if (!a) continue;
      if (m.kind == engine::MemberKind::Field)
        d.fields.push_back({&m, inherited, a});
      else if (m.kind == engine::MemberKind::Property)
        d.properties.push_back({&m, inherited, a});
    }
    // Set after the first pass, so just the members declared by the requested type itself count as
    // not inherited.
    inherited = true;
  }
  // A type without marked members is stored too, with empty lists, so its chain is not walked
  // again.
  return &defs.emplace(&type, std::move(d)).first->second;
}

void Snapshot::prewarm(const engine::Component& component) { (void)definitionOf(component.type(), true); }

void Snapshot::clearDefinitions() { definitions().clear(); }

void Snapshot::recordMember(engine::Component& component, const MemberEntry& entry, ValuesById& values, int32_t id) {
  const engine::MemberInfo& m = *entry.member;
  // A member that cannot be read or written is logged and left out of this id, so that one
  // bad member never keeps the rest of the snapshot from being recorded.
  try {
    std::any value;
    {
      auto scope = VeltaneProfiling::profile(m.kind == engine::MemberKind::Field ? "GettingFieldValue" : "GettingPropValue");
      value = m.get(&component);
    }
    // The slot is made after the getter has returned, so a failing getter adds no empty entry.
    RecordedValue& slot = values[id];
    if (entry.attribute->Reference) {
      slot.reference = std::move(value);
      return;
    }
    // Recording an id again reuses its serializer, which is emptied first so that the old bytes do
    // not mix with the new ones.
    if (slot.serializer) {
      auto clearScope = VeltaneProfiling::profile("[ComponentSnapshots] serializer clear");
      slot.serializer->clear();
    } else {
      slot.serializer = std::make_unique<HostSerializer>();
    }
    auto scope = VeltaneProfiling::profile("[ComponentSnapshots] serializer serialize");
    // An attribute made by its plain constructor has Reference false and no encode function; it
    // ends here with a readable message in the log.
    if (!entry.attribute->encode) throw engine::InvalidOperationError("no value encoding declared");
    entry.attribute->encode(*slot.serializer, value);
  } catch (const std::exception& e) {
    // This also removes a value recorded earlier under the same id. A later restore then leaves
    // the member alone instead of writing an outdated or half-encoded value.
    values.erase(id);
    engine::Log::error("[ComponentSnapshots] Could not record " + memberText(component, m) + ", left out of snapshot " +
                           std::to_string(id) + ".\n" + e.what(),
                       &component);
  }
}

void Snapshot::restoreMember(engine::Component& component, const MemberEntry& entry, ValuesById& values, int32_t id) {
  auto it = values.find(id);
  // Nothing was kept under this id, for example because recording failed, so the member keeps its
  // current value.
  if (it == values.end()) return;
  const engine::MemberInfo& m = *entry.member;
  try {
    // Thrown inside the try block on purpose: it is logged below and the remaining members are
    // still restored.
    if (!m.canWrite()) throw engine::InvalidOperationError("member is read-only");
    if (entry.attribute->Reference) {
      m.set(&component, it->second.reference);
    } else {
      if (!it->second.serializer || !entry.attribute->decode) return;
      m.set(&component, entry.attribute->decode(*it->second.serializer));
    }
  } catch (const std::exception& e) {
    engine::Log::error("[ComponentSnapshots] Could not restore " + memberText(component, m) + " from snapshot " +
                           std::to_string(id) + ".\n" + e.what(),
                       &component);
  }
}

// beforeSnapshot runs first so that the component can look up what its getters need. The complex
// callback follows with the id, and both finish before the first member is read.
void Snapshot::create(engine::Component& component, int32_t id) {
  if (auto* sc = dynamic_cast<ISnapshotComponent*>(&component)) sc->beforeSnapshot();
  const ComponentFieldsAndProperties* def = definitionOf(component.type(), true);
  if (isComplexComponent) {
    if (auto* cc = dynamic_cast<IComplexComponentSnapshot*>(&component))
      if (auto cb = cc->beforeCreateSnapshot()) cb(id);
  }
  for (const MemberEntry& e : def->fields) recordMember(component, e, fieldsData[e.member], id);
  for (const MemberEntry& e : def->properties) recordMember(component, e, propertiesData[e.member], id);
}

// A missing definition means that no component of this type was recorded or prewarmed since the
// last reset, so the call ends without running the callback. Otherwise fields are written before
// properties, and afterRestoreSnapshot comes last so that it sees the restored values.
// beforeSnapshot is not called here.
void Snapshot::restore(engine::Component& component, int32_t id) {
  const ComponentFieldsAndProperties* def = definitionOf(component.type(), false);
  if (!def) return;
  for (const MemberEntry& e : def->fields) restoreMember(component, e, fieldsData[e.member], id);
  for (const MemberEntry& e : def->properties) restoreMember(component, e, propertiesData[e.member], id);
  if (isComplexComponent) {
    if (auto* cc = dynamic_cast<IComplexComponentSnapshot*>(&component))
      if (auto cb = cc->afterRestoreSnapshot()) cb(id);
  }
}

// Drops the values of all ids but keeps the record and the type definition. A restore after this
// changes no member, yet still runs the complex callback.
void Snapshot::clear() {
  fieldsData.clear();
  propertiesData.clear();
}

// Custom ids and engine ids share one key space, so a custom id must differ from both kinds: two
// components that return 7 would use the same record.
int32_t ComponentSnapshots::keyOf(const engine::Component& component) {
  if (auto* custom = dynamic_cast<const ICustomSnapshotInstanceId*>(&component)) return custom->instanceID();
  return component.instanceId();
}

ComponentSnapshots::ComponentSnapshot* ComponentSnapshots::find(const engine::Component& component) {
  auto& r = records();
  auto it = r.find(keyOf(component));
  return it == r.end() ? nullptr : it->second.get();
}

void ComponentSnapshots::createComponentSnapshot(engine::Component& component, int32_t id) {
  // operator[] adds a null pointer for a new key, which is filled at once. Whether the component
  // is complex is settled here and kept for the life of the record.
  auto& slot = records()[keyOf(component)];
  if (!slot) slot = std::make_unique<ComponentSnapshot>(dynamic_cast<IComplexComponentSnapshot*>(&component) != nullptr);
  slot->create(component, id);
}

void ComponentSnapshots::restoreComponentSnapshot(engine::Component& component, int32_t id) {
  if (auto* s = find(component)) s->restore(component, id);
}

void ComponentSnapshots::clearComponentSnapshots(engine::Component& component) {
  if (auto* s = find(component)) s->clear();
}

std::size_t ComponentSnapshots::recordCount() { return records().size(); }

void ComponentSnapshots::resetAll() {
  // Pointers obtained from find are invalid after this.
  records().clear();
  ComponentSnapshot::clearDefinitions();
}

}  // namespace Vt::Snapshots
