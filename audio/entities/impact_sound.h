// A collision sound chosen by impulse from a threshold list: the choice is shared with the
// vehicle's and the humanoids' impacts; as a component it plays for its body's collisions.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"

namespace Vt::GameSDK::Audio {

struct ThresholdAudioItem {
  float threshold = 0.0f;
  std::string audioItem;
};

class ImpactSound : public engine::HostBehaviour {
  ENGINE_TYPE(ImpactSound, "Vt.GameSDK.Audio.ImpactSound", engine::HostBehaviour)

 public:
  ImpactSound() = default;
  ImpactSound(const ImpactSound& o) : HostBehaviour(o), impactAudioItems(o.impactAudioItems) {}

  // Ascending thresholds: the highest one the impulse reaches plays.
  std::vector<ThresholdAudioItem> impactAudioItems;

  // The last entry whose threshold the impulse reaches plays at the position; false when none.
  static bool TryPlayItem(const std::vector<ThresholdAudioItem>& items, float impulse, engine::Vec2 position);
  // The entry that impulse chooses (null for none).
  static const ThresholdAudioItem* choose(const std::vector<ThresholdAudioItem>& items, float impulse);

 protected:
  // At the mean of the contact points, by the mean of their normal impulses.
  void onCollisionBegin(const engine::Collision2D& collision) override;
};

}  // namespace Vt::GameSDK::Audio
