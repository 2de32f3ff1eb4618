// One row of the options screen's configuration: its group, the template shown for it and
// the platforms it is offered on.
#pragma once
#include <string>
#include <vector>

#include "core/app/platform_helper.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Vt::GameSDK::Options {

struct OptionEntry {
  std::string optionGroup;
  engine::Ref<engine::SceneObject> optionPrefab;
  std::vector<Essentials::PlatformHelper::Platform> available;

  [[nodiscard]] bool offeredOn(Essentials::PlatformHelper::Platform p) const {
    for (auto a : available)
      if (a == p) return true;
    return false;
  }
};

}  // namespace Vt::GameSDK::Options
