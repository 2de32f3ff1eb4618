/*
 * Picks one model prefab at wake-up, replaces whatever hangs under the parent with an instance of
 * it and dresses that instance in the shirt colour. Colour and model may arrive in either order:
 * both paths end in applyShirt, which does nothing until the two are present.
 */
#include "entities/visuals/humanoid_visualization.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "entities/visuals/humanoid_figure.h"
#include "scenes/serialization/scene_attributes.h"
#include "utils/random_helper.h"

namespace Morn::Entities::Visuals {

namespace {
constexpr int32_t kUseRandomVisualizationId = 1;
constexpr int32_t kVisualizationIndexId = 2;
}  // namespace

void HumanoidVisualization::reflect(engine::TypeBuilder<HumanoidVisualization>& t) {
  t.field("useRandomVisualization", &HumanoidVisualization::useRandomVisualization);
  t.field("visualizationIndex", &HumanoidVisualization::visualizationIndex);
  t.field("randomZOffsetRange", &HumanoidVisualization::randomZOffsetRange);
}

void HumanoidVisualization::registerSceneMembers() {
  Vt::Serializer::SceneMembers::add<HumanoidVisualization>()
      .data(kUseRandomVisualizationId, "useRandomVisualization", &HumanoidVisualization::useRandomVisualization)
      .data(kVisualizationIndexId, "visualizationIndex", &HumanoidVisualization::visualizationIndex);
}

engine::Routine HumanoidVisualization::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
  zOffset = Vt::Essentials::Math::RandomHelper::range(-randomZOffsetRange, randomZOffsetRange);
  initializeVisualization();
}

void HumanoidVisualization::initializeVisualization() {
  // Without an assigned parent the component's own transform is used, and then its own children
  // are the ones destroyed.
  engine::Transform* under = parent ? parent.get() : &transform();
  for (engine::Transform* child : under->children()) engine::destroy(child->sceneObject());
  // Cleared before the index is checked, so the early return below cannot leave a pointer to the
  // destroyed model.
  model_ = nullptr;
  const auto* config = humanoidVisualizationConfiguration.get();
  const int count = config ? static_cast<int>(config->prefabs.size()) : 0;
  // With no configuration or an empty list count is 0, so the fixed index is used and the check
  // below rejects it, as in 0 >= 0.
  const int index = useRandomVisualization && count > 0 ? Vt::Essentials::Math::RandomHelper::range(0, count)
                                                        : visualizationIndex;
  // The range tests come first because they also guard a null config: its count of 0 makes one of
  // them true before config is dereferenced.
  if (index < 0 || index >= count || !config->prefabs[static_cast<std::size_t>(index)]) {
    engine::Log::error("[HumanoidVisualization] No model " + std::to_string(index) + " among " + std::to_string(count),
                       this);
    return;
  }
  engine::InstantiateOptions options;
  options.parent = under;
  engine::SceneObject& m = engine::instantiate(*config->prefabs[static_cast<std::size_t>(index)], options);
  // The placement and active flag the prefab carried are overridden, so the model sits exactly on
  // its parent.
  m.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
  m.transform().setLocalRotation(engine::Quat::identity());
  m.transform().setLocalScale({1.0f, 1.0f, 1.0f});
  m.setActive(true);
  model_ = &m;
  applyShirt();
}

void HumanoidVisualization::setShirtColor(engine::Color shirt) {
  shirt_ = shirt;
  applyShirt();
}

void HumanoidVisualization::applyShirt() {
  if (!shirt_ || !model_) return;
  for (HumanoidFigure* f : model_->getComponentsInChildren<HumanoidFigure>(true)) f->shirt = *shirt_;
}

}  // namespace Morn::Entities::Visuals
