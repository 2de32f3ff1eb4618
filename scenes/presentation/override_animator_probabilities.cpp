#include "scenes/presentation/override_animator_probabilities.h"

namespace Vt::GameSDK {

std::shared_ptr<const engine::AnimOverrideController> OverrideAnimatorProbabilities::GetRandom() {
  if (!animatorOverrideControllers_) {
    // Built once, in list order; the generator starts with seed 0 at the same moment.
    animatorOverrideControllers_.emplace(static_cast<int>(probabilities.size()));
    for (const AnimatorOverrideControllerProbability& p : probabilities)
      animatorOverrideControllers_->add(p.animatorOverrideController, p.probability);
    random_.seed(0);
  }
  if (animatorOverrideControllers_->count() == 0) return nullptr;
  return animatorOverrideControllers_->getRandomElement(random_);
}

}  // namespace Vt::GameSDK
