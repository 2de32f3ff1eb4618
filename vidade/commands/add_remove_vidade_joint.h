// Undoable building and removal of a joint; each is the other's inverse.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/history/change_history_command.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;

struct AddRemoveVidadeJoint {
  struct BuildVidadeJointCommand : Undo::ChangeHistoryCommand<BuildVidadeJointCommand> {
    std::shared_ptr<ConstructionElementConfig> JointConfig;
    engine::Vec2 Position_PS;
    bool IsPreview = false;
    std::int32_t ElementId = 0;  // below 1: a new id; written back
    engine::Ref<VidadeJoint> VidadeJointInstance;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;
  };

  struct RemoveVidadeJointCommand : Undo::ChangeHistoryCommand<RemoveVidadeJointCommand> {
    std::int32_t ElementId = 0;
    bool IsPreview = false;
    engine::Ref<VidadeJoint> VidadeJointInstance;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;
  };
};

}  // namespace Vt::VavaveReriRIZ
