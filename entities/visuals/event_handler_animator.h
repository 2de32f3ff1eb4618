// Sets animator parameters from the named events a survivor raises (portal passages): a
// trigger or a bool per event name, looked up in the list for the direction, and the up-down
// direction float for upward and downward events.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/anim_state_machine.h"
#include "engine/core/ref.h"
#include "entities/directions/direction.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "framework/lifecycle/initialization_behaviour.h"


namespace Morn::Entities::Visuals {

enum class AnimatorPropertyTypeEnum : int32_t { Bool = 0, Trigger = 1 };

struct EventMapping {
  std::string _eventName;
  std::string _animatorProperty;
  AnimatorPropertyTypeEnum _animatorPropertyType = AnimatorPropertyTypeEnum::Bool;
  std::string _animatorPropertyValue = "true";

  [[nodiscard]] const std::string& eventName() const { return _eventName; }
  [[nodiscard]] const std::string& animatorProperty() const { return _animatorProperty; }
  [[nodiscard]] AnimatorPropertyTypeEnum animatorPropertyType() const { return _animatorPropertyType; }
  [[nodiscard]] const std::string& animatorPropertyValue() const { return _animatorPropertyValue; }
};

class EventHandler_Animator : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(EventHandler_Animator, "Morn.Entities.Visuals.EventHandler_Animator",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<EventHandler_Animator>& t);
  EventHandler_Animator() = default;
  EventHandler_Animator(const EventHandler_Animator& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        eventHandlingEntity(o.eventHandlingEntity),
        eventsMappingsBotToTop(o.eventsMappingsBotToTop),
        eventsMappingsTopToBot(o.eventsMappingsTopToBot),
        eventsMappingsDefault(o.eventsMappingsDefault),
        animator(o.animator),
        upDownDirectionPropertyName(o.upDownDirectionPropertyName) {}

  // One event: the mapping of its list, then the direction float for Up and Down.
  void handleEvent(Directions::Direction direction, const std::string& eventName);
  // "true" or "false" in any letter case; anything else is logged and reads as false.
  [[nodiscard]] static bool parseBool(const std::string& text, bool& ok);

  engine::Ref<Humanoid::PhysicsEntity_Protagonist> eventHandlingEntity;
  std::vector<EventMapping> eventsMappingsBotToTop;
  std::vector<EventMapping> eventsMappingsTopToBot;
  std::vector<EventMapping> eventsMappingsDefault;
  engine::Ref<engine::AnimStateMachine> animator;
  std::string upDownDirectionPropertyName = "LadderDirection";

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Visuals
