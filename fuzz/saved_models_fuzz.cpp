// Every saved-model decoder either reads the bytes or throws WireError; a read model
// encodes again without error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "persistence/models/type_models.h"

using namespace Vt::Serializer;

namespace {
// Only the first read sits inside the try: a WireError there means the input was bad and ends the
// case quietly. Once a model has been read, an error from writing it or reading it back escapes
// and fails the run.
template <class Model, class T>
void decodeAndReencode(std::span<const uint8_t> bytes) {
  T model{};
  try {
    WireReader reader(bytes);
    Model().read(reader, model);
  } catch (const WireError&) {
    return;
  }
  WireWriter writer;
  Model().write(model, writer);
  // A re-encoded model must read back.
  T again{};
  // The encoded bytes get a named vector so that they outlive the reader over them.
  std::vector<uint8_t> encoded = writer.toVector();
  WireReader reader(encoded);
  Model().read(reader, again);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  // The first byte picks the serializer and model, and the rest is the message: 11 % 9 = 2 reads a
  // SerializedProfile, 17 % 9 = 8 takes the default. A new case needs a larger divisor too.
  switch (data[0] % 9) {
    case 0: decodeAndReencode<DataProfileSerializer, SerializedOptions>(bytes); break;
    case 1: decodeAndReencode<DataProfileSerializer, SerializedCairn>(bytes); break;
    case 2: decodeAndReencode<DataProfileSerializer, SerializedProfile>(bytes); break;
    case 3: decodeAndReencode<MornProfileSerializer, SerializedLevels>(bytes); break;
    case 4: decodeAndReencode<MornProfileSerializer, SerializedSequences>(bytes); break;
    case 5: decodeAndReencode<MornProfileSerializer, SerializedStatistics>(bytes); break;
    case 6: decodeAndReencode<VtSerializerSerializer, SceneData>(bytes); break;
    case 7: decodeAndReencode<VtSerializerSerializer, SceneDataHeader>(bytes); break;
    default: decodeAndReencode<ProtoBufSharedSerializer, ProtoBufHeader>(bytes); break;
  }
  return 0;
}
