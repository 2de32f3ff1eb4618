// Base of everything perception pairs: sources (what can be perceived) and listeners (the senses
// of hostile humanoids). Holds the per-step position and facing the evaluations read.
#pragma once
#include "engine/base/math/mat4.h"
#include "engine/base/math/vec2.h"
#include "simulation/snapshots/snapshot_component.h"
#include "tactics/stimulus/stimulus_entity.h"
#include "tactics/stimulus/stimulus_types.h"

namespace Morn::StimulusSystem {

class AStimulusBase : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(AStimulusBase, "Morn.StimulusSystem.AStimulusBase", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<AStimulusBase>& t) { t.notAddable(); }

  AStimulusBase() = default;
  AStimulusBase(const AStimulusBase& o)
      : Vt::Snapshots::ASnapshotComponent(o), activateOnEnable(o.activateOnEnable), correspondingEntity(o.correspondingEntity) {}

  // Register with the stimulus system when enabled.
  bool activateOnEnable = true;
  // The entity this belongs to (facing comes from it); null: the transform decides.
  IStimulusEntity* correspondingEntity = nullptr;

  [[nodiscard]] virtual StimulusType stimulusType() const = 0;

  [[nodiscard]] engine::Vec2 position() const { return position_; }
  void setPosition(engine::Vec2 p) { position_ = p; }
  [[nodiscard]] engine::Vec2 forward() const { return forward_; }
  void setForward(engine::Vec2 f) { forward_ = f; }
  [[nodiscard]] float rotation() const { return rotation_; }
  [[nodiscard]] const engine::Mat4& l2w() const { return l2w_; }
  [[nodiscard]] bool flipped() const { return flipped_; }
  void setFlipped(bool f) { flipped_ = f; }

  virtual void activate() = 0;
  virtual void deactivate() = 0;

  // Refreshes facing, rotation, transform and position from the object; called by the system at
  // the beginning of every evaluation.
  virtual void beforeStimulusSteps();
  // Called by the system at the end of every evaluation.
  virtual void afterStimulusStepped() {}

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  // Properties that derive from the refreshed ones.
  virtual void updateUndrivenProperties() {}

  engine::Vec2 position_;
  engine::Vec2 forward_{1.0f, 0.0f};
  float rotation_ = 0.0f;
  engine::Mat4 l2w_ = engine::Mat4::identity();
  bool flipped_ = false;
};

// A thing that can be perceived, of one kind.
class AStimulusSource : public AStimulusBase {
  ENGINE_TYPE(AStimulusSource, "Morn.StimulusSystem.AStimulusSource", AStimulusBase)

 public:
  static void reflect(engine::TypeBuilder<AStimulusSource>& t) { t.notAddable(); }
  AStimulusSource() = default;
  AStimulusSource(const AStimulusSource& o) : AStimulusBase(o), source_(o.source_) {}

  [[nodiscard]] StimulusSource source() const { return source_; }
  void setSource(StimulusSource s) { source_ = s; }

  void activate() override;
  void deactivate() override;

 protected:
  StimulusSource source_ = StimulusSource::Human;
};

}  // namespace Morn::StimulusSystem
