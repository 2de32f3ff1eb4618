// While a link is dragged out, previews a strut from its start joint to every joint within
// building reach: one instance of the material's preview template per joint in reach, as
// children of this object, its "StartJoint" and "EndJoint" bindings set to the two joints.
// The children are replaced whenever the reach handler reports a change.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "vidade/elements/vidade_joint.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::VavaveReriRIZ {

class VidadeJointReachHandler;
class VidadeLinkElementConfig;

class AutoStrutPreviewHandler : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(AutoStrutPreviewHandler, "Vt.VavaveReriRIZ.AutoStrutPreviewHandler", Essentials::InitializationBehaviour<>)

 public:
  static constexpr const char* kStartJoint = "StartJoint";
  static constexpr const char* kEndJoint = "EndJoint";

  AutoStrutPreviewHandler() = default;
  AutoStrutPreviewHandler(const AutoStrutPreviewHandler& o) : Essentials::InitializationBehaviour<>(o) {}

  // The previews shown now (children of this object).
  [[nodiscard]] int previewCount() const;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  void rebuild();

  engine::Ref<VidadeJointReachHandler> jointReachHandler_;
  // What the children show, so an unchanged reach builds nothing again (references, so a
  // joint destroyed and another made at its address count as a change).
  const VidadeLinkElementConfig* shownConfig_ = nullptr;
  engine::Ref<VidadeJoint> shownReference_;
  std::vector<engine::Ref<VidadeJoint>> shownJoints_;
};

}  // namespace Vt::VavaveReriRIZ
