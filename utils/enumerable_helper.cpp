/*
 * Hands out one process-wide generator by reference, so callers without their own engine advance
 * the same sequence.
 */
#include "utils/enumerable_helper.h"

#include <chrono>

namespace Vt::Essentials::EnumerableHelper {

Math::RandomEngine& sharedRandom() {
  static Math::RandomEngine generator(
      static_cast<Math::RandomEngine::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

}  // namespace Vt::Essentials::EnumerableHelper
