// The particle effects the props and the bridge spawn into a run, built in code:
// "LinkBreakDust.prefab" (dust and splinters of a breaking link), "CrateSplinters.prefab"
// (a crate bursting apart; its splinters fly along the blow) and the particles of the
// explosion flash. They follow the simulation steps, pause with the run and remove
// themselves once spent.
#pragma once

namespace engine {
class SceneObject;
class TemplateRegistry;
}  // namespace engine

namespace Morn::Entities::Templates {

inline constexpr const char* kLinkBreakEffect = "LinkBreakDust.prefab";
inline constexpr const char* kCrateSplintersEffect = "CrateSplinters.prefab";
inline constexpr const char* kMeleeStrikeEffect = "MeleeStrike.prefab";

void registerEffectTemplates(engine::TemplateRegistry& templates);
// Smoke and debris of an explosion of the given radius, under `root`.
void addExplosionParticles(engine::SceneObject& root, float radius);
// Makes `root` a simulation-stepped effect that removes itself after `seconds`.
void makeSteppedEffect(engine::SceneObject& root, float seconds);

}  // namespace Morn::Entities::Templates
