// A named action of the input-mapping library ("Build", "Zoom", "Submit" ...). Its id is
// its index in the configured action list.
#pragma once
#include <string>

#include "engine/base/enum.h"

namespace engine::actions {

ENGINE_ENUM(ActionType, (Button, 0), (Axis, 1))

struct Action {
  int id = -1;
  std::string name;
  ActionType type = ActionType::Button;
};

}  // namespace engine::actions
