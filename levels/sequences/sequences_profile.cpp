/*
 * Moves the list of finished sequences between memory and the profile's bytes, with the last good
 * bytes kept as a fallback. deserialize replaces list and fallback together, and a successful
 * serialize refreshes the fallback. isFinished and addFinished touch only the list in memory.
 */
#include "levels/sequences/sequences_profile.h"

#include <algorithm>

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"

namespace Vt::GameSDK::Levels {

using Serializer::DeSerializationStatus;
using Serializer::ProtoBufModelsSerializer;

Serializer::HostBytes SequencesProfile::serialize() {
  std::vector<std::uint8_t> out;
  DeSerializationStatus status = ProtoBufModelsSerializer::serialize(Serializer::MornProfileSerializer(),
                                                                     &serializedSequences, nullptr, false, out);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(
        std::string("[SequencesProfile] Error serializing SerializedSequences!\n") + Serializer::toString(status), this);
    // Returning the earlier bytes keeps a failed write from emptying the stored section. Names
    // added since then are missing from them, and the result is empty if nothing was read or
    // written before.
    return lastGoodBytes_;
  }
  lastGoodBytes_ = out;
  return out;
}

bool SequencesProfile::deserialize(const Serializer::HostBytes& data) {
  std::optional<SerializedSequences> read;
  std::optional<Serializer::MetaData> meta;
  // This status stands when there is no data, so an absent section is logged like an unreadable
  // one and leaves an empty list.
  DeSerializationStatus status = DeSerializationStatus::StreamNotAvailable;
  if (data) status = ProtoBufModelsSerializer::deserialize(Serializer::MornProfileSerializer(), *data, read, meta);
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[SequencesProfile] Error deserializing SerializedSequences! (Creating default)\n") +
                           Serializer::toString(status),
                       this);
  }
  // A success status that delivers no model also counts as a failure: the list is reset and false
  // is returned.
  const bool ok = status == DeSerializationStatus::Success && read;
  serializedSequences = ok ? *read : SerializedSequences{};
  // The bytes just read are the last good ones; an unreadable section leaves none.
  lastGoodBytes_ = ok ? data : std::nullopt;
  return ok;
}

bool SequencesProfile::isFinished(const std::string& name) const {
  const auto& list = serializedSequences.FinishedSequences;
  return std::find(list.begin(), list.end(), name) != list.end();
}

void SequencesProfile::addFinished(const std::string& name) {
  if (!isFinished(name)) serializedSequences.FinishedSequences.push_back(name);
}

}  // namespace Vt::GameSDK::Levels
