/*
 * Turns named events of a protagonist into animator parameters. The entity and the subscription
 * are set up on awake and enable; each event then picks a mapping list by its direction, applies
 * the matching entry if there is one, and finally writes the direction float. The animator is
 * looked up only when an event needs it.
 */
#include "entities/visuals/event_handler_animator.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/physics_entity_protagonist.h"

namespace Morn::Entities::Visuals {

using Directions::Direction;

void EventHandler_Animator::reflect(engine::TypeBuilder<EventHandler_Animator>& t) {
  t.field("upDownDirectionPropertyName", &EventHandler_Animator::upDownDirectionPropertyName);
}

bool EventHandler_Animator::parseBool(const std::string& text, bool& ok) {
  std::string lower(text);
  // The unsigned char parameter is needed because std::tolower is undefined for negative char
  // values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  ok = lower == "true" || lower == "false";
  return lower == "true";
}

void EventHandler_Animator::handleEvent(Direction direction, const std::string& eventName) {
  // Without an authored animator, the model's below this object (models come after start-up).
  if (!animator) animator = sceneObject().getComponentInChildren<engine::AnimStateMachine>(true);
  engine::AnimStateMachine* a = animator.get();
  // With no animator the event is dropped, and the next one searches again.
  if (!a) return;
  const std::vector<EventMapping>& list = direction == Direction::Down ? eventsMappingsTopToBot
                                          : direction == Direction::Up ? eventsMappingsBotToTop
                                                                       : eventsMappingsDefault;
  // The first entry with this name wins, so a later duplicate has no effect. An event without an
  // entry still reaches the direction float below.
  const auto it = std::find_if(list.begin(), list.end(), [&](const EventMapping& m) { return m._eventName == eventName; });
  if (it != list.end()) {
    // A trigger carries no value, so _animatorPropertyValue is read only for bools.
    if (it->_animatorPropertyType == AnimatorPropertyTypeEnum::Trigger) {
      a->setTrigger(it->_animatorProperty);
    } else {
      bool ok = false;
      const bool value = parseBool(it->_animatorPropertyValue, ok);
      if (!ok)
        engine::Log::warning("[EventHandler_Animator] \"" + it->_animatorPropertyValue + "\" is no bool value for " +
                                 it->_animatorProperty + "; false is set",
                             this);
      a->setBool(it->_animatorProperty, value);
    }
  }
  // Other directions leave the float at its last value.
  if (direction == Direction::Up || direction == Direction::Down)
    a->setFloat(upDownDirectionPropertyName, direction == Direction::Up ? 1.0f : -1.0f);
}

engine::Routine EventHandler_Animator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
  // An entity that was assigned beforehand is kept; the parents are searched only when there is
  // none.
  if (!eventHandlingEntity)
    eventHandlingEntity = sceneObject().getComponentInParent<Humanoid::PhysicsEntity_Protagonist>(true);
}

void EventHandler_Animator::onEnableEx() {
  if (eventHandlingEntity && !subscribed_) {
    eventHandlingEntity->OnEvent.add(this, &EventHandler_Animator::handleEvent);
    subscribed_ = true;
  }
}

void EventHandler_Animator::onDisableEx() {
  if (eventHandlingEntity && subscribed_) eventHandlingEntity->OnEvent.remove(this, &EventHandler_Animator::handleEvent);
  subscribed_ = false;
}

}  // namespace Morn::Entities::Visuals
