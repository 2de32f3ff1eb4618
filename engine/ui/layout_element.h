// Size hints one element gives the layout groups above it, and whether they leave it alone.
#pragma once
#include "engine/core/host_behaviour.h"

namespace engine::ui {

class LayoutElement : public HostBehaviour {
  ENGINE_TYPE(LayoutElement, "Engine.UI.LayoutElement", HostBehaviour)

 public:
  static void reflect(TypeBuilder<LayoutElement>& t);

 public:
  // Negative: not set (the element's content or rectangle decides).
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  // Share of the space a group hands out beyond the preferred sizes (0: none).
  float flexibleWidth = 0.0f;
  float flexibleHeight = 0.0f;
  // The groups neither place nor size it, nor count it.
  bool ignoreLayout = false;
};

}  // namespace engine::ui
