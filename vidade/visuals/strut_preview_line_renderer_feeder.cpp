/*
 * Feeds a line renderer from two joint bindings looked up by name. Service changes redraw the
 * line, and the preview handler calls refreshLine directly when a joint moved but its binding
 * stayed the same.
 */
#include "vidade/visuals/strut_preview_line_renderer_feeder.h"

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "vidade/visuals/vidade_joint_root_binding.h"

namespace Vt::VavaveReriRIZ {

engine::Routine StrutPreviewLineRendererFeeder::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(startJointBinding_, startJointBindingName),
                   getService(endJointBinding_, endJointBindingName)};
  // A renderer assigned beforehand wins over the one on this object.
  if (!lineRenderer) lineRenderer = sceneObject().getComponent<engine::LineRenderer>();
}

void StrutPreviewLineRendererFeeder::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  refreshLine();
}

void StrutPreviewLineRendererFeeder::refreshLine() {
  engine::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  // Emptied before the joints are checked, so losing a binding leaves no old strut on screen.
  line->positions.clear();  // keeps the capacity
  const VidadeJoint* from = startJointBinding_ && startJointBinding_->isBound() ? startJointBinding_->data().get() : nullptr;
  const VidadeJoint* to = endJointBinding_ && endJointBinding_->isBound() ? endJointBinding_->data().get() : nullptr;
  if (!from || !to) return;
  const engine::Vec2 a = from->buildPosition(), b = to->buildPosition();
  // Build positions are two-dimensional, so the line is laid in the plane z = 0.
  positions_ = {engine::Vec3{a.x, a.y, 0.0f}, engine::Vec3{b.x, b.y, 0.0f}};
  line->positions.assign(positions_.begin(), positions_.end());
}

}  // namespace Vt::VavaveReriRIZ
