// Undoable moving of a joint, and merging joints that ended on one position (with its inverse).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "vidade/history/change_history_command.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;

struct MoveVidadeJoint {
  struct MergedLinkJoint {
    std::int32_t linkId = 0;
    std::int32_t linkJointIndex = 0;  // 0: the link's start joint, 1: its end joint
  };

  struct MoveJointCommand : Undo::ChangeHistoryCommand<MoveJointCommand> {
    std::int32_t ElementId = 0;
    engine::Vec2 MoveStartPosition_PS;
    engine::Vec2 MoveEndPosition_PS;
    engine::Ref<VidadeJoint> VidadeJointInstance;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;
  };

  struct MergeJointsCommand : Undo::ChangeHistoryCommand<MergeJointsCommand> {
    std::int32_t Joint1Id = 0;  // stays
    std::int32_t Joint2Id = 0;  // gives its links to Joint1
    engine::Ref<VidadeJoint> Joint1;
    engine::Ref<VidadeJoint> Joint2;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;
  };

  struct SeparateJointsCommand : Undo::ChangeHistoryCommand<SeparateJointsCommand> {
    std::int32_t SeparateJointElementId = 0;
    std::int32_t NewJointElementId = 0;
    std::vector<MergedLinkJoint> SeparatedLinks;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;
  };
};

}  // namespace Vt::VavaveReriRIZ
