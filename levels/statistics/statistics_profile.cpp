/*
 * Converts the counters to and from the bytes of their profile section and announces changes to
 * them. serialize and deserialize share lastGoodBytes_: a successful read or write renews it, and
 * a failed write hands it back in place of new bytes. The setters store first and raise their
 * event afterwards, so a listener already reads the new value.
 */
#include "levels/statistics/statistics_profile.h"

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"

namespace Vt::GameSDK::Levels {

using Serializer::DeSerializationStatus;
using Serializer::ProtoBufModelsSerializer;

Serializer::HostBytes StatisticsProfile::serialize() {
  std::vector<std::uint8_t> out;
  DeSerializationStatus status = ProtoBufModelsSerializer::serialize(Serializer::MornProfileSerializer(),
                                                                     &serializedStatistics, nullptr, false, out);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(
        std::string("[StatisticsProfile] Error serializing SerializedStatistics!\n") + Serializer::toString(status), this);
    // Holds nothing if no read or write has succeeded yet, or none since a failed read.
    return lastGoodBytes_;
  }
  lastGoodBytes_ = out;
  return out;
}

bool StatisticsProfile::deserialize(const Serializer::HostBytes& data) {
  std::optional<SerializedStatistics> read;
  std::optional<Serializer::MetaData> meta;
  // Remains the status when data is absent, so a missing section is logged and replaced by
  // defaults like an unreadable one.
  DeSerializationStatus status = DeSerializationStatus::StreamNotAvailable;
  if (data) status = ProtoBufModelsSerializer::deserialize(Serializer::MornProfileSerializer(), *data, read, meta);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[StatisticsProfile] Error deserializing SerializedStatistics! (Creating default)\n") +
                           Serializer::toString(status),
                       this);
  }
  // Success alone is not enough: without a record in read, the defaults apply as well.
  const bool ok = status == DeSerializationStatus::Success && read;
  serializedStatistics = ok ? *read : SerializedStatistics{};
  // The bytes just read are the last good ones; an unreadable section leaves none.
  lastGoodBytes_ = ok ? data : std::nullopt;
  return ok;
}

void StatisticsProfile::setEnemyKillsZombie(std::int32_t value) {
  serializedStatistics.EnemyKills_Zombie = value;
  KillsChanged();
}

void StatisticsProfile::setEnemyKillsHuman(std::int32_t value) {
  serializedStatistics.EnemyKills_Human = value;
  KillsChanged();
}

void StatisticsProfile::setProtagonistDeaths(std::int32_t value) {
  serializedStatistics.ProtagonistDeaths = value;
  ProtagonistDeathsChanged();
}

}  // namespace Vt::GameSDK::Levels
