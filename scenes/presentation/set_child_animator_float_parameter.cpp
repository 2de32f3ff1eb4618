/*
 * Writes one float parameter into a child's animator each frame, finding that animator on demand.
 */
#include "scenes/presentation/set_child_animator_float_parameter.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Vt::GameSDK {

void SetChildAnimatorFloatParameter::reflect(engine::TypeBuilder<SetChildAnimatorFloatParameter>& t) {
  t.field("parameterName", &SetChildAnimatorFloatParameter::parameterName);
  t.field("value", &SetChildAnimatorFloatParameter::value);
}

void SetChildAnimatorFloatParameter::onFrame() {
  // Only the first child is searched, and only while no animator is held; a failed search is
  // repeated next frame.
  if (!animator_ && transform().childCount() > 0)
    animator_ = transform().children().front()->sceneObject().getComponentInChildren<engine::AnimStateMachine>(true);
  if (engine::AnimStateMachine* a = animator_.get()) a->setFloat(parameterName, value);
}

}  // namespace Vt::GameSDK
