// Bindings that hold a level: a screen's chosen level or a list item's level; the selected
// level of the run is one of them, kept by the levels manager.
#pragma once
#include <string>

#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/root_binding.h"
#include "levels/table/level.h"

namespace Vt::GameSDK::Levels {

class LevelRootBinding : public Essentials::RootBinding<Level*> {
  ENGINE_TYPE(LevelRootBinding, "Vt.GameSDK.Levels.LevelRootBinding", Essentials::RootBinding<Level*>)
};

}  // namespace Vt::GameSDK::Levels

namespace Vt::GameSDK::Levels {

// The key under which a level's constructions are stored: the source level's scene file name,
// none while no level is bound.
class LevelToConstructionProfileIdentifierBinding : public Essentials::BindingToBinding<Level*, std::string> {
  ENGINE_TYPE(LevelToConstructionProfileIdentifierBinding, "Vt.GameSDK.Levels.LevelToConstructionProfileIdentifierBinding",
              Essentials::BindingToBinding<Level*, std::string>)

 protected:
  std::string getData(Level* const& level) override { return level ? level->sceneFileName() : std::string(); }
};

}  // namespace Vt::GameSDK::Levels
