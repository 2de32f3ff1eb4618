/*
 * Turns a bridge record into protobuf wire fields and back, and resolves the joint ids its links
 * refer to. Saving and loading go through the container serializer, which is given the building
 * system serializer to write or read the message itself. Each write function has a matching read
 * function, and their field numbers must stay equal or stored bridges become unreadable. Zero and
 * false values are not written, so a reader leaves such members as the struct starts them.
 */
#include "scenes/constructions/serialized_vidade.h"

#include "engine/base/exceptions.h"

namespace Vt::VavaveReriRIZ {

using Serializer::WireReader;
using Serializer::WireType;
using Serializer::WireWriter;

// Both lists are set even when the spans are empty, so a record built here is valid. An empty link
// list writes no field, though, so the same record read back has no list and isValid() gives
// false.
SerializedVidade::SerializedVidade(std::span<const SerializedVidadeJoint> jointData,
                                   std::span<const SerializedVidadeLink> linkData)
    : VidadeLinks(std::vector<SerializedVidadeLink>(linkData.begin(), linkData.end())),
      VidadeJoints(std::vector<SerializedVidadeJoint>(jointData.begin(), jointData.end())),
      vidadeJointPositionCache(std::map<int32_t, engine::Vec2>{}) {}

// Looks in the cache first, then scans the joints and takes the first with the id. A free joint 7
// at (2, 3) gives {7, (2, 3)} and is cached; a grounded joint 4 at (0, 1) gives {0, (0, 1)} and is
// scanned for again next time. The cache is not refreshed, so the joint list must not change after
// the first lookup.
SerializedVidade::JointPosition SerializedVidade::getJointPosition(int32_t savedId) {
  if (!vidadeJointPositionCache) vidadeJointPositionCache.emplace();
  if (auto it = vidadeJointPositionCache->find(savedId); it != vidadeJointPositionCache->end())
    return {savedId, it->second};
  const SerializedVidadeJoint* found = nullptr;
  if (VidadeJoints)
    for (const SerializedVidadeJoint& j : *VidadeJoints)
      if (j.ElementId == savedId) {
        found = &j;
        break;
      }
  if (!found) throw engine::FormatError("[SerializedVidade] Unsupported savegame (too old?)");
  if (found->Grounded) return {0, found->Position_PS};
  if (savedId >= 1) vidadeJointPositionCache->emplace(savedId, found->Position_PS);
  return {savedId, found->Position_PS};
}

namespace {

// Fields 3 and 4 are left out of the numbering; the reader skips them like other unknown fields.
void writeLink(WireWriter& w, const SerializedVidadeLink& l) {
  if (l.ConfigId != 0) w.writeInt32Field(1, l.ConfigId);
  if (l.ElementId != 0) w.writeInt32Field(2, l.ElementId);
  if (l.FromJointId != 0) w.writeInt32Field(5, l.FromJointId);
  if (l.ToJointId != 0) w.writeInt32Field(6, l.ToJointId);
}

// The position message is written even at the origin, where it is empty. A free joint with id 3 at
// (1.5, 0) gives a position holding only x, then the id, and no anchor flag.
void writeJoint(WireWriter& w, const SerializedVidadeJoint& j) {
  w.writeMessageField(1, [&](WireWriter& p) {
    if (j.Position_PS.x != 0.0f) p.writeFloatField(1, j.Position_PS.x);
    if (j.Position_PS.y != 0.0f) p.writeFloatField(2, j.Position_PS.y);
  });
  if (j.ElementId != 0) w.writeInt32Field(2, j.ElementId);
  if (j.Grounded) w.writeBoolField(3, true);
}

// Runs inside readMessage, so atEnd means the end of this one link. Fields may come in any order,
// and a repeated one overwrites the earlier value.
SerializedVidadeLink readLink(WireReader& r) {
  SerializedVidadeLink l;
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    switch (WireReader::fieldOf(tag)) {
      case 1: l.ConfigId = r.readInt32(tag); break;
      case 2: l.ElementId = r.readInt32(tag); break;
      case 5: l.FromJointId = r.readInt32(tag); break;
      case 6: l.ToJointId = r.readInt32(tag); break;
      default: r.skip(tag);
    }
  }
  return l;
}

SerializedVidadeJoint readJoint(WireReader& r) {
  SerializedVidadeJoint j;
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    switch (WireReader::fieldOf(tag)) {
      case 1:
        r.readMessage(tag, [&] {
          while (!r.atEnd()) {
            const uint32_t t = r.readTag();
            // Every field must be consumed, even an unknown one, or the next tag would be read
            // from the middle of a value.
            if (WireReader::fieldOf(t) == 1) j.Position_PS.x = r.readFloat(t);
            else if (WireReader::fieldOf(t) == 2) j.Position_PS.y = r.readFloat(t);
            else r.skip(t);
          }
        });
        break;
      case 2: j.ElementId = r.readInt32(tag); break;
      case 3: j.Grounded = r.readBool(tag); break;
      default: r.skip(tag);
    }
  }
  return j;
}

}  // namespace

void VidadeBuildingSystemSerializer::write(const SerializedVidade& m, WireWriter& w) const {
  if (m.VidadeLinks)
    for (const SerializedVidadeLink& l : *m.VidadeLinks) w.writeMessageField(1, [&](WireWriter& n) { writeLink(n, l); });
  if (m.VidadeJoints)
    for (const SerializedVidadeJoint& j : *m.VidadeJoints) w.writeMessageField(2, [&](WireWriter& n) { writeJoint(n, j); });
}

// Appends to the record it is given, so a fresh one is needed for an exact copy of the bytes. A
// list is created at its first element, which keeps "no such field" distinct from a list.
void VidadeBuildingSystemSerializer::read(WireReader& r, SerializedVidade& m) const {
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    switch (WireReader::fieldOf(tag)) {
      case 1:
        if (!m.VidadeLinks) m.VidadeLinks.emplace();
        r.readMessage(tag, [&] { m.VidadeLinks->push_back(readLink(r)); });
        break;
      case 2:
        if (!m.VidadeJoints) m.VidadeJoints.emplace();
        r.readMessage(tag, [&] { m.VidadeJoints->push_back(readJoint(r)); });
        break;
      default: r.skip(tag);
    }
  }
}

void VidadeBuildingSystemSerializer::write(const SerializedVidadeHeader& m, WireWriter& w) const {
  // Version{} is 0, which neither enumerator has, so 1 and 2 are both written, including the
  // struct's own default.
  if (m.version != SerializedVidadeHeader::Version{}) w.writeInt32Field(21, static_cast<int32_t>(m.version));
}

// Without field 21 the header keeps SeparatedJoints.
void VidadeBuildingSystemSerializer::read(WireReader& r, SerializedVidadeHeader& m) const {
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    if (WireReader::fieldOf(tag) != 21) {
      r.skip(tag);
      continue;
    }
    const int32_t v = r.readInt32(tag);
    // Checked before the cast so the enum never holds a value without a name; a 3, for instance,
    // ends the read with a WireError.
    if (v != 1 && v != 2) throw Serializer::WireError("invalid enumeration value " + std::to_string(v) + " for Version");
    m.version = static_cast<SerializedVidadeHeader::Version>(v);
  }
}

// Built once, on the first call, and shared by reference. The function decodes a legacy header and
// gives its version as text; two names are enough because the read rejects other versions.
const Serializer::FallbackHeaderType& serializedVidadeHeaderFallback() {
  static const Serializer::FallbackHeaderType fallback{
      "SerializedVidadeHeader", [](std::span<const uint8_t> message) {
        SerializedVidadeHeader header;
        WireReader reader(message);
        VidadeBuildingSystemSerializer().read(reader, header);
        return Serializer::LegacyHeaderInfo{
            header.version == SerializedVidadeHeader::Version::Initial ? "Initial" : "SeparatedJoints", std::nullopt,
            std::nullopt};
      }};
  return fallback;
}

Serializer::DeSerializationStatus saveSerializedVidade(const SerializedVidade& record, std::vector<uint8_t>& out) {
  return Serializer::ProtoBufModelsSerializer::serialize(VidadeBuildingSystemSerializer{}, &record, nullptr, false, out);
}

Serializer::DeSerializationStatus loadSerializedVidade(std::span<const uint8_t> bytes, std::optional<SerializedVidade>& out) {
  // Metadata is taken because deserialize hands it out, and is dropped on return.
  std::optional<Serializer::MetaData> meta;
  return Serializer::ProtoBufModelsSerializer::deserialize<VidadeBuildingSystemSerializer, SerializedVidade>(
      VidadeBuildingSystemSerializer{}, bytes, out, meta, {}, &serializedVidadeHeaderFallback());
}

}  // namespace Vt::VavaveReriRIZ
