// The object templates level scene files may name, built in code under "<name>.prefab".
#pragma once
#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
}

namespace Vt::GameSDK::LevelTemplates {

// "TerrainBlock.prefab", "FinishArea.prefab", "DeathArea.prefab", "LevelBudget.prefab", "Anchor.prefab".
void registerLevelTemplates(engine::TemplateRegistry& templates);
std::vector<std::string> levelTemplateNames();

}  // namespace Vt::GameSDK::LevelTemplates
