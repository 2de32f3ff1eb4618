// Registers the scene-loading types with a type registry, their scene members (the ids level
// files use) and the level templates.
#pragma once

namespace engine {
class TypeRegistry;
class TemplateRegistry;
}  // namespace engine

namespace Vt::GameSDK {

void registerScenesTypes(engine::TypeRegistry& registry);
// The ids of every registered scene member; safe to call more than once.
void registerSceneMembers();
void registerScenesTemplates(engine::TemplateRegistry& templates);
// Connects the physics scene to the level reader (its two hooks).
void installLevelSceneSource();

}  // namespace Vt::GameSDK
