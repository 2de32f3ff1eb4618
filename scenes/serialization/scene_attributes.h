// Which component types and members level scene files carry: the class marker, value and
// reference members with their internal ids, the referenceable and listener interfaces, and
// the marker components the reader adds. C++ has no attributes, so types register here.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/core/type_registry.h"
#include "persistence/serializer/host_serializer.h"

namespace engine {
class SceneObject;
}

namespace Vt::Serializer {

// A component other components of the same file can point at, by its RefID.
class ISerializableReference {
 public:
  virtual ~ISerializableReference() = default;
  virtual int32_t getRefID() const = 0;
  virtual void setRefID(int32_t id) = 0;
};

// A component that post-processes the values the file wrote into it.
class IVtSceneDeserializationListener {
 public:
  virtual ~IVtSceneDeserializationListener() = default;
  // Once after the whole file was read and the root activated.
  virtual void onSceneDeserialized(bool playing) = 0;
  // After the values of its own instance and of every instance below it were written.
  virtual void onObjectDeserialized(bool playing) = 0;
};

// How a member's bytes are laid out (the value encoding); the authoring tools use it to
// turn text into bytes and back.
enum class SceneValueKind {
  Bool,
  Int32,
  Float,
  String,
  Vector2,
  LayerMask,
  Enum,
  IntList,
  Record,  // writes itself; not editable as text
  Reference,
  Color,  // r, g, b, a
};

struct SceneMember {
  std::string name;
  int32_t internalID = 0;
  bool editorData = false;
  bool isReference = false;
  bool isProperty = false;
  SceneValueKind kind = SceneValueKind::Int32;
  // The declared type's name for log lines ("Vt.GameSDK.WaitArea" for a reference).
  std::string declaredType;
  // Value members: decodes the member's type from the reader and assigns it.
  std::function<void(engine::Component&, HostSerializer&)> read;
  // Value members: writes the member's current value (tools, RefID lookups).
  std::function<void(const engine::Component&, HostSerializer&)> write;
  // Reference members: assigns the target (null clears); false when the target has the wrong type.
  std::function<bool(engine::Component&, engine::Component*)> assign;
};

// The scene members of one type (its own, not the bases').
struct SceneTypeMembers {
  bool classMarker = false;
  std::vector<SceneMember> valueFields;
  std::vector<SceneMember> valueProperties;
  std::vector<SceneMember> referenceFields;
  std::vector<SceneMember> referenceProperties;
};

// The member lists of a type including its bases, in the order the reader uses.
struct ResolvedSceneMembers {
  bool classMarker = false;
  std::vector<const SceneMember*> valueFields;
  std::vector<const SceneMember*> valueProperties;
  std::vector<const SceneMember*> referenceFields;
  std::vector<const SceneMember*> referenceProperties;
  const SceneMember* find(int32_t id) const;
  const SceneMember* findByName(std::string_view name) const;
};

template <class T>
class SceneTypeBuilder;

// Process-wide: registration is configuration, kept across engine restarts.
class SceneMembers {
 public:
  // Registers (or replaces) a type; `classMarker` false only adds members to a base that
  // carries the marker (types taking part through their base class).
  template <class T>
  static SceneTypeBuilder<T> add(bool classMarker = true);

  // Null when neither the type nor a base is registered.
  static const ResolvedSceneMembers* resolve(const engine::TypeInfo& type);
  // Whether a component's run-time type takes part (the marker directly or through a base).
  static bool takesPart(const engine::TypeInfo& type);
  // Registered types by full name, or by a name earlier compilers wrote for them (tools).
  static const engine::TypeInfo* findType(std::string_view fullName);
  static std::vector<const engine::TypeInfo*> types();

 private:
  template <class T>
  friend class SceneTypeBuilder;
  static SceneTypeMembers& entry(const engine::TypeInfo& type);
};

template <class T>
class SceneTypeBuilder {
 public:
  explicit SceneTypeBuilder(SceneTypeMembers& m) : m_(m) {}

  template <class V>
  SceneTypeBuilder& data(int32_t id, std::string name, V T::*field, bool editorData = false) {
    SceneMember s = valueMember<V>(id, std::move(name), editorData);
    s.read = [field](engine::Component& c, HostSerializer& h) {
      static_cast<T&>(c).*field = HostSerializer::deserialize<V>(h);
    };
    s.write = [field](const engine::Component& c, HostSerializer& h) { writeValue(h, static_cast<const T&>(c).*field); };
    m_.valueFields.push_back(std::move(s));
    return *this;
  }

  template <class V>
  SceneTypeBuilder& dataProperty(int32_t id, std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
    SceneMember s = valueMember<V>(id, std::move(name), false);
    s.isProperty = true;
    s.read = [setter](engine::Component& c, HostSerializer& h) { (static_cast<T&>(c).*setter)(HostSerializer::deserialize<V>(h)); };
    s.write = [getter](const engine::Component& c, HostSerializer& h) { writeValue(h, (static_cast<const T&>(c).*getter)()); };
    m_.valueProperties.push_back(std::move(s));
    return *this;
  }

  // The RefID property of a referenceable type.
  SceneTypeBuilder& refID(int32_t id) {
    static_assert(std::is_base_of_v<ISerializableReference, T>);
    return dataProperty<int32_t>(id, "RefID", &T::getRefID, &T::setRefID);
  }

  template <class R>
  SceneTypeBuilder& reference(int32_t id, std::string name, engine::Ref<R> T::*field) {
    SceneMember s;
    s.name = std::move(name);
    s.internalID = id;
    s.isReference = true;
    s.kind = SceneValueKind::Reference;
    s.declaredType = engine::typeOf<R>().fullName;
    s.assign = [field](engine::Component& c, engine::Component* target) {
      if (!target) {
        static_cast<T&>(c).*field = nullptr;
        return true;
      }
      auto* typed = dynamic_cast<R*>(target);
      if (!typed) return false;
      static_cast<T&>(c).*field = typed;
      return true;
    };
    m_.referenceFields.push_back(std::move(s));
    return *this;
  }

 private:
  template <class V>
  static SceneValueKind kindOf() {
    if constexpr (std::is_same_v<V, bool>) return SceneValueKind::Bool;
    else if constexpr (std::is_same_v<V, int32_t>) return SceneValueKind::Int32;
    else if constexpr (std::is_same_v<V, float>) return SceneValueKind::Float;
    else if constexpr (std::is_same_v<V, std::string>) return SceneValueKind::String;
    else if constexpr (std::is_same_v<V, engine::Vec2>) return SceneValueKind::Vector2;
    else if constexpr (std::is_same_v<V, engine::Color>) return SceneValueKind::Color;
    else if constexpr (std::is_same_v<V, LayerMask>) return SceneValueKind::LayerMask;
    else if constexpr (std::is_enum_v<V>) return SceneValueKind::Enum;
    else if constexpr (std::is_same_v<V, std::vector<int32_t>>) return SceneValueKind::IntList;
    else return SceneValueKind::Record;
  }
  template <class V>
  static SceneMember valueMember(int32_t id, std::string name, bool editorData) {
    SceneMember s;
    s.name = std::move(name);
    s.internalID = id;
    s.editorData = editorData;
    s.kind = kindOf<V>();
    return s;
  }
  template <class V>
  static void writeValue(HostSerializer& h, const V& v) {
    HostSerializer::serialize(h, v);
  }

  SceneTypeMembers& m_;
};

template <class T>
SceneTypeBuilder<T> SceneMembers::add(bool classMarker) {
  SceneTypeMembers& m = entry(engine::typeOf<T>());
  m = SceneTypeMembers{};
  m.classMarker = classMarker;
  return SceneTypeBuilder<T>(m);
}

// Added by the reader to every folder object it creates from a template path while playing.
class VtSceneSerializerRuntimeHierarchyObjectFlag : public engine::Component {
  ENGINE_TYPE(VtSceneSerializerRuntimeHierarchyObjectFlag, "Vt.Serializer.VtSceneSerializerRuntimeHierarchyObjectFlag",
              engine::Component)
};

// Names the template an object was made from; nothing in the running game sets it.
class VtSceneSerializerRuntimePrefabInstance : public engine::Component {
  ENGINE_TYPE(VtSceneSerializerRuntimePrefabInstance, "Vt.Serializer.VtSceneSerializerRuntimePrefabInstance",
              engine::Component)

 public:
  std::string prefabSourceName;
  static VtSceneSerializerRuntimePrefabInstance& markAsPrefabInstance(engine::SceneObject& object,
                                                                        const std::string& prefabName);
};

// Authoring marker; nothing in the running game looks for it.
class VtSceneSerializerIgnoreOnSerializationFlag : public engine::Component {
  ENGINE_TYPE(VtSceneSerializerIgnoreOnSerializationFlag, "Vt.Serializer.VtSceneSerializerIgnoreOnSerializationFlag",
              engine::Component)
};

}  // namespace Vt::Serializer
