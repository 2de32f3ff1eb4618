/*
 * Turns the per-level construction record into tagged wire fields and back, and holds it as a
 * profile section. The nesting is levels, then constructions, then name, bytes and time stamp,
 * with one write and one read function per depth. The field numbers must agree between the two
 * sides and with profiles already stored. The section also keeps the bytes of its last successful
 * read or write, to return when a later write fails.
 */
#include "scenes/constructions/level_constructions_profile.h"

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"

namespace Vt::GameSDK::SceneConstruction {

using Serializer::DeSerializationStatus;
using Serializer::ProtoBufModelsSerializer;
using Serializer::WireReader;
using Serializer::WireWriter;

namespace {

// Unset values are left out: a construction with a name, no data and a time stamp of -1 produces
// field 1 alone. The reader's defaults supply the rest, so -1 comes back as -1.
void writeConstruction(WireWriter& w, const SerializedLevelConstruction& c) {
  if (c.ConstructionName) w.writeStringField(1, *c.ConstructionName);
  if (c.ConstructionData) w.writeBytesField(2, *c.ConstructionData);
  if (c.TimeStamp != -1) w.writeInt64Field(3, c.TimeStamp);
}

void writeLevel(WireWriter& w, const SerializedLevelConstructions& l) {
  if (l.LevelName) w.writeStringField(1, *l.LevelName);
  if (l.LevelConstructions)
    for (const SerializedLevelConstruction& c : *l.LevelConstructions)
      w.writeMessageField(2, [&](WireWriter& n) { writeConstruction(n, c); });
}

SerializedLevelConstruction readConstruction(WireReader& r) {
  SerializedLevelConstruction c;
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    switch (WireReader::fieldOf(tag)) {
      case 1: c.ConstructionName = r.readString(tag); break;
      case 2:
        // Creating the vector even for zero bytes keeps "present but empty" distinct from "no
        // data". If the field occurs again, its bytes are appended to those already read.
        if (!c.ConstructionData) c.ConstructionData.emplace();
        r.appendBytes(tag, *c.ConstructionData);
        break;
      case 3: c.TimeStamp = r.readInt64(tag); break;
      // Unknown fields are stepped over, so extra fields in the data do not stop the read.
      default: r.skip(tag); break;
    }
  }
  return c;
}

SerializedLevelConstructions readLevel(WireReader& r) {
  SerializedLevelConstructions l;
  l.LevelConstructions.reset();
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    switch (WireReader::fieldOf(tag)) {
      case 1: l.LevelName = r.readString(tag); break;
      case 2:
        if (!l.LevelConstructions) l.LevelConstructions.emplace();
        // readConstruction() loops until atEnd(), so it relies on readMessage() confining the
        // reader to the nested message.
        r.readMessage(tag, [&] { l.LevelConstructions->push_back(readConstruction(r)); });
        break;
      default: r.skip(tag); break;
    }
  }
  // A level stored without constructions gets an empty list rather than an unset one.
  if (!l.LevelConstructions) l.LevelConstructions.emplace();
  return l;
}

}  // namespace

void LevelConstructionsSerializer::write(const SerializedLevelsConstructions& m, WireWriter& w) const {
  if (m.LevelConstructions)
    for (const SerializedLevelConstructions& l : *m.LevelConstructions)
      w.writeMessageField(1, [&](WireWriter& n) { writeLevel(n, l); });
}

// Levels are appended to whatever the target already holds, so pass a fresh record to get just the
// stored ones.
void LevelConstructionsSerializer::read(WireReader& r, SerializedLevelsConstructions& m) const {
  if (!m.LevelConstructions) m.LevelConstructions.emplace();
  while (!r.atEnd()) {
    const uint32_t tag = r.readTag();
    if (WireReader::fieldOf(tag) == 1) r.readMessage(tag, [&] { m.LevelConstructions->push_back(readLevel(r)); });
    else r.skip(tag);
  }
}

// Creates the list when it is unset, so callers can add levels directly; record() gives read
// access without that change.
std::vector<SerializedLevelConstructions>& LevelConstructionsProfile::levelConstructions() {
  if (!serializedLevelConstructions.LevelConstructions) serializedLevelConstructions.LevelConstructions.emplace();
  return *serializedLevelConstructions.LevelConstructions;
}

Serializer::HostBytes LevelConstructionsProfile::serialize() {
  std::vector<uint8_t> out;
  DeSerializationStatus status =
      ProtoBufModelsSerializer::serialize(LevelConstructionsSerializer(), &serializedLevelConstructions, nullptr, false, out);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[SceneConstructionsProfile] Error serializing SerializedLevelsConstructions!\n") +
                           Serializer::toString(status),
                       this);
    // These bytes are unset if no read or write has succeeded yet.
    return lastGoodBytes_;
  }
  lastGoodBytes_ = out;
  return out;
}

bool LevelConstructionsProfile::deserialize(const Serializer::HostBytes& data) {
  std::optional<SerializedLevelsConstructions> read;
  std::optional<Serializer::MetaData> meta;
  // Stays in place when there are no bytes at all, so a missing section takes the same path as an
  // unreadable one: error logged, empty record, false returned.
  DeSerializationStatus status = DeSerializationStatus::StreamNotAvailable;
  if (data) status = ProtoBufModelsSerializer::deserialize(LevelConstructionsSerializer(), *data, read, meta);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(
        std::string("[SceneConstructionsProfile] Error deserializing SerializedLevelsConstructions! (Creating default)\n") +
            Serializer::toString(status),
        this);
  }
  // Both are required, since the next line dereferences the optional.
  const bool ok = status == DeSerializationStatus::Success && read;
  serializedLevelConstructions = ok ? std::move(*read) : SerializedLevelsConstructions{};
  // After a failed read the old bytes are forgotten too; otherwise a later failed write could
  // return data that no longer belongs to the record.
  lastGoodBytes_ = ok ? data : std::nullopt;
  return ok;
}

}  // namespace Vt::GameSDK::SceneConstruction
