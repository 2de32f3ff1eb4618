// Draws one previewed strut: the line renderer's two points are the build positions of the
// joints bound as "StartJoint" and "EndJoint"; with either unbound the line is empty.
#pragma once
#include <array>
#include <string>

#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::VavaveReriRIZ {

class VidadeJointRootBinding;

class StrutPreviewLineRendererFeeder : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(StrutPreviewLineRendererFeeder, "Vt.VavaveReriRIZ.StrutPreviewLineRendererFeeder",
              Essentials::InitializationBehaviour<>)

 public:
  StrutPreviewLineRendererFeeder() = default;
  StrutPreviewLineRendererFeeder(const StrutPreviewLineRendererFeeder& o)
      : Essentials::InitializationBehaviour<>(o),
        lineRenderer(o.lineRenderer),
        startJointBindingName(o.startJointBindingName),
        endJointBindingName(o.endJointBindingName) {}

  // Found on the same object when not set.
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::string startJointBindingName = "StartJoint";
  std::string endJointBindingName = "EndJoint";

  // Reads the two joints' build positions again (a joint moved while its bindings stayed).
  void refreshLine();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  VidadeJointRootBinding* startJointBinding_ = nullptr;
  VidadeJointRootBinding* endJointBinding_ = nullptr;
  std::array<engine::Vec3, 2> positions_{};
};

}  // namespace Vt::VavaveReriRIZ
