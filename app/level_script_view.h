// The level's scripted guidance: the instruction machine with the bundled tutorial scripts and
// their handlers, the "TutorialHighlight" pointer on the HUD, the ghost bridge, and the line of
// advice a script writes into the "TutorialText" layer. The sequences pick which block runs.
#pragma once
#include <string>

#include "core/localisation/language_id.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/states/state_manager.h"

namespace engine {
class Camera;
class SceneBuilder;
class TypeRegistry;
}  // namespace engine

namespace app {

struct SceneFrame;

inline constexpr const char* kTutorialHighlightLayer = "TutorialHighlight";
inline constexpr const char* kTutorialTextLayer = "TutorialText";
inline constexpr const char* kTutorialScript = "InstructionScripts/Tutorial";

// Shows the "TutorialText" layer's state as the HUD's advice line, rewritten only on a change.
class LevelTutorialText : public engine::HostBehaviour {
  ENGINE_TYPE(LevelTutorialText, "App.LevelTutorialText", engine::HostBehaviour)

 public:
  engine::Ref<Vt::Essentials::StateManager> states;

 protected:
  void onFrame() override;

 private:
  std::string shown_;
  Vt::Essentials::LanguageId shownLanguage_ = Vt::Essentials::LanguageId::None;
  bool first_ = true;
};

void registerLevelScriptTypes(engine::TypeRegistry& types);
// Adds the script runner, its handlers, the pointer and the ghost bridge to the level scene.
void buildLevelScript(engine::SceneBuilder& b, const SceneFrame& frame, engine::Camera* camera);

}  // namespace app
