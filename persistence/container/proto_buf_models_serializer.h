// The save container: a length-prefixed header (version, optional metadata, optional
// LZF size and Adler-32) in front of a saved model's Protocol Buffers frame. Bytes in,
// status and model out; bytes out. No error escapes: every failure is a status.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "persistence/models/saved_models.h"
#include "persistence/models/type_models.h"
#include "persistence/serializer/wire.h"

namespace Vt::Serializer {

enum class DeSerializationStatus : int32_t {
  Exception = 0,
  StreamNotAvailable = 1,
  FileCorrupt = 2,
  ChecksumMismatch = 3,
  Success = 4,
};

// "Exception", "StreamNotAvailable", "FileCorrupt", "ChecksumMismatch", "Success".
const char* toString(DeSerializationStatus status);

// Called after a read whose stored version differs from the model's; `data` is null
// when the container held no model.
template <class T>
using OnDeserializationHeaderVersionUpgrade =
    std::function<void(T* data, const std::string& oldVersion, const std::string& newVersion)>;

// What an older header tells the reader.
struct LegacyHeaderInfo {
  std::string versionName;
  std::optional<int32_t> byteCount;
  std::optional<int32_t> checksum;
};

// An older header type a caller names for files the current header cannot read: decodes
// the header message's bytes (throws on malformed data).
struct FallbackHeaderType {
  std::string name;
  std::function<LegacyHeaderInfo(std::span<const uint8_t> message)> decode;
};

// The older scene-file header ("Initial", byte count, checksum).
const FallbackHeaderType& sceneDataHeaderFallback();

namespace detail {
template <class T>
concept DeclaresVersion = requires { { T::protoBufHeaderVersion } -> std::convertible_to<const char*>; };
template <class T>
concept DeclaresName = requires { { T::protoBufTypeName } -> std::convertible_to<const char*>; };
template <class T>
concept RequiresModel = requires { requires T::protoBufRequiresModel; };
}  // namespace detail

// The version a model type declares, or none ("unversioned" is stored).
template <class T>
std::optional<std::string> declaredVersion() {
  if constexpr (detail::DeclaresVersion<T>) return std::string(T::protoBufHeaderVersion);
  else return std::nullopt;
}

class ProtoBufModelsSerializer {
 public:
  template <class Model, class T>
  static DeSerializationStatus serialize(const Model& serializer, const T* data, const MetaData* metaData,
                                         bool compressAndSecure, std::vector<uint8_t>& out) {
    out.clear();
    if (!data) {
      logNullModel();
      return DeSerializationStatus::Exception;
    }
    try {
      WireWriter message;
      serializer.write(*data, message);
      std::optional<std::string> version = declaredVersion<T>();
      out = buildContainer(version ? *version : std::string("unversioned"), metaData, message.bytes(), compressAndSecure);
      return DeSerializationStatus::Success;
    } catch (const std::exception& e) {
      out.clear();
      logSerializeError(e);
      return DeSerializationStatus::Exception;
    }
  }

  // `data` is the model on Success (none when the container held no model); `metaData`
  // the header's list, absent when the header could not be read or an older header was used.
  template <class Model, class T>
  static DeSerializationStatus deserialize(const Model& serializer, std::span<const uint8_t> bytes,
                                           std::optional<T>& data, std::optional<MetaData>& metaData,
                                           const OnDeserializationHeaderVersionUpgrade<T>& versionUpgradeFunction = {},
                                           const FallbackHeaderType* fallbackHeaderType = nullptr) {
    data.reset();
    metaData.reset();
    try {
      OpenedContainer opened;
      DeSerializationStatus status = open(bytes, fallbackHeaderType, opened);
      if (status != DeSerializationStatus::Success) return status;
      std::optional<T> model;
      if (opened.hasModel) {
        WireReader reader(opened.message());
        model.emplace();
        serializer.read(reader, *model);
      } else if constexpr (detail::RequiresModel<T>) {
        throw WireError("the container holds no model");
      }
      if (std::optional<std::string> version = declaredVersion<T>(); version && *version != opened.version) {
        logUpgrade(typeNameOf<T>(), opened.version, *version, static_cast<bool>(versionUpgradeFunction));
        if (versionUpgradeFunction) versionUpgradeFunction(model ? &*model : nullptr, opened.version, *version);
      }
      data = std::move(model);
      metaData = std::move(opened.metaData);
      return DeSerializationStatus::Success;
    } catch (const std::exception& e) {
      data.reset();
      metaData.reset();
      logDeserializeError(e);
      return DeSerializationStatus::Exception;
    }
  }

  // Reads only the current header's metadata; Exception without a log line on failure.
  static DeSerializationStatus deserializeMetaData(std::span<const uint8_t> bytes, std::optional<MetaData>& metaData);

 private:
  struct OpenedContainer {
    std::string version;
    std::optional<MetaData> metaData;
    bool hasModel = false;
    std::vector<uint8_t> decompressed;   // the frame when the payload was compressed
    std::span<const uint8_t> frameBody;  // the bytes the message is decoded from
    std::span<const uint8_t> message() const { return frameBody; }
  };

  template <class T>
  static std::string typeNameOf() {
    if constexpr (detail::DeclaresName<T>) return T::protoBufTypeName;
    else return typeid(T).name();
  }

  static std::vector<uint8_t> buildContainer(const std::string& version, const MetaData* metaData,
                                             const std::string& message, bool compress);
  static DeSerializationStatus open(std::span<const uint8_t> bytes, const FallbackHeaderType* fallback,
                                    OpenedContainer& opened);
  static void logNullModel();
  static void logSerializeError(const std::exception& e);
  static void logDeserializeError(const std::exception& e);
  static void logUpgrade(const std::string& typeName, const std::string& stored, const std::string& declared,
                         bool hasUpgradeFunction);
};

}  // namespace Vt::Serializer
