// The four type models: stateless codecs that write and read the saved models in the
// Protocol Buffers wire format (proto2 rules). Decoding errors throw WireError.
#pragma once
#include <tuple>
#include <type_traits>

#include "persistence/models/saved_models.h"
#include "persistence/serializer/wire.h"

namespace Vt::Serializer {

namespace detail {
// Left without a definition, so a KnownTypes that is not a std::tuple fails to compile instead of
// giving a wrong position.
template <class T, class Tuple>
struct TupleIndex;
template <class T>
struct TupleIndex<T, std::tuple<>> {
  // The recursion ends here when the list has run out without a match.
  static constexpr int value = -1;
};
template <class T, class Head, class... Rest>
struct TupleIndex<T, std::tuple<Head, Rest...>> {
  // The position in the tail, one less than in the full list. For SerializedSequences in
  // MornProfileSerializer the match gives 0, then 1 and 2 on the way back to the front, while -1
  // is passed through without adding. Should a type be listed twice, the first place wins.
  static constexpr int next = TupleIndex<T, std::tuple<Rest...>>::value;
  static constexpr int value = std::is_same_v<T, Head> ? 0 : (next < 0 ? -1 : next + 1);
};
}  // namespace detail

// Position of T in a model's known-types list, -1 when the model does not know it.
template <class Model, class T>
constexpr int keyOf() {
  // Compares exact types, so a const or reference-qualified T gives -1.
  return detail::TupleIndex<T, typename Model::KnownTypes>::value;
}

// The order of KnownTypes defines what keyOf returns, so inserting an entry shifts the ones behind
// it. The string pair has position 6 but no overload of its own; it is encoded only as part of the
// header.
class ProtoBufSharedSerializer {
 public:
  using KnownTypes = std::tuple<ProtoBuf::HostDataTypes::Float16, ProtoBuf::HostDataTypes::float2,
                                ProtoBuf::HostDataTypes::float3, ProtoBuf::HostDataTypes::float4, HackerSafeInt,
                                ProtoBufHeader, std::pair<std::string, std::string>>;
  void write(const ProtoBuf::HostDataTypes::Float16& m, WireWriter& w) const;
  void write(const ProtoBuf::HostDataTypes::float2& m, WireWriter& w) const;
  void write(const ProtoBuf::HostDataTypes::float3& m, WireWriter& w) const;
  void write(const ProtoBuf::HostDataTypes::float4& m, WireWriter& w) const;
  void write(const HackerSafeInt& m, WireWriter& w) const;
  void write(const ProtoBufHeader& m, WireWriter& w) const;
  // The read overloads do not clear their target: members without a field in the input keep their
  // content, and lists grow.
  void read(WireReader& r, ProtoBuf::HostDataTypes::Float16& m) const;
  void read(WireReader& r, ProtoBuf::HostDataTypes::float2& m) const;
  void read(WireReader& r, ProtoBuf::HostDataTypes::float3& m) const;
  void read(WireReader& r, ProtoBuf::HostDataTypes::float4& m) const;
  void read(WireReader& r, HackerSafeInt& m) const;
  void read(WireReader& r, ProtoBufHeader& m) const;
};

// The four KeyValuePair types have positions 3 to 6 but no overloads; they are encoded only as
// list entries of SerializedCairn.
class DataProfileSerializer {
 public:
  using KnownTypes = std::tuple<SerializedOptions, SerializedCairn, SerializedProfile, KeyValuePair<bool>,
                                KeyValuePair<std::optional<std::string>>, KeyValuePair<int32_t>, KeyValuePair<float>>;
  void write(const SerializedOptions& m, WireWriter& w) const;
  void write(const SerializedCairn& m, WireWriter& w) const;
  void write(const SerializedProfile& m, WireWriter& w) const;
  void read(WireReader& r, SerializedOptions& m) const;
  void read(WireReader& r, SerializedCairn& m) const;
  void read(WireReader& r, SerializedProfile& m) const;
};

// HackerSafeInt is known to the shared model too, and both use the same helpers, so its bytes are
// the same through either.
class MornProfileSerializer {
 public:
  using KnownTypes = std::tuple<SerializedLevel, SerializedLevels, SerializedSequences, SerializedStatistics, HackerSafeInt>;
  void write(const SerializedLevel& m, WireWriter& w) const;
  void write(const SerializedLevels& m, WireWriter& w) const;
  void write(const SerializedSequences& m, WireWriter& w) const;
  void write(const SerializedStatistics& m, WireWriter& w) const;
  void write(const HackerSafeInt& m, WireWriter& w) const;
  void read(WireReader& r, SerializedLevel& m) const;
  void read(WireReader& r, SerializedLevels& m) const;
  void read(WireReader& r, SerializedSequences& m) const;
  void read(WireReader& r, SerializedStatistics& m) const;
  void read(WireReader& r, HackerSafeInt& m) const;
};

// Components, their fields, the version enum and float3 are listed for keyOf only; here they are
// encoded through the prefab or the header that holds them.
class VtSerializerSerializer {
 public:
  using KnownTypes = std::tuple<SceneData, SceneDataHeader, SceneDataPrefab, SceneDataPrefabComponent,
                                SceneDataPrefabComponentField, SceneDataHeader::Version,
                                std::pair<std::string, std::string>, ProtoBuf::HostDataTypes::float3>;
  void write(const SceneData& m, WireWriter& w) const;
  // Fails (WireError) for a version other than 0 or Initial.
  void write(const SceneDataHeader& m, WireWriter& w) const;
  void write(const SceneDataPrefab& m, WireWriter& w) const;
  void read(WireReader& r, SceneData& m) const;
  void read(WireReader& r, SceneDataHeader& m) const;
  void read(WireReader& r, SceneDataPrefab& m) const;
};

}  // namespace Vt::Serializer
