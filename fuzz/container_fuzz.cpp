// Any bytes given to the container reader end in a status, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "engine/base/log.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/profile/profile_sections.h"

using namespace Vt::Serializer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::setEchoToStderr(false), true);
  (void)quiet;
  std::span<const uint8_t> bytes(data, size);
  std::optional<MetaData> meta;
  std::optional<SerializedProfile> profile;
  ProtoBufModelsSerializer::deserialize(DataProfileSerializer(), bytes, profile, meta);
  std::optional<SceneData> scene;
  ProtoBufModelsSerializer::deserialize(VtSerializerSerializer(), bytes, scene, meta, {}, &sceneDataHeaderFallback());
  ProtoBufModelsSerializer::deserializeMetaData(bytes, meta);
  Vt::GameSDK::readProfileFile(bytes);
  return 0;
}
