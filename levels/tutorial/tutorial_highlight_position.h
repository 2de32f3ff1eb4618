// The tutorial's pointer: an arrow on a screen-space canvas placed beside the object whose
// path a layer of the state manager holds, turned to point at it and kept off the screen's
// borders. A visibility shows its children while the pointer has a target.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state_callback_order.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"
#include "framework/ui/visibility/visibility.h"

namespace Vt::GameSDK::Levels {

class TutorialHighlightPosition : public Essentials::InitializationBehaviour<>, public Essentials::ILayerStateCallbackOrder {
  ENGINE_TYPE(TutorialHighlightPosition, "Vt.GameSDK.Levels.TutorialHighlightPosition",
              Essentials::InitializationBehaviour<>)

 public:
  TutorialHighlightPosition() = default;
  TutorialHighlightPosition(const TutorialHighlightPosition& o)
      : InitializationBehaviour(o),
        stateManagerName(o.stateManagerName),
        tutorialHighlightLayer(o.tutorialHighlightLayer),
        camera(o.camera),
        liveUpdate(o.liveUpdate),
        topBorderPercent(o.topBorderPercent),
        leftBorderPercent(o.leftBorderPercent),
        rightBorderPercent(o.rightBorderPercent),
        bottomBorderPercent(o.bottomBorderPercent) {}

  std::string stateManagerName;
  std::string tutorialHighlightLayer = "TutorialHighlight";
  engine::Ref<engine::Camera> camera;
  bool liveUpdate = false;
  float topBorderPercent = 0.1f;
  float leftBorderPercent = 0.1f;
  float rightBorderPercent = 0.1f;
  float bottomBorderPercent = 0.1f;

  [[nodiscard]] engine::SceneObject* CurrentGo() const { return currentGo_.get(); }
  [[nodiscard]] const std::string& currentGoPath() const { return currentGoPath_; }
  int layerStateCallbackOrder() const override { return 100; }

  void UpdatePosition();
  // The pointer's anchor on the target's screen rectangle and its angle, from where the
  // target lies in the viewport (fractions, y up).
  struct Placement {
    engine::Vec2 anchor;
    float angle = 0;
  };
  [[nodiscard]] Placement placementFor(engine::Vec2 s0, engine::Vec2 s1, engine::Vec2 v0, engine::Vec2 v1) const;
  // "A/B/C": the first active object named A, then its children by name.
  [[nodiscard]] static engine::SceneObject* findByPath(std::string_view path);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onLateFrame() override;

 private:
  void layerStateChanged(const Essentials::LayerStateTransition& transition);
  void readPathAndUpdate();
  void setCurrentGo(engine::SceneObject* target);
  bool measure(engine::SceneObject& target, engine::Vec2& s0, engine::Vec2& s1, engine::Vec2& v0, engine::Vec2& v1);

  engine::Ref<Essentials::StateManager> stateManager;
  engine::Ref<engine::SceneObject> currentGo_;
  std::string currentGoPath_;
  // The hierarchy's version at the last look-up by path; 0 forces the next one.
  std::uint64_t lookedUpAt_ = 0;
  std::vector<engine::Ref<engine::Renderer>> rendererCache_;
  bool rendererCacheValid_ = false;
  bool subscribed_ = false;
};

class TutorialHighlightPositionFocusedObjectActiveVisibility : public Essentials::Visibility<TutorialHighlightPosition> {
  ENGINE_TYPE(TutorialHighlightPositionFocusedObjectActiveVisibility,
              "Vt.GameSDK.Levels.TutorialHighlightPositionFocusedObjectActiveVisibility",
              Essentials::Visibility<TutorialHighlightPosition>)

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::GameSDK::Levels
