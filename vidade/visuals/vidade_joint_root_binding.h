// A settable joint binding: a strut preview carries two, registered as "StartJoint" and
// "EndJoint", which its line feeder follows.
#pragma once
#include "engine/core/ref.h"
#include "framework/bindings/root_binding.h"
#include "vidade/elements/vidade_joint.h"

namespace Vt::VavaveReriRIZ {

class VidadeJointRootBinding final : public Essentials::RootBinding<engine::Ref<VidadeJoint>> {
  ENGINE_TYPE(VidadeJointRootBinding, "Vt.VavaveReriRIZ.VidadeJointRootBinding",
              Essentials::RootBinding<engine::Ref<VidadeJoint>>)

 public:
  static void reflect(engine::TypeBuilder<VidadeJointRootBinding>& t) { (void)t; }
};

}  // namespace Vt::VavaveReriRIZ
