/*
 * Turns the saved models into tagged fields and back. A write overload tests its members in
 * ascending field order and hands nested messages to a lambda with a WireWriter of their own; a
 * read overload loops over the tags with readFields and assigns into the message the caller passed
 * in. Numbers and flags, except those in preference pairs, are written only when they differ from
 * a literal in the code, so reading depends on a freshly constructed message to supply what was
 * left out. Field numbers must agree on both sides, and data already saved depends on them.
 */
#include "persistence/models/type_models.h"

namespace Vt::Serializer {

namespace {

using ProtoBuf::HostDataTypes::float2;
using ProtoBuf::HostDataTypes::float3;
using ProtoBuf::HostDataTypes::float4;
using ProtoBuf::HostDataTypes::Float16;
using W = WireType;

// Walks the fields of the current message; `onField` answers whether it knew the field,
// unknown ones are skipped by their wire type.
template <class F>
void readFields(WireReader& r, F&& onField) {
  // Relies on atEnd() meaning the end of the message being read, so that one loop serves both the
  // top level and the bodies run by readMessage.
  while (!r.atEnd()) {
    uint32_t tag = r.readTag();
    // A callback must either consume the whole value and return true, or leave it unread and
    // return false. False after a read would make skip() swallow bytes of the next field; true
    // without a read would take the value's bytes for a tag.
    if (!onField(WireReader::fieldOf(tag), tag)) r.skip(tag);
  }
}

template <class T, class Body>
void readNested(WireReader& r, uint32_t tag, std::optional<T>& slot, Body&& body) {
  // Keeps a value that is already there, so two occurrences of a field merge: a position stored
  // once with x = 1 and again with y = 2 ends as (1, 2, 0).
  if (!slot) slot.emplace();
  r.readMessage(tag, [&] { body(*slot); });
}

template <class T, class Body>
void readAppend(WireReader& r, uint32_t tag, std::vector<T>& list, Body&& body) {
  // The element joins the list before its body is decoded, so a WireError midway leaves a partly
  // filled last entry. The body must not grow this same list, because it works on a reference to
  // list.back().
  list.emplace_back();
  r.readMessage(tag, [&] { body(list.back()); });
}

// Neither half is tested for being empty, unlike the key of a preference pair, which may be null
// and is then left out.
void writeStringPair(WireWriter& w, const std::pair<std::string, std::string>& p) {
  w.writeStringField(1, p.first);
  w.writeStringField(2, p.second);
}

void readStringPair(WireReader& r, std::pair<std::string, std::string>& p) {
  // A repeated field overwrites the earlier string; a missing one leaves the member as it was,
  // which is empty for a pair just appended.
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) p.first = r.readString(tag);
    else if (field == 2) p.second = r.readString(tag);
    else return false;
    return true;
  });
}

// The field number is a parameter because the container header keeps its pairs at 5 and the scene
// header at 4. Each pair is its own occurrence of the field, so order and duplicate keys survive.
void writeMetaData(WireWriter& w, int field, const MetaData& list) {
  for (const auto& pair : list) w.writeMessageField(field, [&](WireWriter& n) { writeStringPair(n, pair); });
}

void writeFloat3(WireWriter& w, const float3& m) {
  // A zero component is left out: (0, 2, 0) becomes field 2 alone, and the other two come from the
  // fresh float3 on reading. Negative zero compares equal to 0.0f and is left out too.
  if (m.x != 0.0f) w.writeFloatField(1, m.x);
  if (m.y != 0.0f) w.writeFloatField(2, m.y);
  if (m.z != 0.0f) w.writeFloatField(3, m.z);
}

void readFloat3(WireReader& r, float3& m) {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.x = r.readFloat(tag);
    else if (field == 2) m.y = r.readFloat(tag);
    else if (field == 3) m.z = r.readFloat(tag);
    else return false;
    return true;
  });
}

// Stores the three words as they stand instead of the plain number, so the check word travels with
// the value into the save.
void writeHackerSafeInt(WireWriter& w, const HackerSafeInt& m) {
  if (m.i1 != 0) w.writeInt32Field(1, m.i1);
  if (m.i2 != 0) w.writeInt32Field(2, m.i2);
  if (m.checksum != 0) w.writeInt32Field(3, m.checksum);
}

// Copies the words without testing that they match; a mismatch shows only later, when get() on the
// loaded object returns false.
void readHackerSafeInt(WireReader& r, HackerSafeInt& m) {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.i1 = r.readInt32(tag);
    else if (field == 2) m.i2 = r.readInt32(tag);
    else if (field == 3) m.checksum = r.readInt32(tag);
    else return false;
    return true;
  });
}

// The value encoder is passed in because the four preference lists differ only in the value's
// type; the key is field 1 and the value field 2 in all of them.
template <class V, class WriteValue>
void writePairList(WireWriter& w, int field, const std::vector<KeyValuePair<V>>& list, WriteValue&& writeValue) {
  for (const auto& pair : list)
    w.writeMessageField(field, [&](WireWriter& n) {
      if (pair.key) n.writeStringField(1, *pair.key);
      writeValue(n, pair.value);
    });
}

// A new pair starts with V{}, so one without field 2 reads as false, 0, 0.0 or a null string,
// depending on the list. `tag` introduces the whole pair and goes to readAppend, while `t` belongs
// to a field inside it; mixing them up would decode with the wrong wire type.
template <class V, class ReadValue>
void readPairInto(WireReader& r, uint32_t tag, std::vector<KeyValuePair<V>>& list, ReadValue&& readValue) {
  readAppend(r, tag, list, [&](KeyValuePair<V>& pair) {
    readFields(r, [&](int field, uint32_t t) {
      if (field == 1) pair.key = r.readString(t);
      else if (field == 2) pair.value = readValue(t);
      else return false;
      return true;
    });
  });
}

}  // namespace

// ---- shared model

void ProtoBufSharedSerializer::write(const Float16& m, WireWriter& w) const {
  if (m.float16 != 0) w.writeUInt32Field(1, m.float16);
}
void ProtoBufSharedSerializer::write(const float2& m, WireWriter& w) const {
  if (m.x != 0.0f) w.writeFloatField(1, m.x);
  if (m.y != 0.0f) w.writeFloatField(2, m.y);
}
void ProtoBufSharedSerializer::write(const float3& m, WireWriter& w) const { writeFloat3(w, m); }
void ProtoBufSharedSerializer::write(const float4& m, WireWriter& w) const {
  if (m.x != 0.0f) w.writeFloatField(1, m.x);
  if (m.y != 0.0f) w.writeFloatField(2, m.y);
  if (m.z != 0.0f) w.writeFloatField(3, m.z);
  if (m.w != 0.0f) w.writeFloatField(4, m.w);
}
void ProtoBufSharedSerializer::write(const HackerSafeInt& m, WireWriter& w) const { writeHackerSafeInt(w, m); }
void ProtoBufSharedSerializer::write(const ProtoBufHeader& m, WireWriter& w) const {
  // A null version is left out, so a reader that fills a fresh header gets its default
  // "unversioned" and not null.
  if (m.version) w.writeStringField(1, *m.version);
  if (m.compressedDataByteCount != 0) w.writeInt32Field(2, m.compressedDataByteCount);
  if (m.compressedDataChecksum != 0) w.writeInt32Field(3, m.compressedDataChecksum);
  writeMetaData(w, 5, m.metaData);
}

void ProtoBufSharedSerializer::read(WireReader& r, Float16& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field != 1) return false;
    // Keeps the low 16 bits of the 32-bit wire value: 65535 fits, 65537 becomes 1.
    m.float16 = static_cast<uint16_t>(r.readUInt32(tag));
    return true;
  });
}
void ProtoBufSharedSerializer::read(WireReader& r, float2& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.x = r.readFloat(tag);
    else if (field == 2) m.y = r.readFloat(tag);
    else return false;
    return true;
  });
}
void ProtoBufSharedSerializer::read(WireReader& r, float3& m) const { readFloat3(r, m); }
void ProtoBufSharedSerializer::read(WireReader& r, float4& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.x = r.readFloat(tag);
    else if (field == 2) m.y = r.readFloat(tag);
    else if (field == 3) m.z = r.readFloat(tag);
    else if (field == 4) m.w = r.readFloat(tag);
    else return false;
    return true;
  });
}
void ProtoBufSharedSerializer::read(WireReader& r, HackerSafeInt& m) const { readHackerSafeInt(r, m); }
void ProtoBufSharedSerializer::read(WireReader& r, ProtoBufHeader& m) const {
  // Field 4 is not known here and is skipped, although the scene header uses that number for its
  // pairs.
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.version = r.readString(tag);
    else if (field == 2) m.compressedDataByteCount = r.readInt32(tag);
    else if (field == 3) m.compressedDataChecksum = r.readInt32(tag);
    else if (field == 5) readAppend(r, tag, m.metaData, [&](auto& pair) { readStringPair(r, pair); });
    else return false;
    return true;
  });
}

// ---- profile and options model

void DataProfileSerializer::write(const SerializedOptions& m, WireWriter& w) const {
  // These literals must equal the defaults in SerializedOptions. A volume of 1.0 is left out and
  // restored by the constructor, while a muted 0.0 is written; changing only one side would alter
  // what existing saves mean.
  if (m.effectVolume != 1.0f) w.writeFloatField(1, m.effectVolume);
  if (m.musicVolume != 1.0f) w.writeFloatField(2, m.musicVolume);
  if (m.voiceVolume != 1.0f) w.writeFloatField(3, m.voiceVolume);
  // Both flags default to true, so only false needs a field.
  if (!m.showNotifications) w.writeBoolField(10, false);
  if (!m.tutorialsEnabled) w.writeBoolField(20, false);
  if (m.digitalCursorSensitivity != 1.0f) w.writeFloatField(30, m.digitalCursorSensitivity);
  if (m.digitalPanSensitivity != 1.0f) w.writeFloatField(31, m.digitalPanSensitivity);
  if (m.digitalZoomSensitivity != 1.0f) w.writeFloatField(32, m.digitalZoomSensitivity);
  // The preset strings are passed on without a test, even when empty.
  w.writeStringField(40, m.postFXPreset);
  w.writeStringField(50, m.aASetting);
  w.writeStringField(60, m.shadowPreset);
  w.writeStringField(70, m.fpsPreset);
}

// Values are written even when false or zero, so a stored entry does not lean on the reader's
// default.
void DataProfileSerializer::write(const SerializedCairn& m, WireWriter& w) const {
  writePairList(w, 1, m.boolprefs, [](WireWriter& n, bool v) { n.writeBoolField(2, v); });
  writePairList(w, 2, m.stringprefs, [](WireWriter& n, const std::optional<std::string>& v) {
    // A null value leaves a pair with only its key, which reads back as null; an empty string is
    // still passed to the writer.
    if (v) n.writeStringField(2, *v);
  });
  writePairList(w, 3, m.intprefs, [](WireWriter& n, int32_t v) { n.writeInt32Field(2, v); });
  writePairList(w, 4, m.floatprefs, [](WireWriter& n, float v) { n.writeFloatField(2, v); });
}

void DataProfileSerializer::write(const SerializedProfile& m, WireWriter& w) const {
  // Only null suppresses the field; an empty vector is still handed to the writer.
  if (m.profileData) w.writeBytesField(1, *m.profileData);
}

void DataProfileSerializer::read(WireReader& r, SerializedOptions& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    switch (field) {
      case 1: m.effectVolume = r.readFloat(tag); break;
      case 2: m.musicVolume = r.readFloat(tag); break;
      case 3: m.voiceVolume = r.readFloat(tag); break;
      case 10: m.showNotifications = r.readBool(tag); break;
      case 20: m.tutorialsEnabled = r.readBool(tag); break;
      case 30: m.digitalCursorSensitivity = r.readFloat(tag); break;
      case 31: m.digitalPanSensitivity = r.readFloat(tag); break;
      case 32: m.digitalZoomSensitivity = r.readFloat(tag); break;
      case 40: m.postFXPreset = r.readString(tag); break;
      case 50: m.aASetting = r.readString(tag); break;
      case 60: m.shadowPreset = r.readString(tag); break;
      case 70: m.fpsPreset = r.readString(tag); break;
      // Leaves the lambda at once so that readFields skips the value; the `break` of a known case
      // leads to the `return true` below.
      default: return false;
    }
    return true;
  });
}

void DataProfileSerializer::read(WireReader& r, SerializedCairn& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    switch (field) {
      // Each case appends to its own list, so entries of different types may interleave in the
      // input while the order within a list is kept.
      case 1: readPairInto(r, tag, m.boolprefs, [&](uint32_t t) { return r.readBool(t); }); break;
      case 2:
        readPairInto(r, tag, m.stringprefs, [&](uint32_t t) { return std::optional<std::string>(r.readString(t)); });
        break;
      case 3: readPairInto(r, tag, m.intprefs, [&](uint32_t t) { return r.readInt32(t); }); break;
      case 4: readPairInto(r, tag, m.floatprefs, [&](uint32_t t) { return r.readFloat(t); }); break;
      default: return false;
    }
    return true;
  });
}

// Because the bytes are appended, a message that already holds profileData keeps it in front of
// what is read; start from a fresh one to replace it.
void DataProfileSerializer::read(WireReader& r, SerializedProfile& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field != 1) return false;
    // Repeated occurrences concatenate.
    if (!m.profileData) m.profileData.emplace();
    r.appendBytes(tag, *m.profileData);
    return true;
  });
}

// ---- levels, sequences and statistics model

void MornProfileSerializer::write(const SerializedLevel& m, WireWriter& w) const {
  if (m.Name) w.writeStringField(1, *m.Name);
  // The optional decides whether the field is written, not the number inside it, so a best value
  // of 0 is still stored.
  if (m.ResourcesBest) w.writeMessageField(2, [&](WireWriter& n) { writeHackerSafeInt(n, *m.ResourcesBest); });
  if (m.UniqueKillsBest) w.writeMessageField(3, [&](WireWriter& n) { writeHackerSafeInt(n, *m.UniqueKillsBest); });
}

// Levels are stored as separate occurrences of field 3 in vector order. No index is stored, so a
// level's position after loading comes from the order of the records.
void MornProfileSerializer::write(const SerializedLevels& m, WireWriter& w) const {
  if (m.HighestSucceededLevel != 0) w.writeInt32Field(1, m.HighestSucceededLevel);
  if (m.HighestUnlockedLevelPackage != 0) w.writeInt32Field(2, m.HighestUnlockedLevelPackage);
  for (const auto& level : m.Levels) w.writeMessageField(3, [&](WireWriter& n) { write(level, n); });
}

void MornProfileSerializer::write(const SerializedSequences& m, WireWriter& w) const {
  // Repeated names are not filtered here or on reading, so the list comes back with the same
  // entries in the same order.
  for (const auto& name : m.FinishedSequences) w.writeStringField(1, name);
}

// With all counters at 0 nothing is written; the reader's loop then ends at once and a fresh
// object keeps its zeros.
void MornProfileSerializer::write(const SerializedStatistics& m, WireWriter& w) const {
  if (m.TotalEnemyKills != 0) w.writeInt32Field(1, m.TotalEnemyKills);
  if (m.EnemyKills_Zombie != 0) w.writeInt32Field(2, m.EnemyKills_Zombie);
  if (m.EnemyKills_Human != 0) w.writeInt32Field(3, m.EnemyKills_Human);
  if (m.ProtagonistDeaths != 0) w.writeInt32Field(4, m.ProtagonistDeaths);
}

void MornProfileSerializer::write(const HackerSafeInt& m, WireWriter& w) const { writeHackerSafeInt(w, m); }

void MornProfileSerializer::read(WireReader& r, SerializedLevel& m) const {
  // A fresh SerializedLevel already holds -1 for ResourcesBest and 0 for UniqueKillsBest, so a
  // record without fields 2 and 3 gives those values and not empty optionals.
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.Name = r.readString(tag);
    else if (field == 2) readNested(r, tag, m.ResourcesBest, [&](HackerSafeInt& h) { readHackerSafeInt(r, h); });
    else if (field == 3) readNested(r, tag, m.UniqueKillsBest, [&](HackerSafeInt& h) { readHackerSafeInt(r, h); });
    else return false;
    return true;
  });
}

void MornProfileSerializer::read(WireReader& r, SerializedLevels& m) const {
  // The two numbers are overwritten but levels are appended: reading three levels into an object
  // that holds two leaves five.
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.HighestSucceededLevel = r.readInt32(tag);
    else if (field == 2) m.HighestUnlockedLevelPackage = r.readInt32(tag);
    else if (field == 3) readAppend(r, tag, m.Levels, [&](SerializedLevel& level) { read(r, level); });
    else return false;
    return true;
  });
}

void MornProfileSerializer::read(WireReader& r, SerializedSequences& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field != 1) return false;
    m.FinishedSequences.push_back(r.readString(tag));
    return true;
  });
}

void MornProfileSerializer::read(WireReader& r, SerializedStatistics& m) const {
  // Counters are assigned, not summed, so if field 1 occurs with 3 and then with 5, the result is
  // 5.
  readFields(r, [&](int field, uint32_t tag) {
    switch (field) {
      case 1: m.TotalEnemyKills = r.readInt32(tag); break;
      case 2: m.EnemyKills_Zombie = r.readInt32(tag); break;
      case 3: m.EnemyKills_Human = r.readInt32(tag); break;
      case 4: m.ProtagonistDeaths = r.readInt32(tag); break;
      default: return false;
    }
    return true;
  });
}

void MornProfileSerializer::read(WireReader& r, HackerSafeInt& m) const { readHackerSafeInt(r, m); }

// ---- scene-file model

namespace {

// Carries fieldData as opaque bytes; this model does not look inside, so a malformed value in
// there raises no error at this level.
void writeField(WireWriter& w, const SceneDataPrefabComponentField& m) {
  if (m.internalFieldID != 0) w.writeInt32Field(1, m.internalFieldID);
  if (m.fieldData) w.writeBytesField(2, *m.fieldData);
  if (m.isEditorField) w.writeBoolField(3, true);
}

void writeComponent(WireWriter& w, const SceneDataPrefabComponent& m) {
  if (m.internalComponentPath) w.writeStringField(1, *m.internalComponentPath);
  for (const auto& f : m.serializedComponentFields) w.writeMessageField(10, [&](WireWriter& n) { writeField(n, f); });
}

void readField(WireReader& r, SceneDataPrefabComponentField& m) {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.internalFieldID = r.readInt32(tag);
    else if (field == 2) {
      // Created before the bytes arrive, so a zero-length field gives an empty vector and not
      // null; further occurrences are added at the end.
      if (!m.fieldData) m.fieldData.emplace();
      r.appendBytes(tag, *m.fieldData);
    } else if (field == 3) m.isEditorField = r.readBool(tag);
    else return false;
    return true;
  });
}

// Fields are appended in stored order and not matched by internalFieldID, so two with the same ID
// both remain.
void readComponent(WireReader& r, SceneDataPrefabComponent& m) {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) m.internalComponentPath = r.readString(tag);
    else if (field == 10) readAppend(r, tag, m.serializedComponentFields, [&](auto& f) { readField(r, f); });
    else return false;
    return true;
  });
}

}  // namespace

void VtSerializerSerializer::write(const SceneData& m, WireWriter& w) const {
  for (const auto& prefab : m.sceneObjects) w.writeMessageField(1, [&](WireWriter& n) { write(prefab, n); });
}

void VtSerializerSerializer::write(const SceneDataHeader& m, WireWriter& w) const {
  auto version = static_cast<int32_t>(m.version);
  // Tested before anything is written, so a refused header leaves no partial fields in `w`.
  // Version 0 passes and is left out below; a fresh header then reads it back as Initial.
  if (version != 0 && version != static_cast<int32_t>(SceneDataHeader::Version::Initial))
    throw WireError("SceneDataHeader version " + std::to_string(version) + " is not defined");
  if (version != 0) w.writeInt32Field(1, version);
  if (m.dataByteCount != 0) w.writeInt32Field(2, m.dataByteCount);
  if (m.dataCheckSum != 0) w.writeInt32Field(3, m.dataCheckSum);
  writeMetaData(w, 4, m.metaData);
}

// Recurses through childPrefabs, so a whole subtree lies inside its parent's message: a root with
// a child and a grandchild gives field 11 within field 11.
void VtSerializerSerializer::write(const SceneDataPrefab& m, WireWriter& w) const {
  if (m.prefabName) w.writeStringField(1, *m.prefabName);
  if (m.displayName) w.writeStringField(2, *m.displayName);
  // The optional decides here, so a position of (0, 0, 0) becomes a field 3 with no fields inside,
  // which readNested turns back into zeros, while an unset one stays null.
  if (m.position) w.writeMessageField(3, [&](WireWriter& n) { writeFloat3(n, *m.position); });
  if (m.rotation) w.writeMessageField(4, [&](WireWriter& n) { writeFloat3(n, *m.rotation); });
  if (m.scale) w.writeMessageField(5, [&](WireWriter& n) { writeFloat3(n, *m.scale); });
  for (const auto& c : m.prefabComponentsWithSerializedFields)
    w.writeMessageField(10, [&](WireWriter& n) { writeComponent(n, c); });
  for (const auto& child : m.childPrefabs) w.writeMessageField(11, [&](WireWriter& n) { write(child, n); });
}

void VtSerializerSerializer::read(WireReader& r, SceneData& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field != 1) return false;
    readAppend(r, tag, m.sceneObjects, [&](SceneDataPrefab& p) { read(r, p); });
    return true;
  });
}

void VtSerializerSerializer::read(WireReader& r, SceneDataHeader& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    if (field == 1) {
      int32_t version = r.readInt32(tag);
      // Stricter than the write side: a stored 0 is refused, and only 1 passes. A header without
      // field 1 never gets here and keeps the version it was constructed with.
      if (version != static_cast<int32_t>(SceneDataHeader::Version::Initial))
        throw WireError("SceneDataHeader version " + std::to_string(version) + " is not defined");
      m.version = SceneDataHeader::Version::Initial;
    } else if (field == 2) m.dataByteCount = r.readInt32(tag);
    else if (field == 3) m.dataCheckSum = r.readInt32(tag);
    else if (field == 4) readAppend(r, tag, m.metaData, [&](auto& pair) { readStringPair(r, pair); });
    else return false;
    return true;
  });
}

void VtSerializerSerializer::read(WireReader& r, SceneDataPrefab& m) const {
  readFields(r, [&](int field, uint32_t tag) {
    switch (field) {
      case 1: m.prefabName = r.readString(tag); break;
      case 2: m.displayName = r.readString(tag); break;
      // The slot is engaged as soon as the field occurs, even with an empty body, so missing
      // components read as 0, for scale as well.
      case 3: readNested(r, tag, m.position, [&](float3& v) { readFloat3(r, v); }); break;
      case 4: readNested(r, tag, m.rotation, [&](float3& v) { readFloat3(r, v); }); break;
      case 5: readNested(r, tag, m.scale, [&](float3& v) { readFloat3(r, v); }); break;
      case 10: readAppend(r, tag, m.prefabComponentsWithSerializedFields, [&](auto& c) { readComponent(r, c); }); break;
      // Re-enters this overload on the same reader; the body's loop has to finish at the end of
      // the child, after which the parent's remaining fields continue.
      case 11: readAppend(r, tag, m.childPrefabs, [&](SceneDataPrefab& child) { read(r, child); }); break;
      default: return false;
    }
    return true;
  });
}

}  // namespace Vt::Serializer
