// The per-component store of recorded member values: for every component ever recorded, the
// value of each marked member under each snapshot id (an object reference or encoded bytes).
#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Vt::Snapshots {

class ComponentSnapshots {
 public:
  class ComponentSnapshot {
   public:
    struct MemberEntry {
      const engine::MemberInfo* member = nullptr;
      bool inherited = false;
      const ComponentSnapshotAttribute* attribute = nullptr;
    };
    // The marked members of one type, in record and restore order.
    struct ComponentFieldsAndProperties {
      std::vector<MemberEntry> fields;
      std::vector<MemberEntry> properties;
    };
    // One recorded value: the object itself, or the serializer holding its bytes.
    struct RecordedValue {
      std::any reference;
      std::unique_ptr<Serializer::HostSerializer> serializer;
    };
    using ValuesById = std::map<int32_t, RecordedValue>;

    explicit ComponentSnapshot(bool isComplex) : isComplexComponent(isComplex) {}

    // Builds the member lists of the component's type ahead of the first recording.
    static void prewarm(const engine::Component& component);
    // The member lists of a type; built on demand when `build` is set, else null when missing.
    static const ComponentFieldsAndProperties* definitionOf(const engine::TypeInfo& type, bool build);
    static void clearDefinitions();

    void create(engine::Component& component, int32_t id);
    void restore(engine::Component& component, int32_t id);
    void clear();

    std::map<const engine::MemberInfo*, ValuesById> fieldsData;
    std::map<const engine::MemberInfo*, ValuesById> propertiesData;
    const bool isComplexComponent;

   private:
    void recordMember(engine::Component& component, const MemberEntry& entry, ValuesById& values, int32_t id);
    void restoreMember(engine::Component& component, const MemberEntry& entry, ValuesById& values, int32_t id);
  };

  static void createComponentSnapshot(engine::Component& component, int32_t id);
  static void restoreComponentSnapshot(engine::Component& component, int32_t id);
  static void clearComponentSnapshots(engine::Component& component);
  // ICustomSnapshotInstanceId's key when implemented, else the engine instance id.
  static int32_t keyOf(const engine::Component& component);
  // The record of a component, or null.
  static ComponentSnapshot* find(const engine::Component& component);
  static std::size_t recordCount();
  // Forgets every record and type definition (process reset).
  static void resetAll();
};

}  // namespace Vt::Snapshots
