// A level file's choice of buildable materials: once read, the availability handler offers
// the candidates at the listed indexes (the level's default list when no candidates are set).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "scenes/serialization/scene_attributes.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

class SetBuildableElementsOverrideOnSceneLoad : public engine::HostBehaviour,
                                                public Serializer::IVtSceneDeserializationListener {
  ENGINE_TYPE(SetBuildableElementsOverrideOnSceneLoad, "SetBuildableElementsOverrideOnSceneLoad",
              engine::HostBehaviour)

 public:
  // The candidates; empty: the handler's default list, in its order.
  std::vector<std::shared_ptr<ConstructionElementConfig>> constructionElementConfigs;
  std::vector<std::int32_t> constructionElementsIdxs;

  void onSceneDeserialized(bool playing) override { (void)playing; }
  void onObjectDeserialized(bool playing) override;
};

}  // namespace Vt::VavaveReriRIZ
