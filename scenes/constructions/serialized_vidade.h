// A player's bridge as one saved record: every link with its material and end joints by id,
// every joint with its plane position, id and anchor flag; its wire form in the save container,
// and the joint lookup the bridge restore uses.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math/vec2.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/serializer/wire.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

class SerializedVidade {
 public:
  static constexpr const char* protoBufHeaderVersion = "1.0";
  static constexpr const char* protoBufTypeName = "SerializedVidade";

  SerializedVidade() = default;
  // Joints first, then links.
  SerializedVidade(std::span<const SerializedVidadeJoint> jointData, std::span<const SerializedVidadeLink> linkData);

  // None when the record holds no link field (a bridge without links).
  std::optional<std::vector<SerializedVidadeLink>> VidadeLinks;
  std::optional<std::vector<SerializedVidadeJoint>> VidadeJoints;
  [[nodiscard]] bool isValid() const { return VidadeLinks.has_value(); }

  struct JointPosition {
    int32_t elementId = 0;  // 0: a grounded anchor, found by its position
    engine::Vec2 position;
  };
  // Resolves a joint id of a saved link; an id no joint carries fails with
  // engine::FormatError("[SerializedVidade] Unsupported savegame (too old?)").
  JointPosition getJointPosition(int32_t savedId);

 private:
  std::optional<std::map<int32_t, engine::Vec2>> vidadeJointPositionCache;
};

// The legacy bridge header, read only so that old containers still open.
struct SerializedVidadeHeader {
  enum class Version : int32_t { Initial = 1, SeparatedJoints = 2 };
  Version version = Version::SeparatedJoints;
};

class VidadeBuildingSystemSerializer {
 public:
  void write(const SerializedVidade& m, Serializer::WireWriter& w) const;
  void read(Serializer::WireReader& r, SerializedVidade& m) const;
  void write(const SerializedVidadeHeader& m, Serializer::WireWriter& w) const;
  // A version other than 1 or 2 fails the read.
  void read(Serializer::WireReader& r, SerializedVidadeHeader& m) const;
};

const Serializer::FallbackHeaderType& serializedVidadeHeaderFallback();

// The container forms used by the construction storage: no metadata, no compression.
Serializer::DeSerializationStatus saveSerializedVidade(const SerializedVidade& record, std::vector<uint8_t>& out);
Serializer::DeSerializationStatus loadSerializedVidade(std::span<const uint8_t> bytes, std::optional<SerializedVidade>& out);

}  // namespace Vt::VavaveReriRIZ
