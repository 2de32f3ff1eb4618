// The construction's selectable elements and who may select them: an element is told when it
// becomes selected or deselected; a selector identifies itself with a priority.
#pragma once
#include <cstdint>
#include <typeinfo>

#include "engine/base/math/vec2.h"

namespace engine {
class Camera;
}

namespace Vt::GameSDK {

class IElementManipulator;

class IElementSelector {
 public:
  virtual ~IElementSelector() = default;
  [[nodiscard]] virtual bool Active() = 0;
  [[nodiscard]] virtual std::uint32_t Priority() const = 0;
};

class ISelectableElement {
 public:
  virtual ~ISelectableElement() = default;
  virtual void OnSelected() = 0;
  virtual void OnDeSelected() = 0;
  // The input delegator type that handles the element while it is selected.
  [[nodiscard]] virtual const std::type_info& InputDelegatorType() const = 0;
};

class IManipulateableElement : public virtual ISelectableElement {
 public:
  [[nodiscard]] virtual bool CanBeManipulatedBy(const IElementManipulator* manipulator) const = 0;
};

class IMoveableElement;

// A running drag of a movable element.
struct MovedElementMeta {
  IMoveableElement* element = nullptr;
  engine::Vec2 rawMovePosition_PS;
  engine::Vec2 alignedMovePosition_PS;
  engine::Vec2 moveStartPosition_PS;
  const engine::Camera* moveCamera = nullptr;
};

class IMoveableElement : public virtual IManipulateableElement {
 public:
  [[nodiscard]] virtual std::int32_t ElementId() const = 0;
  [[nodiscard]] virtual bool IsMovePositionValid() const = 0;
  // False refuses the drag; otherwise `moveStartPosition` is where it starts on the plane.
  virtual bool StartMove(engine::Vec2& moveStartPosition) = 0;
  virtual void MoveUpdate(const MovedElementMeta& moveMeta) = 0;
  virtual void MoveFinalized(const MovedElementMeta& moveMeta) = 0;
  virtual void MoveCancelled(const MovedElementMeta& moveMeta) = 0;
};

}  // namespace Vt::GameSDK
