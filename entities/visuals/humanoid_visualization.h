// Which drawn model a humanoid wears and at which depth its visuals are placed: one model of
// the configuration's list (a fixed index or a random pick) under `parent`, and a random depth
// offset per humanoid, both chosen once at start-up.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace engine {
class SceneObject;
}

namespace Morn::Entities::Visuals {

// The model templates a humanoid kind may wear.
struct HumanoidVisualizationConfiguration {
  std::vector<engine::SceneObject*> prefabs;
};

class HumanoidVisualization : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(HumanoidVisualization, "HumanoidVisualization",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  static constexpr float visualPlaneZ = 1.0f;
  static void reflect(engine::TypeBuilder<HumanoidVisualization>& t);
  // The members level scene files carry.
  static void registerSceneMembers();

  HumanoidVisualization() = default;
  HumanoidVisualization(const HumanoidVisualization& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        useRandomVisualization(o.useRandomVisualization),
        visualizationIndex(o.visualizationIndex),
        randomZOffsetRange(o.randomZOffsetRange),
        humanoidVisualizationConfiguration(o.humanoidVisualizationConfiguration),
        parent(o.parent) {}

  // The depth of the humanoid's visuals.
  [[nodiscard]] float positionZ() const { return zOffset + visualPlaneZ; }
  // Destroys the current model and instantiates the chosen one under `parent`; an index
  // outside the list is logged and leaves no model.
  void initializeVisualization();
  [[nodiscard]] engine::SceneObject* model() const { return model_; }
  // Dresses the model (this one and any chosen later) in `shirt`: a survivor wears its own colour.
  void setShirtColor(engine::Color shirt);
  [[nodiscard]] const std::optional<engine::Color>& shirtColor() const { return shirt_; }

  bool useRandomVisualization = false;
  int32_t visualizationIndex = 0;
  float randomZOffsetRange = 1.0f;
  std::shared_ptr<HumanoidVisualizationConfiguration> humanoidVisualizationConfiguration;
  engine::Ref<engine::Transform> parent;
  float zOffset = 0.0f;

 protected:
  engine::Routine awakeEx() override;

 private:
  void applyShirt();
  engine::SceneObject* model_ = nullptr;
  std::optional<engine::Color> shirt_;
};

}  // namespace Morn::Entities::Visuals
