#include "vidade/input/joint_input_delegator_remap.h"

#include "engine/base/log.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/elements/vidade_joint.h"

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

using engine::actions::EventKind;

std::int32_t JointInputDelegator_Remap::selectedElementId() const {
  VidadeJoint* j = selectedJointBinding ? selectedJointBinding->data().get() : nullptr;
  if (j) return j->elementId();
  // A press on a joint starts a link from it at once, and the builder's lock hides the
  // selection until the release: a tap that has not dragged still counts on that joint, or
  // a double tap could never delete it.
  if (VidadeBuilder::doesSingletonInstanceExist()) {
    const VidadeBuilder* builder = VidadeBuilder::instance();
    if (builder->buildState() == VidadeBuilder::BuildState::BuildPrepared)
      if (const VidadeJoint* start = builder->buildMeta().startJoint.get()) return start->elementId();
  }
  return -1;
}

void JointInputDelegator_Remap::raisePrimary() {
  StartBuildPressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

void JointInputDelegator_Remap::raiseDelete() {
  DeleteJointPressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

namespace {
bool builderBusy() {
  return VidadeBuilder::doesSingletonInstanceExist() &&
         VidadeBuilder::instance()->buildState() != VidadeBuilder::BuildState::ReadyToBuild;
}
}  // namespace

void JointInputDelegator_Remap::onEnableEx() {
  VidadeElementInputDelegator_Remap::onEnableEx();
  // Heard before the link being built hears the same press (its listeners come later): a press
  // that places or drops a link is no tap or hold on the joint the link ended at.
  auto pressed = [this](const auto&) { pressEndsABuild_ = builderBusy(); };
  pressBuild_ = listen("Build", EventKind::JustPressed, pressed);
  pressSwipe_ = listen("BuildSwipe", EventKind::JustPressed, pressed);
  // A finger held on the joint starts the link at once (the swipe drags it out).
  swipe_ = listen("BuildSwipe", EventKind::JustPressedForTime, [this](const auto&) { requestBuild(); }, {.time = 0.01f});
}

void JointInputDelegator_Remap::onDisableEx() {
  VidadeElementInputDelegator_Remap::onDisableEx();
  unlisten(swipe_);
  unlisten(pressBuild_);
  unlisten(pressSwipe_);
}

void JointInputDelegator_Remap::requestBuild() {
  if (!pressEndsABuild_) requestPrimary();
}

void JointInputDelegator_Remap::addPrimaryListeners() {
  primary_[0] = listen("Build", EventKind::PressedForTimeJustReleased, [this](const auto&) { requestBuild(); },
                       {.minTime = 0.011f, .maxTime = 0.3f});
}

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
