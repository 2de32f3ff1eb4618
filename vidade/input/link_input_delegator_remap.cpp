/*
 * Supplies the link's part of the shared element input: which id is selected, and which events the
 * main edit and the delete raise. The base class decides when each is raised.
 */
#include "vidade/input/link_input_delegator_remap.h"

#include "engine/base/log.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

using engine::actions::EventKind;

std::int32_t LinkInputDelegator_Remap::selectedElementId() const {
  VidadeLinkComponent* l = selectedLinkBinding ? selectedLinkBinding->data().get() : nullptr;
  // The base class reads -1 as no selection, so a double tap then deletes nothing.
  return l ? l->elementId() : -1;
}

void LinkInputDelegator_Remap::raisePrimary() {
  ToggleLinkPressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

void LinkInputDelegator_Remap::raiseDelete() {
  DeleteLinkPressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

void LinkInputDelegator_Remap::addPrimaryListeners() {
  // A press held for 0.2 falls within the limits, one held for 0.5 does not. The request is raised
  // later, from the base class's onFrame.
  primary_[0] = listen("Toggle", EventKind::PressedForTimeJustReleased, [this](const auto&) { requestPrimary(); },
                       {.minTime = 0.01f, .maxTime = 0.3f});
}

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
