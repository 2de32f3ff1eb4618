// Undoable building and removal of a link; building creates the joints it lacks as sub-commands.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/history/change_history_command.h"

namespace Vt::VavaveReriRIZ {

// Holds the data of two undoable commands, one that builds a link and one that removes it, each
// run through perform(). They refer to the link both by plain id and by Ref, as the build command
// does for its two joints, and both carry a preview flag.
class VidadeJoint;
class VidadeLinkComponent;

struct AddRemoveVidadeLink {
  struct BuildVidadeLinkCommand : Undo::ChangeHistoryCommand<BuildVidadeLinkCommand> {
    std::shared_ptr<VidadeLinkElementConfig> LinkConfig;
    engine::Vec2 StartJointPosition_PS;
    engine::Vec2 EndJointPosition_PS;
    bool IsPreview = false;
    bool IsValid = true;
    // Plain ids can still name an element in a registry after the Ref beside them has lost its
    // object.
    std::int32_t StartJointElementId = 0;
    std::int32_t EndJointElementId = 0;
    std::int32_t ElementId = 0;
    engine::Ref<VidadeJoint> startJoint;
    engine::Ref<VidadeJoint> endJoint;
    engine::Ref<VidadeLinkComponent> VidadeLinkInstance;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;

   private:
    // Const, so it cannot store its result in startJoint or endJoint; the caller has to keep the
    // returned pointer.
    VidadeJoint* ensureJointExists(VidadeJoint* joint, engine::Vec2 position_PS, std::int32_t newJointId) const;
  };

  struct RemoveVidadeLinkCommand : Undo::ChangeHistoryCommand<RemoveVidadeLinkCommand> {
    std::int32_t ElementId = 0;
    bool IsPreview = false;
    engine::Ref<VidadeLinkComponent> VidadeLinkInstance;
    std::unique_ptr<Undo::IChangeHistoryCommand> perform() override;
  };
};

}  // namespace Vt::VavaveReriRIZ
