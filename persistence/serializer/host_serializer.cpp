/*
 * Turns values into a flat little-endian byte stream and back. The stream carries no type tags, so
 * a reader must ask for the same types in the same order as they were written. Composite values
 * are built from the primitive overloads: writes end in append, which grows byteStream_, and reads
 * end in take, which checks the bounds and advances index_. serializeObject and deserializeObject
 * choose among those overloads at run time through two tables keyed by type. Type descriptors
 * travel as names and are resolved through a registry guarded by a mutex.
 */
#include "persistence/serializer/host_serializer.h"

#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/base/type_name.h"
#include "persistence/serializer/text_units.h"

namespace Vt::Serializer {

namespace {

// The wire is little-endian; this machine's order is checked once at compile time.
static_assert(std::endian::native == std::endian::little, "the value serializer assumes a little-endian host");

// Type-erased writer for one kind. The name does not go into the stream; typeName returns it for
// messages.
struct Writer {
  std::string name;
  std::function<void(HostSerializer&, const std::any&)> write;
};
struct Reader {
  std::function<std::any(HostSerializer&)> read;
};

// Registers T in both tables under the same key, so a kind that can be written through std::any
// can also be read. The cast in the writer matches because serializeObject finds the entry by the
// exact type the any holds.
template <class T>
void addKind(std::unordered_map<std::type_index, Writer>& writers, std::unordered_map<std::type_index, Reader>& readers,
             const char* name, std::function<std::any(HostSerializer&)> read) {
  writers.emplace(std::type_index(typeid(T)),
                  Writer{name, [](HostSerializer& s, const std::any& v) { HostSerializer::serialize(s, std::any_cast<const T&>(v)); }});
  readers.emplace(std::type_index(typeid(T)), Reader{std::move(read)});
}

// serializerLookup and switchDeSerialization: the same kinds, built once.
struct Tables {
  std::unordered_map<std::type_index, Writer> serializerLookup;
  std::unordered_map<std::type_index, Reader> switchDeSerialization;
  Tables() {
    auto& w = serializerLookup;
    auto& r = switchDeSerialization;
    using S = HostSerializer;
    addKind<uint8_t>(w, r, "uint8", [](S& s) { return std::any(S::deserializeByte(s)); });
    addKind<int32_t>(w, r, "int32", [](S& s) { return std::any(S::deserializeInt(s)); });
    addKind<uint32_t>(w, r, "uint32", [](S& s) { return std::any(S::deserializeUInt(s)); });
    addKind<float>(w, r, "float", [](S& s) { return std::any(S::deserializeFloat(s)); });
    // The key is std::string itself: an any holding a const char* or a string_view does not match
    // this entry.
    addKind<std::string>(w, r, "string", [](S& s) { return std::any(S::deserializeString(s)); });
    addKind<double>(w, r, "double", [](S& s) { return std::any(S::deserializeDouble(s)); });
    addKind<bool>(w, r, "bool", [](S& s) { return std::any(S::deserializeBool(s)); });
    addKind<engine::Vec3>(w, r, "engine::Vec3", [](S& s) { return std::any(S::deserializeVector3(s)); });
    addKind<engine::Vec4>(w, r, "engine::Vec4", [](S& s) { return std::any(S::deserializeVector4(s)); });
    addKind<engine::Vec2>(w, r, "engine::Vec2", [](S& s) { return std::any(S::deserializeVector2(s)); });
    // Keyed by the pointer type, so the any must hold a const HostTypeInfo*, not a HostTypeInfo.
    addKind<const HostTypeInfo*>(w, r, "Vt::Serializer::HostTypeInfo", [](S& s) { return std::any(S::deserializeType(s)); });
    addKind<engine::Quat>(w, r, "engine::Quat", [](S& s) { return std::any(S::deserializeQuaternion(s)); });
    addKind<AnimationCurve>(w, r, "engine::AnimationCurve", [](S& s) { return std::any(S::deserializeAnimationCurve(s)); });
    addKind<MinMaxCurve>(w, r, "Vt::Serializer::MinMaxCurve", [](S& s) { return std::any(S::deserializeMinMaxCurve(s)); });
    addKind<engine::Color>(w, r, "engine::Color", [](S& s) { return std::any(S::deserializeColor(s)); });
    addKind<Rect>(w, r, "Vt::Serializer::Rect", [](S& s) { return std::any(S::deserializeRect(s)); });
    // An absent mesh comes back as an any holding an empty optional, which differs from the empty
    // any returned for an unknown type.
    addKind<std::optional<Mesh>>(w, r, "Vt::Serializer::Mesh", [](S& s) { return std::any(S::deserializeMesh(s)); });
    addKind<HostBytes>(w, r, "Vt::Serializer::HostBytes", [](S& s) { return std::any(S::deserializeByteArray(s)); });
    addKind<JointTranslationLimits2D>(w, r, "Vt::Serializer::JointTranslationLimits2D",
                                      [](S& s) { return std::any(S::deserializeJointTranslationLimits2D(s)); });
    addKind<JointAngleLimits2D>(w, r, "Vt::Serializer::JointAngleLimits2D",
                                [](S& s) { return std::any(S::deserializeJointAngleLimits2D(s)); });
    addKind<JointMotor2D>(w, r, "Vt::Serializer::JointMotor2D", [](S& s) { return std::any(S::deserializeJointMotor2D(s)); });
    addKind<LayerMask>(w, r, "Vt::Serializer::LayerMask", [](S& s) { return std::any(S::deserializeLayerMask(s)); });
  }
};

// Built on first use; the language makes that initialization thread-safe. The tables are const
// afterwards, so lookups take no lock.
const Tables& tables() {
  static const Tables instance;
  return instance;
}

// Descriptors are allocated separately and owned here, so adding further names does not move one
// already handed out.
struct TypeRegistryState {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<HostTypeInfo>> byName;
};
TypeRegistryState& typeRegistry() {
  static TypeRegistryState state;
  return state;
}

// Copies with memcpy because a value may start at an unaligned offset in the stream. T must be
// trivially copyable, and take throws before the copy when too few bytes are left.
template <class T>
T readPod(HostSerializer& s) {
  auto bytes = s.take(sizeof(T));
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

}  // namespace

// Adding a known name keeps its descriptor and replaces the id, so pointers obtained earlier see
// the new id. The returned reference outlives the lock and stays valid until clear.
const HostTypeInfo& HostTypeRegistry::add(const std::string& fullName, std::type_index id) {
  auto& reg = typeRegistry();
  std::lock_guard lock(reg.mutex);
  auto& slot = reg.byName[fullName];
  if (!slot) slot = std::make_unique<HostTypeInfo>(HostTypeInfo{fullName, id});
  else slot->id = id;
  return *slot;
}

// Returns null for a name that was not added; the pointer is valid until the registry is cleared.
const HostTypeInfo* HostTypeRegistry::find(const std::string& fullName) {
  auto& reg = typeRegistry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.byName.find(fullName);
  return it == reg.byName.end() ? nullptr : it->second.get();
}

// Destroys the descriptors, so pointers and references from add and find must not be used
// afterwards.
void HostTypeRegistry::clear() {
  auto& reg = typeRegistry();
  std::lock_guard lock(reg.mutex);
  reg.byName.clear();
}

// The read index is reset together with the bytes; a leftover index would lie beyond the emptied
// stream.
void HostSerializer::clear() {
  byteStream_.clear();
  index_ = 0;
}

// An index equal to the size is accepted: it is the position after the last byte, where nothing is
// left to read.
void HostSerializer::setIndex(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) > byteStream_.size())
    throw HostSerializerError("read index " + std::to_string(index) + " outside the data");
  index_ = index;
}

// The check comes before index_ moves, so a failed read leaves the position as it was: with 10
// bytes and index 8, take(4) throws and the index stays 8. The span points into byteStream_, so it
// must be used or copied before the stream is appended to or cleared.
std::span<const uint8_t> HostSerializer::take(size_t count) {
  if (count > remaining())
    throw HostSerializerError("read of " + std::to_string(count) + " bytes at index " + std::to_string(index_) +
                              " past the end of " + std::to_string(byteStream_.size()) + " bytes");
  std::span<const uint8_t> out(byteStream_.data() + index_, count);
  index_ += static_cast<int32_t>(count);
  return out;
}

// Reads an element count and rejects one that the rest of the stream cannot hold, before callers
// loop or reserve memory by it. With 50 bytes left after the count and 20 per element, 50 / 20
// allows 2, so 3 throws. Dividing avoids the overflow that multiplying the count could cause. Zero
// and negative counts become 0.
int32_t HostSerializer::readCount(size_t minElementBytes) {
  int32_t count = deserializeInt(*this);
  if (count <= 0) return 0;
  if (minElementBytes > 0 && static_cast<size_t>(count) > remaining() / minElementBytes)
    throw HostSerializerError("count " + std::to_string(count) + " exceeds the " + std::to_string(remaining()) +
                              " bytes left");
  return count;
}

// Adds at the end of the stream whatever the read index is, and leaves that index alone.
void HostSerializer::append(const void* data, size_t size) {
  auto p = static_cast<const uint8_t*>(data);
  byteStream_.insert(byteStream_.end(), p, p + size);
}

void HostSerializer::serialize(HostSerializer& s, uint8_t value) { s.append(&value, 1); }
// The cast selects the one-byte overload. Without it the 1 or 0 is an int and would take four
// bytes, while deserializeBool reads one.
void HostSerializer::serialize(HostSerializer& s, bool value) { serialize(s, static_cast<uint8_t>(value ? 1 : 0)); }
// The four bytes are copied in host order, which matches the wire because of the static_assert
// above.
void HostSerializer::serialize(HostSerializer& s, int32_t value) { s.append(&value, 4); }
void HostSerializer::serialize(HostSerializer& s, uint32_t value) { s.append(&value, 4); }
void HostSerializer::serialize(HostSerializer& s, float value) { s.append(&value, 4); }
void HostSerializer::serialize(HostSerializer& s, double value) { s.append(&value, 8); }

// The length prefix counts narrowed bytes, not UTF-8 bytes: "é" is two bytes in UTF-8 but is
// written as count 1 and the byte 0xE9.
void HostSerializer::serialize(HostSerializer& s, std::string_view value) {
  std::vector<uint8_t> low = toLowBytes(value);
  serialize(s, static_cast<int32_t>(low.size()));
  s.append(low.data(), low.size());
}

// Without this overload a string literal would pick the bool one, since pointer-to-bool is a
// standard conversion and ranks ahead of the conversion to string_view.
void HostSerializer::serialize(HostSerializer& s, const char* value) {
  if (!value) throw engine::NullReferenceError("string value is null");
  serialize(s, std::string_view(value));
}

// A missing array is written as length -1 and an empty one as length 0, so deserializeByteArray
// can tell them apart.
void HostSerializer::serialize(HostSerializer& s, const HostBytes& value) {
  if (!value) {
    serialize(s, int32_t{-1});
    return;
  }
  serialize(s, static_cast<int32_t>(value->size()));
  s.append(value->data(), value->size());
}

void HostSerializer::serialize(HostSerializer& s, engine::Vec2 v) {
  serialize(s, v.x);
  serialize(s, v.y);
}
void HostSerializer::serialize(HostSerializer& s, engine::Vec3 v) {
  serialize(s, v.x);
  serialize(s, v.y);
  serialize(s, v.z);
}
void HostSerializer::serialize(HostSerializer& s, engine::Vec4 v) {
  serialize(s, v.x);
  serialize(s, v.y);
  serialize(s, v.z);
  serialize(s, v.w);
}
void HostSerializer::serialize(HostSerializer& s, engine::Quat q) {
  serialize(s, q.x);
  serialize(s, q.y);
  serialize(s, q.z);
  serialize(s, q.w);
}
void HostSerializer::serialize(HostSerializer& s, engine::Color c) {
  serialize(s, c.r);
  serialize(s, c.g);
  serialize(s, c.b);
  serialize(s, c.a);
}
void HostSerializer::serialize(HostSerializer& s, const Rect& r) {
  serialize(s, r.x);
  serialize(s, r.y);
  serialize(s, r.width);
  serialize(s, r.height);
}
void HostSerializer::serialize(HostSerializer& s, LayerMask m) { serialize(s, m.value); }

// Just the name is stored, so the type must be registered under that name when the stream is read.
void HostSerializer::serialize(HostSerializer& s, const HostTypeInfo* type) {
  if (!type) throw engine::NullReferenceError("type descriptor is null");
  serialize(s, std::string_view(type->fullName));
}

// A key takes 20 bytes, four floats and one integer, which is the size deserializeAnimationCurve
// passes to readCount. Two keys make 4 + 40 + 8 = 52 bytes with the count and the two wrap modes.
void HostSerializer::serialize(HostSerializer& s, const AnimationCurve& curve) {
  serialize(s, static_cast<int32_t>(curve.keys().size()));
  for (const Keyframe& k : curve.keys()) {
    serialize(s, k.time);
    serialize(s, k.value);
    serialize(s, k.inTangent);
    serialize(s, k.outTangent);
    serialize(s, int32_t{0});  // tangent-mode word
  }
  serialize(s, static_cast<int32_t>(curve.preWrapMode));
  serialize(s, static_cast<int32_t>(curve.postWrapMode));
}

void HostSerializer::serialize(HostSerializer& s, const MinMaxCurve& curve) {
  // Checked before the multiplier is written, so a missing curve adds nothing to the stream.
  if (!curve.curveMax) throw engine::NullReferenceError("min-max curve has no maximum curve");
  serialize(s, curve.curveMultiplier);
  serialize(s, *curve.curveMax);
}

// A leading byte tells whether a mesh follows; a null mesh is that single 0 byte. The field order
// below must match deserializeMesh.
void HostSerializer::serialize(HostSerializer& s, const Mesh* mesh) {
  if (!mesh) {
    serialize(s, uint8_t{0});
    return;
  }
  serialize(s, uint8_t{1});
  serialize(s, mesh->vertices);
  serialize(s, mesh->colors);
  serialize(s, mesh->normals);
  serialize(s, mesh->tangents);
  // The number of channels is not written. The reader loops over its own Mesh::uv, so changing
  // that number shifts the data that follows in existing streams.
  for (const auto& channel : mesh->uv) serialize(s, channel);
  serialize(s, static_cast<int32_t>(mesh->subMeshes.size()));
  for (const SubMesh& sub : mesh->subMeshes) {
    serialize(s, sub.indices);
    serialize(s, sub.topology);
  }
}

void HostSerializer::serialize(HostSerializer& s, const JointTranslationLimits2D& v) {
  serialize(s, v.min);
  serialize(s, v.max);
}
void HostSerializer::serialize(HostSerializer& s, const JointAngleLimits2D& v) {
  serialize(s, v.min);
  serialize(s, v.max);
}
void HostSerializer::serialize(HostSerializer& s, const JointMotor2D& v) {
  serialize(s, v.motorSpeed);
  serialize(s, v.maxMotorTorque);
}

// Packs eight flags to a byte, lowest bit first, and rounds the byte count up. Ten flags take 2
// bytes, and flag 9 becomes bit 1 of byte 1. The prefix holds the byte count, not the number of
// flags.
void HostSerializer::serialize(HostSerializer& s, const BitArray& bits) {
  size_t count = bits.bits.size() / 8 + (bits.bits.size() % 8 != 0 ? 1 : 0);
  std::vector<uint8_t> bytes(count, 0);
  for (size_t i = 0; i < bits.bits.size(); ++i)
    if (bits.bits[i]) bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | (1u << (i % 8)));
  serialize(s, static_cast<int32_t>(count));
  for (uint8_t b : bytes) serialize(s, b);
}

// An empty any throws, while a type without a writer is logged and adds nothing to the stream. A
// reader must then not expect a value at that place.
void HostSerializer::serializeObject(HostSerializer& s, const std::any& value) {
  if (!value.has_value()) throw engine::NullReferenceError("value to serialize is null");
  const auto& writers = tables().serializerLookup;
  auto it = writers.find(std::type_index(value.type()));
  if (it == writers.end()) {
    engine::Log::error("No serialization-function found for type: " + typeName(std::type_index(value.type())));
    return;
  }
  it->second.write(s, value);
}

uint8_t HostSerializer::deserializeByte(HostSerializer& s) { return s.take(1)[0]; }
// Any nonzero byte reads as true, though the writer produces just 0 and 1.
bool HostSerializer::deserializeBool(HostSerializer& s) { return s.take(1)[0] != 0; }
int32_t HostSerializer::deserializeInt(HostSerializer& s) { return readPod<int32_t>(s); }
uint32_t HostSerializer::deserializeUInt(HostSerializer& s) { return readPod<uint32_t>(s); }
float HostSerializer::deserializeFloat(HostSerializer& s) { return readPod<float>(s); }
double HostSerializer::deserializeDouble(HostSerializer& s) { return readPod<double>(s); }

// A zero or negative count gives an empty string. The count is in narrowed bytes, so the returned
// UTF-8 text can be longer than it.
std::string HostSerializer::deserializeString(HostSerializer& s) {
  int32_t count = s.readCount(1);
  return fromLowBytes(s.take(static_cast<size_t>(count)));
}

// Reads the length directly because readCount would turn the -1 of a missing array into 0. Other
// negative lengths throw.
HostBytes HostSerializer::deserializeByteArray(HostSerializer& s) {
  int32_t length = deserializeInt(s);
  if (length == -1) return std::nullopt;
  if (length < 0) throw HostSerializerError("invalid byte-array length " + std::to_string(length));
  auto bytes = s.take(static_cast<size_t>(length));
  // Copied out, since the span refers to the serializer's own buffer.
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

engine::Vec2 HostSerializer::deserializeVector2(HostSerializer& s) {
  float x = deserializeFloat(s);
  float y = deserializeFloat(s);
  return {x, y};
}
engine::Vec3 HostSerializer::deserializeVector3(HostSerializer& s) {
  float x = deserializeFloat(s);
  float y = deserializeFloat(s);
  float z = deserializeFloat(s);
  return {x, y, z};
}
engine::Vec4 HostSerializer::deserializeVector4(HostSerializer& s) {
  float x = deserializeFloat(s);
  float y = deserializeFloat(s);
  float z = deserializeFloat(s);
  float w = deserializeFloat(s);
  return {x, y, z, w};
}
// Shares the Vec4 reader because both are four floats in x, y, z, w order.
engine::Quat HostSerializer::deserializeQuaternion(HostSerializer& s) {
  engine::Vec4 v = deserializeVector4(s);
  return {v.x, v.y, v.z, v.w};
}
engine::Color HostSerializer::deserializeColor(HostSerializer& s) {
  engine::Vec4 v = deserializeVector4(s);
  return {v.x, v.y, v.z, v.w};
}
// The third and fourth floats are width and height, in the order the Rect writer puts them.
Rect HostSerializer::deserializeRect(HostSerializer& s) {
  engine::Vec4 v = deserializeVector4(s);
  return {v.x, v.y, v.z, v.w};
}
LayerMask HostSerializer::deserializeLayerMask(HostSerializer& s) { return {deserializeInt(s)}; }

// Gives null when the name is not registered. The string has been consumed by then, so the next
// read still starts at the right place.
const HostTypeInfo* HostSerializer::deserializeType(HostSerializer& s) {
  return HostTypeRegistry::find(deserializeString(s));
}

AnimationCurve HostSerializer::deserializeAnimationCurve(HostSerializer& s) {
  AnimationCurve curve;
  int32_t count = s.readCount(20);
  for (int32_t i = 0; i < count; ++i) {
    Keyframe k;
    k.time = deserializeFloat(s);
    k.value = deserializeFloat(s);
    k.inTangent = deserializeFloat(s);
    k.outTangent = deserializeFloat(s);
    (void)deserializeInt(s);  // tangent-mode word
    curve.addKey(k);
  }
  curve.preWrapMode = static_cast<engine::WrapMode>(deserializeInt(s));
  curve.postWrapMode = static_cast<engine::WrapMode>(deserializeInt(s));
  return curve;
}

// The curve is read unconditionally, as the writer refuses a value without one.
MinMaxCurve HostSerializer::deserializeMinMaxCurve(HostSerializer& s) {
  MinMaxCurve curve;
  curve.curveMultiplier = deserializeFloat(s);
  curve.curveMax = deserializeAnimationCurve(s);
  return curve;
}

// A zero flag ends the read after one byte; other values mean that a mesh follows.
std::optional<Mesh> HostSerializer::deserializeMesh(HostSerializer& s) {
  if (deserializeByte(s) == 0) return std::nullopt;
  Mesh mesh;
  mesh.vertices = deserialize<std::vector<engine::Vec3>>(s);
  mesh.colors = deserialize<std::vector<engine::Color>>(s);
  mesh.normals = deserialize<std::vector<engine::Vec3>>(s);
  mesh.tangents = deserialize<std::vector<engine::Vec4>>(s);
  for (auto& channel : mesh.uv) channel = deserialize<std::vector<engine::Vec2>>(s);
  // At least 8 bytes are required per sub-mesh, so with 24 bytes left a count of 4 throws before
  // the reserve.
  int32_t subMeshes = s.readCount(8);
  mesh.subMeshes.reserve(static_cast<size_t>(subMeshes));
  for (int32_t i = 0; i < subMeshes; ++i) {
    SubMesh sub;
    sub.indices = deserialize<std::vector<int32_t>>(s);
    sub.topology = deserializeInt(s);
    mesh.subMeshes.push_back(std::move(sub));
  }
  return mesh;
}

// The two floats were written as min, then max, so x carries min and y carries max.
JointTranslationLimits2D HostSerializer::deserializeJointTranslationLimits2D(HostSerializer& s) {
  engine::Vec2 v = deserializeVector2(s);
  return {v.x, v.y};
}
JointAngleLimits2D HostSerializer::deserializeJointAngleLimits2D(HostSerializer& s) {
  engine::Vec2 v = deserializeVector2(s);
  return {v.x, v.y};
}
// Here x carries the motor speed and y the maximum torque.
JointMotor2D HostSerializer::deserializeJointMotor2D(HostSerializer& s) {
  engine::Vec2 v = deserializeVector2(s);
  return {v.x, v.y};
}

// The size comes back as a multiple of 8: ten written flags return as sixteen, the last six false.
BitArray HostSerializer::deserializeBitArray(HostSerializer& s) {
  int32_t count = s.readCount(1);
  auto bytes = s.take(static_cast<size_t>(count));
  BitArray bits;
  bits.bits.resize(static_cast<size_t>(count) * 8);
  for (size_t i = 0; i < bits.bits.size(); ++i) bits.bits[i] = (bytes[i / 8] >> (i % 8)) & 1u;
  return bits;
}

// With resetReadIndex the read starts again at the first byte; otherwise it continues where the
// last one ended. A type without a reader is logged and yields an empty any, with no bytes
// consumed.
std::any HostSerializer::deserializeObject(HostSerializer& s, std::type_index type, bool resetReadIndex) {
  if (resetReadIndex) s.index_ = 0;
  const auto& readers = tables().switchDeSerialization;
  auto it = readers.find(type);
  if (it == readers.end()) {
    engine::Log::error("No deserialization-function found for type: " + typeName(type));
    return {};
  }
  return it->second.read(s);
}

// Prefers the name from the writer table. Types that serializeObject cannot find there are logged
// under their demangled C++ name.
std::string HostSerializer::typeName(std::type_index type) {
  const auto& writers = tables().serializerLookup;
  if (auto it = writers.find(type); it != writers.end()) return it->second.name;
  return engine::demangledTypeName(type);
}

}  // namespace Vt::Serializer
