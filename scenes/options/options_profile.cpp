/*
 * Turns the player's options into section bytes and back. Reading checks the result, brings the
 * numbers into range and only then replaces the record. lastGoodBytes_ follows each successful
 * read or write and is what a failed write returns; it is emptied whenever the defaults take over.
 */
#include "scenes/options/options_profile.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"

namespace Vt::GameSDK::Options {

using Serializer::DeSerializationStatus;
using Serializer::ProtoBufModelsSerializer;

void OptionsProfile::createInitialProfile() {
  engine::Log::info("[OptionsProfile] No OptionsProfile exists. Creating initial profile!", this);
  options_ = SerializedOptions{};
  // Bytes of an earlier profile must not come back through a failed write.
  lastGoodBytes_ = std::nullopt;
  setChanged();
}

Serializer::HostBytes OptionsProfile::serialize() {
  std::vector<std::uint8_t> out;
  // Starts as a failure, so a throw that skips the assignment still ends in the error branch.
  DeSerializationStatus status = DeSerializationStatus::Exception;
  try {
    status = ProtoBufModelsSerializer::serialize(Serializer::DataProfileSerializer(), &options_, nullptr, false, out);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[OptionsProfile] ") + e.what(), this);
  }
  if (status != DeSerializationStatus::Success) {
    engine::Log::error(std::string("[OptionsProfile] Error serializing SerializedOptions!\n") + Serializer::toString(status),
                       this);
    // Empty when nothing was read or written successfully since the last reset to defaults.
    return lastGoodBytes_;
  }
  lastGoodBytes_ = out;
  return out;
}

namespace {

// True when it had to change the value.
bool bring(float& v, float lo, float hi, float fallback) {
  // Must come before the clamp, which would hand NaN back unchanged because comparisons with it
  // are false.
  if (std::isnan(v)) {
    v = fallback;
    return true;
  }
  // With the range 0.1 to 5, a 7 becomes 5 and reports true, while 0.5 stays and reports false.
  const float c = std::clamp(v, lo, hi);
  if (c == v) return false;
  v = c;
  return true;
}

}  // namespace

bool OptionsProfile::deserialize(const Serializer::HostBytes& data) {
  std::optional<SerializedOptions> read;
  std::optional<Serializer::MetaData> meta;
  // This status is the one logged when there are no bytes at all.
  DeSerializationStatus status = DeSerializationStatus::StreamNotAvailable;
  if (data) {
    try {
      status = ProtoBufModelsSerializer::deserialize(Serializer::DataProfileSerializer(), *data, read, meta);
    } catch (const std::exception&) {
      status = DeSerializationStatus::Exception;
    }
  }
  // A success status without a record counts as a failure too.
  const bool ok = status == DeSerializationStatus::Success && read;
  if (!ok) {
    engine::Log::error(std::string("[OptionsProfile] Error deserializing SerializedOptions! (Creating default)\n") +
                           Serializer::toString(status),
                       this);
    options_ = SerializedOptions{};
    lastGoodBytes_ = std::nullopt;
    setChanged();
    return false;
  }
  SerializedOptions o = *read;
  bool fixed = false;
  // The call stands left of the "or": the other way round, the first corrected value would stop
  // the remaining ones from being checked.
  for (float* v : {&o.effectVolume, &o.musicVolume, &o.voiceVolume}) fixed = bring(*v, 0.0f, 1.0f, 1.0f) || fixed;
  for (float* v : {&o.digitalCursorSensitivity, &o.digitalPanSensitivity, &o.digitalZoomSensitivity})
    fixed = bring(*v, kMinSensitivity, kMaxSensitivity, 1.0f) || fixed;
  if (fixed) engine::Log::warning("[OptionsProfile] Stored option values out of range were brought into range", this);
  options_ = std::move(o);
  // Keeps the bytes as read, before any correction; if they are written back, the next read
  // corrects them again.
  lastGoodBytes_ = data;
  setChanged();
  return true;
}

}  // namespace Vt::GameSDK::Options
