// A body that hostile humanoids can see: the box around its active colliders.
#pragma once
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "tactics/stimulus/stimulus_base.h"

namespace Morn::StimulusSystem {

// Axis-aligned box by centre and half-size.
struct StimulusBounds {
  engine::Vec2 center;
  engine::Vec2 extents;
};

class VisualStimulus_Source : public AStimulusSource {
  ENGINE_TYPE(VisualStimulus_Source, "Morn.StimulusSystem.VisualStimulus_Source", AStimulusSource)

 public:
  VisualStimulus_Source() = default;
  VisualStimulus_Source(const VisualStimulus_Source& o) : AStimulusSource(o), colliders(o.colliders) {}

  // The parts of the body that can be seen.
  std::vector<engine::Ref<engine::Collider2D>> colliders;

  [[nodiscard]] StimulusType stimulusType() const override { return StimulusType::Visual; }
  [[nodiscard]] const StimulusBounds& bounds() const { return bounds_; }
  [[nodiscard]] const std::vector<engine::Collider2D*>& currentColliders() const { return currentColliders_; }

  // Test and tool hook: a fixed box (relative to the object's position) instead of the colliders'.
  void setFixedBounds(engine::Vec2 offset, engine::Vec2 extents) {
    fixed_ = true;
    fixedOffset_ = offset;
    fixedExtents_ = extents;
  }

 protected:
  void updateUndrivenProperties() override;

 private:
  StimulusBounds bounds_;
  bool fixed_ = false;
  engine::Vec2 fixedOffset_;
  engine::Vec2 fixedExtents_;
  std::vector<engine::Collider2D*> currentColliders_;
};

}  // namespace Morn::StimulusSystem
