/*
 * Turns the finish areas of a freshly read level into working win conditions. When the scene has
 * been deserialized, the death areas are equipped first, then each finish area without a criterion
 * gets a wait area, an adapter exposing it as a finish area, and a criterion covering all
 * survivors. The parts are added and configured under the initializer lock, so they start with
 * their references already set.
 */
#include "levels/finish/level_finish_areas_setup.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "framework/lifecycle/initializer.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/level_death_areas_setup.h"
#include "levels/finish/wait_area_finish_area.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/areas/wait_area.h"

namespace Vt::GameSDK::Levels {

void LevelFinishAreasSetup::onEnable() {
  SceneDeserializer::callOnSceneDeserialized(
      [this] {
        // Without a root object nothing is equipped and the previous count stays.
        if (engine::SceneObject* root = Serializer::VtSceneSerialization::getDeserializationRootObject()) {
          (void)equipDeathAreas(*root);
          made_ = equip(*root, infoTemplates);
        }
      },
      this);
}

int LevelFinishAreasSetup::equip(engine::SceneObject& root, const InfoTemplates& templates) {
  const auto survivors = root.getComponentsInChildren<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>(true);
  if (survivors.empty()) {
    engine::Log::warning("[LevelFinishAreasSetup] The level has no survivors; it cannot be finished.");
    return 0;
  }
  engine::LayerMask mask;
  // Collects one bit per survivor layer: survivors on layers 8 and 9 give 256 | 512 = 768. Only
  // the criterion by count uses it.
  for (const auto* s : survivors) mask.value |= 1u << static_cast<unsigned>(s->sceneObject().layer());
  int made = 0;
  // The new parts start up once configured, after the lock is released.
  auto unlock = Essentials::Initializer::lock();
  for (LevelTemplates::LevelArea* area : root.getComponentsInChildren<LevelTemplates::LevelArea>(true)) {
    if (area->kind != LevelTemplates::LevelArea::Kind::Finish) continue;
    engine::SceneObject& o = area->sceneObject();
    if (o.getComponent<AFinishCriteria_Area>()) continue;  // authored in the file
    auto* wait = o.getComponent<Morn::Tactics::WaitArea>();
    if (!wait) wait = &o.addComponent<Morn::Tactics::WaitArea>();
    // The adapter is what the criterion reads, so it must point at this object's wait area,
    // whether that was found or just added.
    auto* finish = o.getComponent<WaitAreaFinishArea>();
    if (!finish) finish = &o.addComponent<WaitAreaFinishArea>();
    finish->waitArea = wait;
    AFinishCriteria_Area* criteria = nullptr;
    // The limit matches the five entity slots of the specific criterion and keeps the slot index
    // below in range.
    if (survivors.size() <= 5) {
      // Every survivor by name: one that dies makes the level lost.
      auto& specific = o.addComponent<FinishCriteria_Area_SpecificEntities>();
      engine::Ref<Morn::Entities::PhysicsEntity_Base>* slots[] = {&specific.entity1, &specific.entity2, &specific.entity3,
                                                               &specific.entity4, &specific.entity5};
      for (std::size_t i = 0; i < survivors.size(); ++i) *slots[i] = survivors[i];
      criteria = &specific;
    } else {
      auto& count = o.addComponent<FinishCriteria_Area_EntitiesCount>();
      count._entitiesCnt = static_cast<std::int32_t>(survivors.size());
      count.entitiesLayerMask = mask;
      // The count's hopelessness test looks at enemies only, so it is not asked here.
      count.checkEntityActive = false;
      criteria = &count;
    }
    criteria->finishArea = finish;
    criteria->targetInfoUIPrefab = templates.targetInfo;
    criteria->targetInfoEntityPrefab = templates.targetInfoEntity;
    // Letters follow the criteria made here, not the areas seen: the first three get A, B and C,
    // and any further ones share D. Areas skipped above use up no letter.
    criteria->finishAreaIdentifier = static_cast<AFinishCriteria_Area::FinishAreaIdentifier>(made < 3 ? made : 3);
    ++made;
  }
  return made;
}

}  // namespace Vt::GameSDK::Levels
