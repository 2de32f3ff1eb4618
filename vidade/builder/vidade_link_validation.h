// The one validation of a link between two plane positions (length, overlap and no-build areas,
// link limit, money), shared by the builder, the joint mover and the reach set.
#pragma once
#include <cstdint>
#include <span>

#include "engine/base/math/vec2.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;
class VidadeLinkElementConfig;

// The validation rules; the builder component offers them under its own name too.
struct VidadeLinkValidation {
  enum class BuildingResult : std::int32_t {
    Unknown = 0,
    Ok = 1,
    TooShort = 2,
    TooLong = 3,
    NotEnoughMoney = 4,
    MaxLimitExceeded = 5,
    Collision = 6,
  };
  enum class BuildingChecks : std::int32_t {
    Everything = -1,
    Length = 1,
    Money = 2,
    BuildLimit = 4,
    Collision = 8,
  };

  static constexpr std::int32_t kMaximumAllowedLinks = 500;
  static constexpr float kEpsilon = 0.01f;
  static inline const float CircleCastRadius = 0.0111803394f;
  static constexpr const char* kDisallowBuildingTag = "DisallowBuilding";

  // The money check asks for the link's price plus `otherCostsOfTheEdit` (the joints a new link
  // creates at its free ends), so that no edit leaves the budget below zero.
  [[nodiscard]] static BuildingResult validateLink(const VidadeLinkElementConfig& linkElementConfig,
                                                   engine::Vec2 startPosition_PS, engine::Vec2 endPosition_PS,
                                                   BuildingChecks buildingChecks,
                                                   std::span<VidadeLinkComponent* const> linksToCheckForOverlap,
                                                   const VidadeLinkComponent* except = nullptr,
                                                   std::int32_t otherCostsOfTheEdit = 0);
  [[nodiscard]] static bool areJointPositionsTheSame(engine::Vec2 a, engine::Vec2 b);
  [[nodiscard]] static bool isMaximumLinkCountReached();
  [[nodiscard]] static bool isBuildingLineObstructed(engine::Vec2 start, engine::Vec2 end);
};

constexpr VidadeLinkValidation::BuildingChecks operator|(VidadeLinkValidation::BuildingChecks a, VidadeLinkValidation::BuildingChecks b) {
  return static_cast<VidadeLinkValidation::BuildingChecks>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool hasCheck(VidadeLinkValidation::BuildingChecks set, VidadeLinkValidation::BuildingChecks flag) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

}  // namespace Vt::VavaveReriRIZ
