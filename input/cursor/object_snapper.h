// A snapper knows one kind of element (joints, links, the selected waypoint) and tells the
// cursor snapper whether the cursor is close enough to one of them.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/render/camera.h"
#include "input/cursor/selectable_element.h"

namespace Vt::GameSDK::Cursor {

class IObjectSnapper {
 public:
  virtual ~IObjectSnapper() = default;
  // True when it snaps: `snappedPosition_PS` is the plane point, `selectableElement_optional`
  // the element to select or none. A snapper that does not snap sets the element to none.
  virtual bool TrySnapToElement(const engine::Camera& viewCamera, engine::Vec2 cursorPosition_SS,
                                engine::Vec2 cursorPosition_PS, float selectionRadius_SS,
                                engine::Vec2& snappedPosition_PS, ISelectableElement*& selectableElement_optional) = 0;
  [[nodiscard]] virtual bool Active() = 0;
  [[nodiscard]] virtual std::int32_t Priority() const = 0;
};

}  // namespace Vt::GameSDK::Cursor
