/*
 * Maps a 0..1 height on the body as it now stands to the authored bands of its parts, and back.
 * The range runs between the outermost intact parts and is worked out from their flags on every
 * call, so no cached value can go stale. From start-up until destruction it also listens to each
 * listed part and passes its changes on.
 */
#include "entities/humanoid/body_parts/body_parts.h"

#include <algorithm>

#include "engine/base/math/mathf.h"

namespace Morn::Entities::Humanoid {

bool BodyParts::anyBodyPartDestroyed() const {
  for (const BodyPartConfig& c : _bodyPartsTopToBottom)
    if (c._bodyPart && c._bodyPart->destroyed()) return true;
  return false;
}

namespace {
// An empty slot counts as lost here, so mapping skips it, whereas anyBodyPartDestroyed ignores
// empty slots.
bool isDestroyed(const BodyParts::BodyPartConfig& c) { return !c._bodyPart || c._bodyPart->destroyed(); }
}  // namespace

// Only losses at the ends narrow the range. With thresholds 0.8, 0.4 and 0 from top to bottom,
// losing the top part gives (0, 0.8), losing the bottom one gives (0.4, 1), and losing just the
// middle one keeps (0, 1).
std::pair<float, float> BodyParts::getMappedMinMaxHeigthValues() const {
  float max = 1.0f;
  for (const BodyPartConfig& c : _bodyPartsTopToBottom) {
    if (!isDestroyed(c)) break;
    max = c._heigthThreshold;
  }
  float min = 0.0f;
  for (auto it = _bodyPartsTopToBottom.rbegin(); it != _bodyPartsTopToBottom.rend(); ++it) {
    // Assigned before the check, unlike max above: a threshold is a band's lower edge, so the
    // lowest intact part's own threshold is the minimum.
    min = it->_heigthThreshold;
    if (!isDestroyed(*it)) break;
  }
  return {min, max};
}

const BodyParts::BodyPartConfig& BodyParts::getMappedBodyPartConfig(float localHeigth) const {
  const auto [min, max] = getMappedMinMaxHeigthValues();
  const float m = localToMappedHeigth(localHeigth, min, max);
  // The first match from the top is the owner, which is why thresholds must fall down the list. A
  // lost middle band goes to the next intact part below: with 0.8, 0.4 and 0 and the middle part
  // lost, height 0.5 lands on the bottom part.
  for (const BodyPartConfig& c : _bodyPartsTopToBottom)
    if (!isDestroyed(c) && c._heigthThreshold <= m) return c;
  return _bodyPartsTopToBottom.back();
}

float BodyParts::localToMappedHeigth(float localHeigth01, float min, float max) {
  return engine::mathf::lerp(min, max, localHeigth01);
}

float BodyParts::mappedToLocalHeigth(float mappedHeigthMinMax, float min, float max) {
  return engine::mathf::inverseLerp(min, max, mappedHeigthMinMax);
}

float BodyParts::localToMappedHeigth(float localHeigth01) const {
  const auto [min, max] = getMappedMinMaxHeigthValues();
  return localToMappedHeigth(localHeigth01, min, max);
}

float BodyParts::mappedToLocalHeigth(float mappedHeigthMinMax) const {
  const auto [min, max] = getMappedMinMaxHeigthValues();
  return mappedToLocalHeigth(mappedHeigthMinMax, min, max);
}

engine::Routine BodyParts::awakeEx() {
  co_yield WaitAll{Vt::Essentials::InitializationBehaviour<>::awakeEx()};
  // A second start must not add the handlers again, or each change would be passed on twice.
  if (subscribed_) co_return;
  for (BodyPartConfig& c : _bodyPartsTopToBottom)
    if (c._bodyPart) c._bodyPart->destroyedChanged.add(this, &BodyParts::onPartDestroyedChanged);
  subscribed_ = true;
}

void BodyParts::onDestroyEx() {
  if (!subscribed_) return;
  for (BodyPartConfig& c : _bodyPartsTopToBottom)
    if (c._bodyPart) c._bodyPart->destroyedChanged.remove(this, &BodyParts::onPartDestroyedChanged);
  subscribed_ = false;
}

void BodyParts::onPartDestroyedChanged(BodyPart* part, bool destroyed) {
  BodyPartDestroyedChanged(part, destroyed);
  setChanged();
}

}  // namespace Morn::Entities::Humanoid
