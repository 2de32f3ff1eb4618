// The value reader walks any bytes with bounds checks: a read either succeeds or throws
// HostSerializerError.
#include <cstddef>
#include <cstdint>

#include "engine/base/log.h"
#include "persistence/profile/profile_sections.h"
#include "persistence/serializer/host_serializer.h"

using namespace Vt::Serializer;
using S = HostSerializer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::setEchoToStderr(false), true);
  (void)quiet;
  if (size == 0) return 0;
  // The first byte picks the sequence of kinds read from the rest.
  uint8_t plan = data[0];
  S s(std::span<const uint8_t>(data + 1, size - 1));
  try {
    for (int step = 0; step < 64 && s.remaining() > 0; ++step) {
      switch ((plan + step) % 12) {
        case 0: S::deserializeString(s); break;
        case 1: S::deserializeByteArray(s); break;
        case 2: S::deserializeAnimationCurve(s); break;
        case 3: S::deserializeMinMaxCurve(s); break;
        case 4: S::deserializeMesh(s); break;
        case 5: S::deserializeBitArray(s); break;
        case 6: S::deserialize<std::vector<std::string>>(s); break;
        case 7: S::deserialize<std::vector<engine::Vec3>>(s); break;
        case 8: S::deserialize<Vt::GameSDK::ProfileContainer>(s); break;
        case 9: S::deserializeType(s); break;
        case 10: S::deserializeObject(s, typeid(engine::Quat)); break;
        default: S::deserializeDouble(s); break;
      }
    }
  } catch (const HostSerializerError&) {
  }
  return 0;
}
