// Marks a reflected field or property of a snapshot component whose value snapshots record:
// either the object itself (a reference) or its value encoded with the value serializer.
#pragma once
#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/type_registry.h"
#include "persistence/serializer/host_serializer.h"

namespace Vt::Snapshots {

struct ComponentSnapshotAttribute {
  bool Reference = false;
  // Encoded members only: write the current value, read a fresh value of the declared type.
  std::function<void(Serializer::HostSerializer&, const std::any&)> encode;
  std::function<std::any(Serializer::HostSerializer&)> decode;

  explicit ComponentSnapshotAttribute(bool saveReference = false) : Reference(saveReference) {}

  template <class V>
  static ComponentSnapshotAttribute encoded() {
    ComponentSnapshotAttribute a(false);
    a.encode = [](Serializer::HostSerializer& s, const std::any& value) {
      Serializer::HostSerializer::serialize(s, std::any_cast<const V&>(value));
    };
    a.decode = [](Serializer::HostSerializer& s) {
      return std::any(Serializer::HostSerializer::deserialize<V>(s, true));
    };
    return a;
  }
  static ComponentSnapshotAttribute reference() { return ComponentSnapshotAttribute(true); }

};

template <class V>
concept HostEncodable = requires(Serializer::HostSerializer& s, const V& v) { Serializer::HostSerializer::serialize(s, v); };

// Declares a marked field inside a type's reflect(); its value is encoded.
template <class T, class V>
auto snapshotField(engine::TypeBuilder<T>& t, std::string name, V T::*member) {
  static_assert(HostEncodable<V>, "the value serializer has no layout for this member type");
  auto h = t.field(std::move(name), member);
  h.attr(ComponentSnapshotAttribute::encoded<V>());
  return h;
}

// A marked field whose object itself is recorded and given back.
template <class T, class V>
auto snapshotReferenceField(engine::TypeBuilder<T>& t, std::string name, V T::*member) {
  auto h = t.field(std::move(name), member);
  h.attr(ComponentSnapshotAttribute::reference());
  return h;
}

// Declares a marked property (getter and setter member functions) inside a type's reflect().
template <class T, class G, class S>
auto snapshotProperty(engine::TypeBuilder<T>& t, std::string name, G getter, S setter) {
  using V = std::decay_t<std::invoke_result_t<G, T&>>;
  static_assert(HostEncodable<V>, "the value serializer has no layout for this member type");
  auto h = t.property(std::move(name), getter, setter);
  h.attr(ComponentSnapshotAttribute::encoded<V>());
  return h;
}

template <class T, class G, class S>
auto snapshotReferenceProperty(engine::TypeBuilder<T>& t, std::string name, G getter, S setter) {
  auto h = t.property(std::move(name), getter, setter);
  h.attr(ComponentSnapshotAttribute::reference());
  return h;
}

}  // namespace Vt::Snapshots
