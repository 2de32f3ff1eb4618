/*
 * Knocks a riding humanoid off once its body turns too far against the vehicle's body. Each
 * attachment looks up its humanoid and joins the handler's list when enabled, and leaves it when
 * disabled. The handler exposes handle() as its step action, which runs checkAngle() on the listed
 * attachments.
 */
#include "entities/vehicles/humanoid_vehicle_attachment.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

using Morn::Entities::Humanoid::Intent;
using Morn::Entities::Humanoid::PhysicsEntity_Humanoid;
using Morn::Entities::Humanoid::TransitionEvent;

void HumanoidVehicleAttachment::reflect(engine::TypeBuilder<HumanoidVehicleAttachment>& t) {
  t.field("vehicleBody", &HumanoidVehicleAttachment::vehicleBody);
  t.field("humanoidBody", &HumanoidVehicleAttachment::humanoidBody);
  t.field("angleLimit", &HumanoidVehicleAttachment::angleLimit);
}

float HumanoidVehicleAttachment::deltaAngle(float from, float to) {
  // fmod keeps the sign of its first argument, so the next two lines fold the result: 350 to 10
  // gives -340, then 20; 10 to 350 gives 340, then -20. An exact half turn may come out as 180 or,
  // for other inputs, stay within that bound.
  float d = std::fmod(to - from, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

void HumanoidVehicleAttachment::findHumanoid() {
  if (humanoid || !humanoidBody) return;
  humanoid = humanoidBody->sceneObject().getComponentInParent<PhysicsEntity_Humanoid>(true);
}

void HumanoidVehicleAttachment::onCreate() { findHumanoid(); }

void HumanoidVehicleAttachment::onEnable() {
  // Bodies assigned after creation (by code rather than a template) are looked up here.
  findHumanoid();
  if (HumanoidVehicleAttachmentHandler* handler = HumanoidVehicleAttachmentHandler::instance()) handler->Register(this);
}

void HumanoidVehicleAttachment::onDisable() {
  // The handler stores raw pointers, so an attachment has to leave the list before it goes away;
  // if the handler is already gone there is nothing to leave.
  if (HumanoidVehicleAttachmentHandler::doesSingletonInstanceExist())
    HumanoidVehicleAttachmentHandler::instance()->Unregister(this);
}

void HumanoidVehicleAttachment::checkAngle() {
  if (!humanoid || !vehicleBody || !humanoidBody) return;
  // Other intents are ignored, so a humanoid that is not riding can turn freely.
  if (humanoid->humanoidState().intent() != Intent::RidingPickup) return;
  const float d = deltaAngle(vehicleBody->rotation(), humanoidBody->rotation());
  if (std::fabs(d) >= angleLimit) humanoid->fire(TransitionEvent::Hit);
}

HumanoidVehicleAttachmentHandler::HumanoidVehicleAttachmentHandler() : handle_([this] { handle(); }) {}

// The action captures `this`, so the copy builds its own; taking the other's would step the other
// handler's attachments. The list is not copied either and starts empty.
HumanoidVehicleAttachmentHandler::HumanoidVehicleAttachmentHandler(const HumanoidVehicleAttachmentHandler& o)
    : Morn::Entities::APhysicsComponentsHandler<HumanoidVehicleAttachmentHandler, HumanoidVehicleAttachment>(o),
      handle_([this] { handle(); }) {}

void HumanoidVehicleAttachmentHandler::Register(HumanoidVehicleAttachment* attachment) {
  if (!attachment) return;
  // Registering twice must not add a second entry, as one Unregister removes just one.
  if (std::find(humanoidVehicleAttachments_.begin(), humanoidVehicleAttachments_.end(), attachment) !=
      humanoidVehicleAttachments_.end())
    return;
  humanoidVehicleAttachments_.push_back(attachment);
}

void HumanoidVehicleAttachmentHandler::Unregister(HumanoidVehicleAttachment* attachment) {
  auto it = std::find(humanoidVehicleAttachments_.begin(), humanoidVehicleAttachments_.end(), attachment);
  if (it != humanoidVehicleAttachments_.end()) humanoidVehicleAttachments_.erase(it);
}

void HumanoidVehicleAttachmentHandler::handle() {
  // The index and the size are re-read on each pass, so the loop stays in bounds if a fired Hit
  // changes the list.
  for (std::size_t i = 0; i < humanoidVehicleAttachments_.size(); ++i) humanoidVehicleAttachments_[i]->checkAngle();
}
