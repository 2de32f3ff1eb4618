// The internal ids of every scene member level files carry, by class: file format, never
// renumbered. Data and reference members of one class (with its bases) share one id space.
// A type registers its members with these (SceneMembers::add<T>().data(id, ...)).
#pragma once
#include <cstdint>

namespace Vt::Serializer::SceneFieldIds {

using Id = int32_t;

namespace CameraPosition {
inline constexpr Id _idx = 0, _cameraDistance = 1;
}
namespace CameraSettings {
inline constexpr Id _minDistanceFromPlane = 0, _maxDistanceFromPlane = 1, _cameraRectSize = 2, _cameraRectPosition = 3;
}
namespace SerializedSceneConstructions {
// Both constants are used by registerSceneMembers, which passes the editor flag itself; the number
// carries no such information.
inline constexpr Id sceneConstructions = 0, sceneConstructions_Editor = 1;  // the second is editor data
}
namespace ConsistentPhysicsEntitySpawner {
// The same word can have another id in another class: flipped is 0 here, while _flipped is 1 in
// PhysicsEntity_Base.
inline constexpr Id flipped = 0, staticObjectSpawnSettings = 1;
}
namespace LevelBadgeConfiguration {
inline constexpr Id _badgeBudgetThreshold = 1;
}
namespace SetBuildableElementsOverrideOnSceneLoad {
// registerSceneMembers writes this id as a literal 0, so a change here alone would not reach the
// registration.
inline constexpr Id constructionElementsIdxs = 0;
}
namespace TimelineStepperEventHandler {
inline constexpr Id eventID = 0, activateTimeline = 1;
}
namespace HumanoidVisualization {
inline constexpr Id useRandomVisualization = 1, visualizationIndex = 2;
}
namespace SerializedRigidbody2DProperties {
inline constexpr Id mass = 0;
}
namespace LevelKillableEnemiesMeta {
inline constexpr Id unkillables = 1;
}
namespace LevelAmmunitionConfig {
inline constexpr Id config = 0;
}
namespace Cannonball {
inline constexpr Id direction = 0, speed = 1;
}
namespace Portal {
inline constexpr Id RefID = 10;  // not 99 like the other referenceable types
}
namespace DeathZone {
inline constexpr Id surviveTime = 0;
}
namespace AFinishCriteria_Area {
// These take 0 to 3, so a class deriving from this one has to stay clear of them, or a lookup by
// id finds only one of the two members.
inline constexpr Id _finishArea = 0, _finishArea2 = 1, _finishArea3 = 2, finishAreaIdentifier = 3;
}
namespace FinishCriteria_Area_EntitiesCount {
// entitiesLayerMask is 11 here but 42 in APhysicsEntityIntersectionArea, so the constant must come
// from the namespace of the right class.
inline constexpr Id _entitiesCnt = 10, entitiesLayerMask = 11, checkEntityActive = 12;
}
namespace FinishCriteria_Area_SpecificEntities {
inline constexpr Id onlyActiveEntities = 9, entity1 = 10, entity2 = 11, entity3 = 12, entity4 = 13, entity5 = 14;
}
namespace FinishCriteria_Inactive_SpecificEntities {
// The same five numbers as in FinishCriteria_Area_SpecificEntities, but without the flag at 9.
inline constexpr Id entity1 = 10, entity2 = 11, entity3 = 12, entity4 = 13, entity5 = 14;
}
namespace FinishCriteria_KillCount {  // both the enemy and the zombie form
inline constexpr Id killThreshold = 1;
}
namespace AudioStimulus_Source {
inline constexpr Id radiusInStep_Curve = 0, _baseCenterVolume = 1;
}
namespace APhysicsEntityIntersectionArea {
inline constexpr Id entitiesLayerMask = 42;
}
namespace Waypoint {
inline constexpr Id RefID = 99;
}
namespace WaitArea {
// eventId is 0 here and 20 in WaypointActionInteractable_Operate.
inline constexpr Id eventId = 0, AreaTargetPointNormalizedX = 1, RefID = 99;
}
namespace AWaypointAction {
inline constexpr Id RefID = 99;
}
namespace WaypointActionDirection {
inline constexpr Id direction = 10, portal = 11;
}
namespace WaypointActionInteractable_Operate {
inline constexpr Id interactionCount = 1, eventId = 20;
}
namespace WaypointActionInteractable_Shoot {
// An id has meaning only together with its class: 10 and 11 are the angles both here and in the
// Throw list, but 12 is _maxDistance here and _minSpeed there.
inline constexpr Id shootThroughDamage = 8, impulseMultiplier = 9, _minAngle = 10, _maxAngle = 11, _maxDistance = 12;
}
namespace WaypointActionInteractable_Throw {
inline constexpr Id _minAngle = 10, _maxAngle = 11, _minSpeed = 12, _maxSpeed = 13, throwPrefabIdx = 14;
}
namespace PhysicsEntity_Base {
// A class deriving from this one cannot use 1, 2 or 99 for members of its own.
inline constexpr Id _flipped = 1, _active = 2, RefID = 99;
}
namespace PhysicsEntity_Humanoid {
// The numbers jump from 20 to 30; ids need not be consecutive, since members are found by
// comparing ids, not by position.
inline constexpr Id startConfiguration = 18, _movementForce = 19, _maxMovementVelocityHorizontal = 20,
                    forwardStumbleSpeed = 30, backwardStumbleSpeed = 31;
}
namespace GapAgent {
inline constexpr Id canJump = 1, canClimb = 2, canCrouch = 3;
}
namespace HumanoidSpawner {
inline constexpr Id spawnConfigurations = 0;
}
namespace ExplosiveObject {
inline constexpr Id timer = 0;
}
namespace Vehicle {
inline constexpr Id speed = 10, force = 11, damageThreshold = 12, explosionDamageThreshold = 13, initialSpeed = 14,
                    brakeForce = 15;
}
namespace DamageZone_Simple {
inline constexpr Id damageThreshold = 0;
}

}  // namespace Vt::Serializer::SceneFieldIds
