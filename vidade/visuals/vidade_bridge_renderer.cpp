#include "vidade/visuals/vidade_bridge_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/visuals/vidade_link_color.h"
#include "vidade/visuals/vidade_link_dissolver.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::ConsistentPhysics::PhysicsStepper;

void VidadeBridgeRenderer::onEnable() {
  renderer_ = sceneObject().getComponent<engine::MeshRenderer>();
  if (!renderer_) renderer_ = &sceneObject().addComponent<engine::MeshRenderer>();
  renderer_->mesh = mesh_;
  rebuild();
}

void VidadeBridgeRenderer::updateLoads() {
  std::fill(loads_.begin(), loads_.end(), 0.0f);
  if (!PhysicsStepper::simulationStarted() || PhysicsStepper::step() <= 0) return;
  if (!VidadePhysicsSolverManager::doesSingletonInstanceExist()) return;
  const VidadePhysicsSolverManager* manager = VidadePhysicsSolverManager::instance();
  const VidadePhysics::VidadeState* state = manager->vidadeState();
  if (!state) return;
  const auto& simulated = manager->simulatedLinks();
  const int n = std::min(static_cast<int>(simulated.size()), state->linkBreakFactor.length());
  for (int k = 0; k < n; ++k) {
    const VidadeLinkComponent* link = simulated[static_cast<std::size_t>(k)].get();
    if (!link || link->registryIndex() < 0 || link->registryIndex() >= static_cast<int>(loads_.size())) continue;
    loads_[static_cast<std::size_t>(link->registryIndex())] = std::abs(state->linkBreakFactor[k]);
  }
}

float VidadeBridgeRenderer::dissolveOf(const VidadeLinkComponent& link) {
  if (link.isBroken())
    if (const auto* d = link.sceneObject().getComponent<VidadeLinkDissolver>()) return d->dissolveValueNormalized();
  const int i = link.registryIndex();
  if (i < 0 || i >= static_cast<int>(brokenSince_.size())) return link.isBroken() ? 1.0f : 0.0f;
  float& since = brokenSince_[static_cast<std::size_t>(i)];
  if (!link.isBroken()) {
    since = -1.0f;
    return 0.0f;
  }
  if (since < 0.0f) since = PhysicsStepper::time();
  return look.dissolveDuration > 0.0f ? (PhysicsStepper::time() - since) / look.dissolveDuration : 1.0f;
}

void VidadeBridgeRenderer::quad(engine::Vec2 a, engine::Vec2 b, float width, engine::Color color, float z) {
  engine::Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-5f) return;
  const engine::Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
  const int base = static_cast<int>(mesh_->vertices.size());
  // Lighter along the top edge, so a link reads as a shaded beam.
  const engine::Color top{std::min(1.0f, color.r * 1.15f), std::min(1.0f, color.g * 1.15f),
                          std::min(1.0f, color.b * 1.15f), color.a};
  const engine::Color bottom{color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, color.a};
  mesh_->vertices.push_back({a.x - n.x, a.y - n.y, z});
  mesh_->vertices.push_back({a.x + n.x, a.y + n.y, z});
  mesh_->vertices.push_back({b.x + n.x, b.y + n.y, z});
  mesh_->vertices.push_back({b.x - n.x, b.y - n.y, z});
  mesh_->colors.push_back(bottom);
  mesh_->colors.push_back(top);
  mesh_->colors.push_back(top);
  mesh_->colors.push_back(bottom);
  for (int t : {0, 1, 2, 0, 2, 3}) mesh_->triangles.push_back(base + t);
}

void VidadeBridgeRenderer::cableStrip(engine::Vec2 a, engine::Vec2 b, float sag, float width, engine::Color color,
                                      float z) {
  const int n = std::max(1, look.cableSegments);
  engine::Vec2 prev = a;
  for (int s = 1; s <= n; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(n);
    // A parabola through both ends, lowest in the middle by `sag`.
    const engine::Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - 4.0f * sag * t * (1.0f - t)};
    quad(prev, p, width, color, z);
    prev = p;
  }
}

void VidadeBridgeRenderer::disc(engine::Vec2 c, float radius, engine::Color color, float z) {
  const int n = std::max(3, look.discSegments);
  const int centre = static_cast<int>(mesh_->vertices.size());
  mesh_->vertices.push_back({c.x, c.y, z});
  mesh_->colors.push_back(color);
  const engine::Color rim{color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a};
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    mesh_->vertices.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a), z});
    mesh_->colors.push_back(rim);
    mesh_->triangles.push_back(centre);
    mesh_->triangles.push_back(centre + 1 + i);
    mesh_->triangles.push_back(centre + 1 + (i + 1) % n);
  }
}

void VidadeBridgeRenderer::rebuild() {
  mesh_->clear();  // keeps the capacity
  drawnLinks_ = drawnJoints_ = drawnStrutPreviews_ = 0;
  const auto& links = VidadeLinkComponent::linksRegistry().elements;
  if (loads_.size() < links.size() + 1) {
    loads_.resize(links.size() * 2 + 8, 0.0f);
    brokenSince_.resize(loads_.size(), -1.0f);
  }
  updateLoads();

  for (VidadeLinkComponent* link : links) {
    if (!link) continue;
    // A broken link has left its joints; it falls as its own body until it has faded out.
    if (!link->isBroken() && (!link->getJoint(0) || !link->getJoint(1))) continue;
    const bool cable = dynamic_cast<const VidadeCableElementConfig*>(link->linkElementConfig()) != nullptr;
    const float dissolve = dissolveOf(*link);
    if (dissolve >= 1.0f) continue;
    LinkColorInput in;
    const int i = link->registryIndex();
    const float load = i >= 0 && i < static_cast<int>(loads_.size()) ? loads_[static_cast<std::size_t>(i)] : 0.0f;
    in.breakFactor = std::max(link->jointCollisionBreakFactor, load);
    in.broken = link->isBroken();
    in.cable = cable;
    in.sagStrength = cable ? link->computeParabolaStrength() : 0.0f;
    in.textureScaleU = link->textureScaleU;
    link->lastBreakFactor = in.broken ? 0.0f : std::clamp(in.breakFactor, 0.0f, 1.0f);
    const engine::Color base = linkBaseColor(in);
    const VidadeLinkElementConfig* config = link->linkElementConfig();
    const engine::Color material = config && config->drawColor ? *config->drawColor : cable ? look.cable : look.wood;
    const engine::Color shown = displayColor(material, base, dissolve);
    engine::Vec2 a, b;
    if (link->isBroken()) {
      const engine::Transform& t = link->transform();
      const engine::Vec3 p = t.position(), r = t.right();
      a = {p.x, p.y};
      b = {p.x + r.x * link->currentLinkLength(), p.y + r.y * link->currentLinkLength()};
    } else {
      a = link->getJointPosition(0);
      b = link->getJointPosition(1);
    }
    if (cable)
      cableStrip(a, b, in.sagStrength, look.cableWidth, shown, 0.0f);
    else
      quad(a, b, look.linkWidth, shown, 0.0f);
    ++drawnLinks_;
  }
  // While a link is dragged, faint struts from its start joint to every joint in reach.
  if (!VidadeLinkComponent::previewLinksRegistry().elements.empty())
    if (const VidadeJoint* from = VidadeJointReachHandler::ReferenceJoint) {
      for (const VidadeJoint* to : VidadeJointReachHandler::inReachJoints())
        if (to && to != from) quad(from->getBodyPosition(), to->getBodyPosition(), look.strutWidth, look.strutPreview, 0.0f);
      ++drawnStrutPreviews_;
    }
  for (VidadeLinkComponent* link : VidadeLinkComponent::previewLinksRegistry().elements) {
    if (!link || !link->getJoint(0) || !link->getJoint(1)) continue;
    quad(link->getJointPosition(0), link->getJointPosition(1), look.linkWidth * 0.6f,
         link->isValid() ? look.previewValid : look.previewInvalid, 0.0f);
  }
  for (VidadeJoint* joint : VidadeJoint::jointsRegistry().elements) {
    if (!joint) continue;
    const bool grounded = joint->grounded();
    disc(joint->getBodyPosition(), grounded ? look.anchorRadius : look.jointRadius, grounded ? look.anchor : look.joint,
         0.0f);
    ++drawnJoints_;
  }
  // The loose end of a link being dragged.
  for (VidadeJoint* joint : VidadeJoint::previewJointsRegistry().elements)
    if (joint) disc(joint->getBodyPosition(), look.jointRadius, look.joint, 0.0f);
}

}  // namespace Vt::VavaveReriRIZ
