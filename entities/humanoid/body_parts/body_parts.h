// A humanoid's body parts from top to bottom, each owning the band of the 0..1 body height
// above its threshold; maps a hit height into the band range of the parts still intact.
#pragma once
#include <utility>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "entities/humanoid/body_parts/body_part.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Morn::Entities::Humanoid {

class BodyParts : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(BodyParts, "Morn.Entities.Humanoid.BodyParts", Vt::Essentials::InitializationBehaviour<>)

 public:
  struct BodyPartConfig {
    engine::Ref<BodyPart> _bodyPart;
    // The lower edge of the part's band; expected to fall from top to bottom.
    float _heigthThreshold = 0.0f;
    [[nodiscard]] BodyPart* bodyPart() const { return _bodyPart.get(); }
    [[nodiscard]] float heigthThreshold() const { return _heigthThreshold; }
  };

  BodyParts() = default;
  BodyParts(const BodyParts& o) : Vt::Essentials::InitializationBehaviour<>(o), _bodyPartsTopToBottom(o._bodyPartsTopToBottom) {}

  // (part, destroyed) of every listed part.
  engine::Event<BodyPart*, bool> BodyPartDestroyedChanged;

  [[nodiscard]] const std::vector<BodyPartConfig>& bodyPartsTopToBottom() const { return _bodyPartsTopToBottom; }
  [[nodiscard]] bool anyBodyPartDestroyed() const;
  // (min, max) of the intact band range.
  [[nodiscard]] std::pair<float, float> getMappedMinMaxHeigthValues() const;
  // The intact part owning the mapped height; the bottom part when none is left. Needs parts.
  [[nodiscard]] const BodyPartConfig& getMappedBodyPartConfig(float localHeigth) const;
  [[nodiscard]] float localToMappedHeigth(float localHeigth01) const;
  [[nodiscard]] float mappedToLocalHeigth(float mappedHeigthMinMax) const;
  [[nodiscard]] static float localToMappedHeigth(float localHeigth01, float min, float max);
  [[nodiscard]] static float mappedToLocalHeigth(float mappedHeigthMinMax, float min, float max);

  std::vector<BodyPartConfig> _bodyPartsTopToBottom;

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void onPartDestroyedChanged(BodyPart* part, bool destroyed);
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Humanoid
