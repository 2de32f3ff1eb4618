// Cheat-menu settings: the canvas groups and objects it may hide; nothing runs here.
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace Vt::Essentials {

// Pure data: it overrides no engine callback, and both lists start empty, so a fresh component
// names nothing to hide.
class CheatGUIHandleCanvasGroup final : public engine::HostBehaviour {
  ENGINE_TYPE(CheatGUIHandleCanvasGroup, "Vt.Essentials.CheatGUIHandleCanvasGroup", engine::HostBehaviour)

 public:
  std::vector<engine::Ref<engine::ui::CanvasGroup>> canvasGroups;
  std::vector<engine::Ref<engine::Transform>> deActivateTransforms;

  // The keys repeat the member names exactly, including the inner capital in deActivateTransforms,
  // so a renamed member needs its key considered separately.
  static void reflect(engine::TypeBuilder<CheatGUIHandleCanvasGroup>& t) {
    t.field("canvasGroups", &CheatGUIHandleCanvasGroup::canvasGroups);
    t.field("deActivateTransforms", &CheatGUIHandleCanvasGroup::deActivateTransforms);
  }
};

}  // namespace Vt::Essentials
