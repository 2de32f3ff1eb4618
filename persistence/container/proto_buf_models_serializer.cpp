/*
 * Builds save containers and takes them apart again. When writing, the model message is framed and
 * optionally compressed before the header is encoded, because the header carries the compressed
 * size and checksum. When reading, open tries the current header, then the caller's fallback
 * decoder, checks and unpacks the payload, and leaves the model bytes as a view. The public
 * templates decode that view and turn exceptions thrown here into statuses.
 */
#include "persistence/container/proto_buf_models_serializer.h"

#include <cstring>

#include "engine/base/log.h"
#include "persistence/serializer/adler32.h"
#include "persistence/serializer/lzf_codec.h"

namespace Vt::Serializer {

namespace {

// Does no bounds check: callers first make sure that four bytes exist at the offset. Widening each
// byte to unsigned before the shift keeps a high top byte out of an int's sign bit.
uint32_t readLe32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class HeaderError : public WireError {
 public:
  using WireError::WireError;
};

// The length-prefixed header message at the start; throws when it cannot be read.
std::span<const uint8_t> headerMessage(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) throw HeaderError("no header length prefix");
  uint32_t length = readLe32(bytes, 0);
  // Subtracting on the size side avoids adding 4 to a 32-bit length, which could wrap for values
  // near the maximum. The check above keeps the subtraction from underflowing.
  if (length > bytes.size() - 4) throw HeaderError("header length exceeds the data");
  return bytes.subspan(4, length);
}

ProtoBufHeader readCurrentHeader(std::span<const uint8_t> bytes) {
  std::span<const uint8_t> message = headerMessage(bytes);
  ProtoBufHeader header;
  WireReader reader(message);
  ProtoBufSharedSerializer().read(reader, header);
  return header;
}

}  // namespace

const char* toString(DeSerializationStatus status) {
  switch (status) {
    case DeSerializationStatus::Exception: return "Exception";
    case DeSerializationStatus::StreamNotAvailable: return "StreamNotAvailable";
    case DeSerializationStatus::FileCorrupt: return "FileCorrupt";
    case DeSerializationStatus::ChecksumMismatch: return "ChecksumMismatch";
    case DeSerializationStatus::Success: return "Success";
  }
  return "Unknown";
}

const FallbackHeaderType& sceneDataHeaderFallback() {
  // Built once on first use, so callers can keep a pointer to it and pass that to deserialize.
  static const FallbackHeaderType fallback{"SceneDataHeader", [](std::span<const uint8_t> message) {
                                             SceneDataHeader header;
                                             WireReader reader(message);
                                             VtSerializerSerializer().read(reader, header);
                                             // The version name is fixed, so a model declaring any
                                             // version other than "Initial" goes through the
                                             // upgrade step in deserialize.
                                             return LegacyHeaderInfo{"Initial", header.dataByteCount, header.dataCheckSum};
                                           }};
  return fallback;
}

std::vector<uint8_t> ProtoBufModelsSerializer::buildContainer(const std::string& version, const MetaData* metaData,
                                                              const std::string& message, bool compress) {
  ProtoBufHeader header;
  header.version = version;
  if (metaData) header.metaData = *metaData;

  std::vector<uint8_t> frame;
  frame.reserve(message.size() + 4);
  // The length counts the message alone: a 10-byte message makes a 14-byte frame that starts with
  // 0A 00 00 00.
  appendLe32(frame, static_cast<uint32_t>(message.size()));
  frame.insert(frame.end(), message.begin(), message.end());

  std::vector<uint8_t> compressed;
  if (compress) {
    compressed = Lzf::compress(frame);
    // Size and checksum describe the compressed bytes, not the frame, so open can check them
    // before decompressing. The checksum keeps its bit pattern in the signed field and is cast
    // back for the comparison.
    header.compressedDataByteCount = static_cast<int32_t>(compressed.size());
    header.compressedDataChecksum = static_cast<int32_t>(Adler32::computeChecksum(compressed, 1));
  }

  WireWriter headerWriter;
  ProtoBufSharedSerializer().write(header, headerWriter);
  const std::string& headerBytes = headerWriter.bytes();

  const std::vector<uint8_t>& payload = compress ? compressed : frame;
  std::vector<uint8_t> out;
  out.reserve(4 + headerBytes.size() + payload.size());
  appendLe32(out, static_cast<uint32_t>(headerBytes.size()));
  out.insert(out.end(), headerBytes.begin(), headerBytes.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Returns a status for a short or altered compressed block and throws for other malformed input.
// The resulting frameBody points into either the input bytes or opened.decompressed, so both must
// stay alive and unchanged until the message has been decoded.
DeSerializationStatus ProtoBufModelsSerializer::open(std::span<const uint8_t> bytes, const FallbackHeaderType* fallback,
                                                     OpenedContainer& opened) {
  int32_t byteCount = 0;
  int32_t checksum = 0;
  size_t position = 0;
  try {
    ProtoBufHeader header = readCurrentHeader(bytes);
    opened.version = header.version ? *header.version : std::string();
    opened.metaData = std::move(header.metaData);
    byteCount = header.compressedDataByteCount;
    checksum = header.compressedDataChecksum;
    // The payload starts after the prefix and the message: a 30-byte header puts it at offset 34.
    position = 4 + headerMessage(bytes).size();
  } catch (const std::exception&) {
    if (!fallback) {
      engine::Log::error("Deserializing default-Header failed and no fallbackHeaderType defined!");
      throw;
    }
    // Reads the prefix again from the raw bytes. If the prefix itself was the problem, this throws
    // once more and the fallback decoder does not run.
    std::span<const uint8_t> message = headerMessage(bytes);
    LegacyHeaderInfo legacy = fallback->decode(message);
    if (!legacy.byteCount || !legacy.checksum)
      throw WireError(fallback->name + " has no byte count or checksum");
    opened.version = legacy.versionName;
    opened.metaData.reset();
    byteCount = *legacy.byteCount;
    checksum = *legacy.checksum;
    position = 4 + message.size();
  }

  std::span<const uint8_t> payload = bytes.subspan(position);
  std::span<const uint8_t> frame = payload;
  // A count of zero or less means that the payload is already the plain frame. For a compressed
  // block, bytes beyond the count are ignored.
  if (byteCount >= 1) {
    if (payload.size() < static_cast<size_t>(byteCount)) return DeSerializationStatus::FileCorrupt;
    std::span<const uint8_t> compressed = payload.first(static_cast<size_t>(byteCount));
    // Checked before decompression, so a damaged block is reported as a mismatch and does not
    // reach the decoder.
    if (Adler32::computeChecksum(compressed, 1) != static_cast<uint32_t>(checksum))
      return DeSerializationStatus::ChecksumMismatch;
    opened.decompressed = Lzf::decompress(compressed);
    frame = opened.decompressed;
  }

  // No frame at all means no model, and deserialize decides whether the type accepts that. A frame
  // holding only a zero length is different: it counts as a model with an empty message.
  if (frame.empty()) {
    opened.hasModel = false;
    return DeSerializationStatus::Success;
  }
  if (frame.size() < 4) throw WireError("model frame cut inside its length");
  uint32_t length = readLe32(frame, 0);
  size_t available = frame.size() - 4;
  // The body is limited to the bytes present: a stored length of 100 with 60 bytes left gives a
  // body of 60.
  opened.frameBody = frame.subspan(4, std::min<size_t>(length, available));
  opened.hasModel = true;
  return DeSerializationStatus::Success;
}

// Neither checks nor decompresses the payload, so Success says nothing about the model. No
// fallback header is tried here.
DeSerializationStatus ProtoBufModelsSerializer::deserializeMetaData(std::span<const uint8_t> bytes,
                                                                    std::optional<MetaData>& metaData) {
  metaData.reset();
  try {
    metaData = readCurrentHeader(bytes).metaData;
    return DeSerializationStatus::Success;
  } catch (const std::exception&) {
    return DeSerializationStatus::Exception;
  }
}

void ProtoBufModelsSerializer::logNullModel() { engine::Log::error("Can not save NULL profile to memory"); }

void ProtoBufModelsSerializer::logSerializeError(const std::exception& e) {
  engine::Log::error(std::string("Exception during SerializeProfile: ") + e.what());
}

void ProtoBufModelsSerializer::logDeserializeError(const std::exception& e) {
  engine::Log::error(std::string("Exception during Deserialize Profile: ") + e.what());
}

void ProtoBufModelsSerializer::logUpgrade(const std::string& typeName, const std::string& stored,
                                          const std::string& declared, bool hasUpgradeFunction) {
  engine::Log::info("[ProtoBufModelsSerializer] Model of type " + typeName + " was upgraded.\nSerialized version is " +
                    stored + ". New version is " + declared + "\n" +
                    (hasUpgradeFunction ? "Upgrade function gets called!" : "No Upgrade function provided!"));
}

}  // namespace Vt::Serializer
