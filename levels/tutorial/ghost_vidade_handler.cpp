/*
 * Draws a stored bridge as copies of templates under one parent name and removes them by that
 * name. awakeEx builds lookup_ from configuration id to template; ShowVidade deletes the previous
 * ghost, then walks the links, places joint templates at their ends and stretches a link template
 * between them. A link without a template is skipped silently, one whose joint position cannot be
 * read is logged and skipped.
 */
#include "levels/tutorial/ghost_vidade_handler.h"

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/math/quat.h"
#include "framework/lifecycle/initializer.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Vt::GameSDK::Levels {

using ConsistentPhysics::GlobalEntityInstantiator;

engine::Routine GhostVidadeHandler::awakeEx() {
  co_yield SingletonInitializationBehaviour::awakeEx();
  lookup_.clear();
  for (const auto& m : materialMapping)
    if (m.ConstructionElementConfig) lookup_.emplace(m.ConstructionElementConfig->id, m.Prefab);  // first one wins
}

void GhostVidadeHandler::DeleteGhostVidade() { GlobalEntityInstantiator::destroyObjectsImmediate(InstantiationParentName); }

void GhostVidadeHandler::ShowVidade(VavaveReriRIZ::SerializedVidade bridge) {
  DeleteGhostVidade();
  if (!bridge.VidadeLinks) return;
  auto jointIt = lookup_.find(0);
  engine::SceneObject* jointTemplate = jointIt != lookup_.end() ? jointIt->second.get() : nullptr;
  std::vector<engine::Vec2> shownJoints;
  // Joints count as already drawn only when both coordinates are identical, so links that meet in
  // one point share one joint ghost.
  auto shown = [&](engine::Vec2 p) {
    for (engine::Vec2 q : shownJoints)
      if (q.x == p.x && q.y == p.y) return true;
    return false;
  };
  // A joint missing from the list counts as grounded only if its id is 0.
  auto jointGrounded = [&](std::int32_t id) {
    if (bridge.VidadeJoints)
      for (const auto& j : *bridge.VidadeJoints)
        if (j.ElementId == id) return j.Grounded;
    return id == 0;
  };
  ConsistentPhysics::InstantiateSettings always;
  always.activation = Essentials::ActivationType::AlwaysActivate;
  auto unlock = Essentials::Initializer::lock();
  for (const auto& link : *bridge.VidadeLinks) {
    auto it = lookup_.find(link.ConfigId);
    if (it == lookup_.end() || !it->second) continue;
    VavaveReriRIZ::SerializedVidade::JointPosition from, to;
    try {
      from = bridge.getJointPosition(link.FromJointId);
      to = bridge.getJointPosition(link.ToJointId);
    } catch (const engine::FormatError& e) {
      engine::Log::error(std::string("[GhostVidadeHandler] ") + e.what(), this);
      continue;
    }
    if (jointTemplate) {
      const std::pair<std::int32_t, engine::Vec2> ends[2] = {{link.FromJointId, from.position}, {link.ToJointId, to.position}};
      for (const auto& [id, p] : ends) {
        if (!jointGrounded(id) && !shown(p)) {
          ConsistentPhysics::InstantiateSettings s = always;
          s.localPosition = engine::Vec3{p.x, p.y, 0};
          GlobalEntityInstantiator::instantiateObject(*jointTemplate, InstantiationParentName, s);
        }
        // Grounded ends are recorded too, so an ungrounded joint that comes later at the same
        // point gets no ghost either.
        if (!shown(p)) shownJoints.push_back(p);
      }
    }
    const engine::Vec2 d = to.position - from.position;
    ConsistentPhysics::InstantiateSettings s = always;
    s.localPosition = engine::Vec3{from.position.x, from.position.y, 0};
    // The factor turns the radians of atan2 into degrees, and the x scale is the link's length:
    // from (0, 0) to (3, 4) the angle is about 53.13 degrees and the scale 5.
    s.localRotation = engine::Quat::euler(0, 0, std::atan2(d.y, d.x) * 57.29577951308232f);
    s.localScale = engine::Vec3{std::sqrt(d.x * d.x + d.y * d.y), 1, 1};
    GlobalEntityInstantiator::instantiateObject(*it->second, InstantiationParentName, s);
  }
}

}  // namespace Vt::GameSDK::Levels
