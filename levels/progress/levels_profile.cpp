/*
 * Moves the level record to and from the section's bytes and gives access to single levels by
 * name. Getters and setters work on the record in memory; changes reach the bytes only when
 * serialize runs. Both conversions maintain lastGoodBytes_, the fallback for a failed write. The
 * per-level accessors find their entry through getSerializedLevel and leave absent or failing
 * values to the two helpers.
 */
#include "levels/progress/levels_profile.h"

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"

namespace Vt::GameSDK::Levels {

using Serializer::DeSerializationStatus;
using Serializer::ProtoBufModelsSerializer;

Serializer::HostBytes LevelsProfile::serialize() {
  std::vector<std::uint8_t> out;
  DeSerializationStatus status =
      ProtoBufModelsSerializer::serialize(Serializer::MornProfileSerializer(), &serializedLevels, nullptr, false, out);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[LevelsProfile] Error serializing SerializedLevels!\n") + Serializer::toString(status),
                       this);
    // These bytes lack changes made since the last good read or write, and are empty when there
    // was none.
    return lastGoodBytes_;
  }
  lastGoodBytes_ = out;
  return out;
}

bool LevelsProfile::deserialize(const Serializer::HostBytes& data) {
  std::optional<SerializedLevels> read;
  std::optional<Serializer::MetaData> meta;
  // This status stands when data is absent, so a missing section takes the same path to defaults
  // as an unreadable one.
  DeSerializationStatus status = DeSerializationStatus::StreamNotAvailable;
  if (data) status = ProtoBufModelsSerializer::deserialize(Serializer::MornProfileSerializer(), *data, read, meta);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[LevelsProfile] Error deserializing SerializedLevels! (Creating default)\n") +
                           Serializer::toString(status),
                       this);
  }
  // Success alone is not enough: without a decoded record the defaults are used as well.
  const bool ok = status == DeSerializationStatus::Success && read;
  serializedLevels = ok ? std::move(*read) : SerializedLevels{};
  // The bytes just read are the last good ones; an unreadable section leaves none.
  lastGoodBytes_ = ok ? data : std::nullopt;
  return ok;
}

void LevelsProfile::setHighestSucceededLevel(std::int32_t value) {
  serializedLevels.HighestSucceededLevel = value;
  // Raised after the store, so a handler that reads the level gets the new value.
  HighestSucceededLevelChanged();
}

// A linear search. The pointer refers to the stored entry, not a copy, so writes through it change
// what serialize saves.
SerializedLevel* LevelsProfile::getSerializedLevel(const std::string& levelName, bool createIfNotExists) {
  for (SerializedLevel& l : serializedLevels.Levels)
    if (l.Name && *l.Name == levelName) return &l;
  if (!createIfNotExists) return nullptr;
  SerializedLevel& created = serializedLevels.Levels.emplace_back();
  created.Name = levelName;
  return &created;
}

namespace {
std::int32_t readChecked(const std::optional<HackerSafeInt>& stored, std::int32_t absent) {
  std::int32_t value = absent;
  // On a failed check the default is returned explicitly, so nothing get may have left in value is
  // used.
  if (!stored || !stored->get(value)) return absent;
  return value;
}
void store(std::optional<HackerSafeInt>& stored, std::int32_t value) {
  if (!stored) stored.emplace();
  stored->set(value);
}
}  // namespace

// With createIfNotExists true, even this read adds an entry for an unknown level.
std::int32_t LevelsProfile::getLevelBestResourcesValue(const std::string& sceneFileName, bool createIfNotExists) {
  const SerializedLevel* l = getSerializedLevel(sceneFileName, createIfNotExists);
  return l ? readChecked(l->ResourcesBest, -1) : -1;
}

void LevelsProfile::setLevelBestResourcesValue(const std::string& sceneFileName, std::int32_t value,
                                               bool createIfNotExists) {
  // Overwrites without comparing: 120 stored over 90 leaves 120, so the caller decides what counts
  // as best. Without an entry or leave to create one, the value is dropped.
  if (SerializedLevel* l = getSerializedLevel(sceneFileName, createIfNotExists)) store(l->ResourcesBest, value);
}

std::int32_t LevelsProfile::getLevelUniqueKills(const std::string& sceneFileName, bool createIfNotExists) {
  const SerializedLevel* l = getSerializedLevel(sceneFileName, createIfNotExists);
  return l ? readChecked(l->UniqueKillsBest, 0) : 0;
}

void LevelsProfile::setLevelUniqueKills(const std::string& sceneFileName, std::int32_t value, bool createIfNotExists) {
  if (SerializedLevel* l = getSerializedLevel(sceneFileName, createIfNotExists)) store(l->UniqueKillsBest, value);
}

}  // namespace Vt::GameSDK::Levels
