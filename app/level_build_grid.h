// The construction grid shows while the player builds and hides while a run goes (paused or
// in the tactic stop too): a run is watched, not built on.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "framework/states/state_manager.h"

namespace app {

class LevelBuildGrid : public engine::HostBehaviour {
  ENGINE_TYPE(LevelBuildGrid, "App.LevelBuildGrid", engine::HostBehaviour)

 public:
  engine::Ref<engine::Renderer> grid;
  // The level's state manager; found by its "Ingame" layer when unset.
  engine::Ref<Vt::Essentials::StateManager> states;

 protected:
  void onFrame() override;

 private:
  const std::string layer_ = "Ingame";
  const std::string build_ = "BuildMode";
};

}  // namespace app
