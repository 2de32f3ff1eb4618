// Shows its children exactly while the body part above it is whole (a hat, a held tool),
// and hides them once the part is destroyed.
#pragma once
#include "engine/core/ref.h"
#include "entities/humanoid/body_parts/body_part.h"
#include "framework/ui/visibility/visibility.h"

namespace Morn::Entities::Visuals {

class BodyPartAliveVisibility : public Vt::Essentials::Visibility<> {
  ENGINE_TYPE(BodyPartAliveVisibility, "Morn.Entities.Visuals.BodyPartAliveVisibility", Vt::Essentials::Visibility<>)

 public:
  BodyPartAliveVisibility() = default;
  BodyPartAliveVisibility(const BodyPartAliveVisibility& o) : Vt::Essentials::Visibility<>(o) {}

  [[nodiscard]] Humanoid::BodyPart* bodyPart() const { return bodyPart_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void refresh();
  void partChanged(Humanoid::BodyPart*, bool) { refresh(); }
  engine::Ref<Humanoid::BodyPart> bodyPart_;
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Visuals
