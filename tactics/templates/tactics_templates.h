// The tactic object templates level files name ("Areas/Waypoint" with the move, throw and
// shoot actions placed below it, the level's ammunition), the grenade a throw spawns, and the
// perception parts the level's humanoids get once the level is read.
#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class TemplateRegistry;
}  // namespace engine

namespace Morn::Tactics {

[[nodiscard]] std::vector<std::string> tacticsTemplateNames();
// Also gives the vehicle template its engine noise (call before a vehicle is first spawned).
void registerTacticsTemplates(engine::TemplateRegistry& templates);

// Eyes, ears and an agent on a zombie or hostile human, a visible body on a survivor, then the
// adapter that wires them. Does nothing to an object that already has an adapter or is no
// humanoid; answers whether parts were added.
bool addHumanoidPerception(engine::SceneObject& humanoid);

}  // namespace Morn::Tactics
