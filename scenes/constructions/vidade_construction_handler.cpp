/*
 * Moves the bridge between the live link and joint registries and stored bytes. Storing copies
 * both registries into one record and serializes it. Restoring decodes and checks the record,
 * reserves its ids, empties the bridge and then runs one build command per saved link. Joints are
 * not built on their own: they reach the commands only as the ends of links. The checks made
 * before the bridge is emptied leave it untouched when they fail.
 */
#include "scenes/constructions/vidade_construction_handler.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/base/log.h"
#include "scenes/constructions/serialized_vidade.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_construction_element.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"

namespace Vt::GameSDK::SceneConstruction {

namespace V = VavaveReriRIZ;
using Serializer::DeSerializationStatus;

// Links alone decide; joints without a link do not count as something to save.
bool VidadeConstructionHandler::hasDataToSave() const { return !V::VidadeLinkComponent::linksRegistry().elements.empty(); }

void VidadeConstructionHandler::destroyVidade() {
  V::VidadeLinkComponent::linksRegistry().destroyAllElements();
  V::VidadeJoint::jointsRegistry().destroyAllElements();
}

void VidadeConstructionHandler::destroyVidadeWithoutUndo() {
  // The lock lasts as long as this object, so it has to be named and taken before anything is
  // destroyed.
  auto lock = Undo::ChangeHistory::lock();
  destroyVidade();
}

Serializer::HostBytes VidadeConstructionHandler::_store() {
  const std::vector<V::SerializedVidadeJoint> joints = V::VidadeJoint::jointsRegistry().getVidadeData();
  const std::vector<V::SerializedVidadeLink> links = V::VidadeLinkComponent::linksRegistry().getVidadeData();
  V::SerializedVidade record(joints, links);
  std::vector<uint8_t> out;
  // No bytes means store() keeps none, and a later restore() then does nothing.
  if (V::saveSerializedVidade(record, out) != DeSerializationStatus::Success) return std::nullopt;
  return out;
}

void VidadeConstructionHandler::_restore(const std::vector<uint8_t>& data) {
  std::optional<V::SerializedVidade> record;
  if (V::loadSerializedVidade(data, record) != DeSerializationStatus::Success || !record || !record->isValid()) return;
  // Link ends could not be resolved without joints, so this fails while the old bridge still
  // stands.
  if (!record->VidadeLinks->empty() && (!record->VidadeJoints || record->VidadeJoints->empty()))
    throw std::runtime_error("[SerializedVidade] Unsupported savegame (too old?)");
  int32_t maxId = 0;
  for (const V::SerializedVidadeLink& l : *record->VidadeLinks) maxId = std::max(maxId, std::abs(l.ElementId));
  if (record->VidadeJoints)
    for (const V::SerializedVidadeJoint& j : *record->VidadeJoints) maxId = std::max(maxId, std::abs(j.ElementId));
  // New elements must not receive an id the saved bridge uses. Saved ids 5, -12 and 8 give a
  // maximum of 12, so the counter is raised to 13; a counter already at 40 stays there, as it
  // never goes down.
  if (maxId + 1 > V::VidadeConstructionElement::ElementIdCnt) V::VidadeConstructionElement::ElementIdCnt = maxId + 1;

  // Held until the function ends, also by an exception, so neither the removal nor the rebuilding
  // can be undone step by step.
  auto lock = Undo::ChangeHistory::lock();
  destroyVidade();
  for (const V::SerializedVidadeLink& l : *record->VidadeLinks) {
    const V::SerializedVidade::JointPosition from = record->getJointPosition(l.FromJointId);
    const V::SerializedVidade::JointPosition to = record->getJointPosition(l.ToJointId);
    std::shared_ptr<V::VidadeLinkElementConfig> config;
    // Empty entries are passed over, and with duplicate ids the last one is used.
    for (const auto& c : linkConfigs)
      if (c && c->id == l.ConfigId) config = c;
    if (!config) {
      engine::Log::error("[VidadeConstructionHandler] Unknown link material " + std::to_string(l.ConfigId));
      // The old bridge is already gone here: links built before this one stay, and the rest are
      // not built.
      throw std::runtime_error("unknown link material " + std::to_string(l.ConfigId));
    }
    V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
    c.LinkConfig = config;
    c.StartJointPosition_PS = from.position;
    c.EndJointPosition_PS = to.position;
    c.StartJointElementId = from.elementId;
    c.EndJointElementId = to.elementId;
    c.IsPreview = false;
    c.IsValid = true;
    c.ElementId = l.ElementId;
    (void)c.perform();
  }
}

void VidadeConstructionHandler::_clear(bool undoable) {
  if (undoable) destroyVidade();
  else destroyVidadeWithoutUndo();
}

}  // namespace Vt::GameSDK::SceneConstruction
