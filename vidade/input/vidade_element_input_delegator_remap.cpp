/*
 * Decides when a selected element's main edit or delete is raised, and leaves the events
 * themselves to the subclass. Main edits are only marked by requestPrimary and raised from
 * onFrame, which gives a double tap the chance to withdraw them. The tap listeners live from
 * enable to disable, the others only while registered.
 */
#include "vidade/input/vidade_element_input_delegator_remap.h"

#include "engine/base/log.h"
#include "engine/loop/time.h"

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

using engine::actions::EventKind;

engine::Routine VidadeElementInputDelegator_Remap::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(cursorPositionSnapper_, {}, false, false, false)};
}

void VidadeElementInputDelegator_Remap::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  // The timed release must come before the double press: on the second tap's release the
  // prepare step decides whether both taps hit the same element.
  tapPrepared_ = listen("DeleteTap", EventKind::PressedForTimeJustReleased, [this](const auto&) { deleteTappedPrepared(); },
                        {.minTime = 0.01f, .maxTime = 0.3f});
  tapDouble_ = listen("DeleteTap", EventKind::DoublePressJustReleased, [this](const auto&) { deleteTapped(); });
}

void VidadeElementInputDelegator_Remap::onDisableEx() {
  AInputDelegator_Remap::onDisableEx();
  unlisten(tapPrepared_);
  unlisten(tapDouble_);
}

void VidadeElementInputDelegator_Remap::_Register() {
  addPrimaryListeners();
  delete_ = listen("Delete", EventKind::JustPressed, [this](const auto&) { deletePressed(); });
}

void VidadeElementInputDelegator_Remap::_UnRegister() {
  removePrimaryListeners();
  unlisten(delete_);
}

void VidadeElementInputDelegator_Remap::removePrimaryListeners() {
  for (auto& t : primary_) unlisten(t);
}

void VidadeElementInputDelegator_Remap::onFrame() {
  if (!wantsPrimary_) return;
  // Cleared before the call, so a request made during raisePrimary is kept for the next onFrame.
  wantsPrimary_ = false;
  raisePrimary();
}

void VidadeElementInputDelegator_Remap::requestPrimary() {
  // A delete earlier in the same frame wins: the request is dropped, not postponed.
  if (lastDeleteFrameCount_ == engine::Time::frameCount()) return;
  wantsPrimary_ = true;
}

void VidadeElementInputDelegator_Remap::deletePressed() {
  lastDeleteFrameCount_ = engine::Time::frameCount();
  raiseDelete();
}

void VidadeElementInputDelegator_Remap::refreshSelection() {
  if (cursorPositionSnapper_) cursorPositionSnapper_->UpdateElement();
}

void VidadeElementInputDelegator_Remap::deleteTappedPrepared() {
  // The snapper updates before the id is read, so the tap is judged by the refreshed selection.
  refreshSelection();
  const std::int32_t id = selectedElementId();
  // Two taps on element 7: the first finds -1 stored, disallows and stores 7; the second finds 7
  // and allows. A tap on 7 and then on 9 disallows and stores 9. The comparison must come before
  // the store, or it would always match itself.
  deleteAllowed_ = id != -1 && id == deletePreparedElementId_;
  deletePreparedElementId_ = id;
}

void VidadeElementInputDelegator_Remap::deleteTapped() {
  if (deletePreparedElementId_ == -1 || !deleteAllowed_) return;
  wantsPrimary_ = false;
  lastDeleteFrameCount_ = engine::Time::frameCount();
  raiseDelete();
  // Forgetting the id means that the next delete needs two fresh taps.
  deletePreparedElementId_ = -1;
}

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
