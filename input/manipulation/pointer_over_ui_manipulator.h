// The pointer resting on blocking UI as a pseudo-tool: busy while the pointer is over an
// element of a blocking layer (and stays so while it remains over any UI after that), so a
// press on a button does not build. Casts UI rays at most once per frame.
#pragma once
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/tags_layers.h"
#include "engine/ui/event_system.h"
#include "input/manipulation/element_manipulator.h"

class PointerOverUIManipulator final : public engine::HostBehaviour, public Vt::GameSDK::IElementManipulator {
  ENGINE_TYPE(PointerOverUIManipulator, "PointerOverUIManipulator", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<PointerOverUIManipulator>& t);

 public:
  engine::LayerMask blockingLayers{0xFFFFFFFFu};

  [[nodiscard]] const std::string& ManipulatorIdentifier() const override;
  [[nodiscard]] bool IsManipulating() override;
  void Cancel() override {}

  // How many evaluations ran (each casts UI rays once).
  [[nodiscard]] int evaluationCount() const { return evaluations_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool evaluate();
  std::int64_t lastCheckedFrameCount_ = -1;
  bool isManipulating_ = false;
  engine::ui::EventSystem* eventSystem_ = nullptr;
  std::vector<engine::ui::RaycastResult> raycastHelper_;
  engine::ui::PointerData pointerEventData_;
  int evaluations_ = 0;
};
