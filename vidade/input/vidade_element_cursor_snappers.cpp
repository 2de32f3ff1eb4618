/*
 * Finds the element nearest to the cursor on the construction plane and accepts it if it is close
 * enough on screen. The base class does the gating and the distance test, while the two subclasses
 * supply only the nearest candidate from the joint or link registry. The search therefore runs in
 * plane units and the acceptance in screen units.
 */
#include "vidade/input/vidade_element_cursor_snappers.h"

#include "input/manipulation/element_manipulation_lock.h"
#include "input/plane/construction_plane.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ::Cursor {

bool AVidadeElementCursorSnapper::Active() {
  // Without a state manager no listed state can be checked, so the snapper stays inactive.
  if (GameSDK::ElementManipulationLock::IsLocked() || !stateManager) return false;
  // One matching entry is enough; the list is an "or", not an "and".
  for (const auto& s : activeInLayerStates)
    if (stateManager->isSet(s.Layer, s.State)) return true;
  return false;
}

bool AVidadeElementCursorSnapper::TrySnapToElement(const engine::Camera& viewCamera, engine::Vec2 cursorPosition_SS,
                                                   engine::Vec2 cursorPosition_PS, float selectionRadius_SS,
                                                   engine::Vec2& snappedPosition_PS,
                                                   GameSDK::ISelectableElement*& selectableElement) {
  // Both outputs are reset first, so a failed attempt leaves zero and null instead of an earlier
  // result.
  snappedPosition_PS = engine::Vec2::zero();
  selectableElement = nullptr;
  engine::Vec2 position_PS;
  GameSDK::ISelectableElement* element = nearest(cursorPosition_PS, position_PS);
  if (!element) return false;
  // The radius is on screen, so the reach on the plane follows the zoom.
  const engine::Vec3 screen = GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(&viewCamera, position_PS);
  // The limit is inclusive: an element 3 across and 4 up from the cursor is 5 away, so it snaps
  // with a radius of 5 but not with 4.
  if ((engine::Vec2(screen.x, screen.y) - cursorPosition_SS).magnitude() > selectionRadius_SS) return false;
  snappedPosition_PS = position_PS;
  selectableElement = element;
  return true;
}

GameSDK::ISelectableElement* VidadeJointCursorSnapper::nearest(engine::Vec2 cursorPosition_PS, engine::Vec2& position_PS) {
  return VidadeJointRegistry::getNearestJointPosition_PS(VidadeJoint::jointsRegistry().elements, cursorPosition_PS,
                                                         position_PS, 0.0f);
}

GameSDK::ISelectableElement* VidadeLinkCursorSnapper::nearest(engine::Vec2 cursorPosition_PS, engine::Vec2& position_PS) {
  return VidadeLinkComponent::linksRegistry().getNearestLinkPosition_PS(cursorPosition_PS, position_PS, 0.0f);
}

}  // namespace Vt::VavaveReriRIZ::Cursor
