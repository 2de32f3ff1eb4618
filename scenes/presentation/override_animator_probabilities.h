// A weighted set of animation variants (override controllers) for humanoids: each call picks
// one by weight from its own generator, created with seed 0, so the same calls give the same
// variants in every launch of the game.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "utils/probability_list.h"
#include "utils/random_helper.h"

namespace Vt::GameSDK {

struct AnimatorOverrideControllerProbability {
  std::shared_ptr<const engine::AnimOverrideController> animatorOverrideController;
  float probability = 1.0f;
};

class OverrideAnimatorProbabilities {
 public:
  std::vector<AnimatorOverrideControllerProbability> probabilities;

  // Null when there is nothing to choose from (no entries, or every weight 0).
  [[nodiscard]] std::shared_ptr<const engine::AnimOverrideController> GetRandom();

 private:
  using Controller = std::shared_ptr<const engine::AnimOverrideController>;
  std::optional<Essentials::Math::ProbabilityList<Controller>> animatorOverrideControllers_;
  Essentials::Math::RandomEngine random_{0};
};

}  // namespace Vt::GameSDK
