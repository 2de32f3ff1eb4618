// An option entry's picture: the decision image of its action's type, turned for a move's
// direction; the empty-decision placeholder while no action is bound. The images are listed
// here per action type (the decision handler holds none).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

class WaypointActionPreviewImageSetter : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(WaypointActionPreviewImageSetter, "Morn.Tactics.WaypointActionPreviewImageSetter",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  struct DecisionSprite {
    WaypointActionType actionType = WaypointActionType::Move;
    std::shared_ptr<engine::Sprite> sprite;
  };

  WaypointActionPreviewImageSetter() = default;
  WaypointActionPreviewImageSetter(const WaypointActionPreviewImageSetter& o)
      : InitializationBehaviour<>(o),
        waypointActionBindingName(o.waypointActionBindingName),
        decisionSprites(o.decisionSprites),
        emptyDecisionPlaceholderSprite(o.emptyDecisionPlaceholderSprite) {}

  std::string waypointActionBindingName;
  std::vector<DecisionSprite> decisionSprites;
  std::shared_ptr<engine::Sprite> emptyDecisionPlaceholderSprite;

  // The listed image of the type, or none.
  [[nodiscard]] std::shared_ptr<engine::Sprite> decisionSprite(WaypointActionType type) const;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  ActionBinding* waypointActionBinding = nullptr;
  engine::Ref<engine::ui::Image> image;
};

}  // namespace Morn::Tactics
