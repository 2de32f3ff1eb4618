/*
 * Turns the reach handler's static data into child preview objects. Each service change leads to a
 * rebuild, which first compares the data with what the children already show. If nothing but
 * positions can differ, the existing lines are refreshed; otherwise the children are destroyed and
 * created anew. This keeps a drag from instantiating previews at each cursor step.
 */
#include "vidade/visuals/auto_strut_preview_handler.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/visuals/strut_preview_line_renderer_feeder.h"
#include "vidade/visuals/vidade_joint_root_binding.h"

namespace Vt::VavaveReriRIZ {

// Start-up waits for the reach handler, although the data is read from its statics: the instance
// is the source of the change notices.
engine::Routine AutoStrutPreviewHandler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(jointReachHandler_)};
}

void AutoStrutPreviewHandler::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  rebuild();
}

int AutoStrutPreviewHandler::previewCount() const { return static_cast<int>(transform().children().size()); }

void AutoStrutPreviewHandler::rebuild() {
  const VidadeLinkElementConfig* config = VidadeJointReachHandler::LinkElementConfig;
  VidadeJoint* reference = VidadeJointReachHandler::ReferenceJoint;
  const auto& inReach = VidadeJointReachHandler::inReachJoints();
  // The same joints as shown: only the loose end moved, the lines follow it.
  const auto same = [](const engine::Ref<VidadeJoint>& shown, const VidadeJoint* now) {
    return shown.get() == now && (now != nullptr || !shown);
  };
  // The four-iterator comparison checks length and order too, so A, B followed by B, A counts as a
  // change and rebuilds.
  if (config == shownConfig_ && same(shownReference_, reference) &&
      std::equal(inReach.begin(), inReach.end(), shownJoints_.begin(), shownJoints_.end(),
                 [&](const VidadeJoint* now, const engine::Ref<VidadeJoint>& shown) { return same(shown, now); })) {
    for (engine::Transform* child : transform().children())
      if (auto* f = child->sceneObject().getComponent<StrutPreviewLineRendererFeeder>()) f->refreshLine();
    return;
  }
  // Recorded before the early exit below, so a config without a preview template is also
  // remembered and the same data does not start another rebuild.
  shownConfig_ = config;
  shownReference_ = reference;
  shownJoints_.clear();
  for (VidadeJoint* j : inReach) shownJoints_.emplace_back(j);

  // A copy, because destroying a child alters the live child list while the loop is running.
  const std::vector<engine::Transform*> old = transform().children();
  for (engine::Transform* child : old) Essentials::SceneObjectHelper::destroyImmediate(child->sceneObject());
  engine::SceneObject* prefab = config ? config->previewPrefab.get() : nullptr;
  if (!prefab || !reference) return;
  // Held until the function returns, so it covers both the creation of the previews and the
  // setting of their joints.
  auto unlock = Essentials::Initializer::lock();
  for (VidadeJoint* joint : inReach) {
    // A strut from the reference joint to itself would have no length.
    if (!joint || joint == reference) continue;
    engine::SceneObject& preview = Essentials::SceneObjectHelper::instantiate(
        *prefab, &transform(), std::nullopt, std::nullopt, std::nullopt, {}, Essentials::ActivationType::AlwaysActivate);
    // One preview may carry several bindings; the name decides which end each of them receives,
    // and other names are left untouched.
    for (VidadeJointRootBinding* b : preview.getComponentsInChildren<VidadeJointRootBinding>(true)) {
      if (b->injectName() == kStartJoint) b->setImmediate(engine::Ref<VidadeJoint>(reference));
      if (b->injectName() == kEndJoint) b->setImmediate(engine::Ref<VidadeJoint>(joint));
    }
  }
}

}  // namespace Vt::VavaveReriRIZ
