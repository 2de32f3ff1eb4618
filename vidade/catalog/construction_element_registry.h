// Every element configuration of the game, found by id (saved bridges store config ids).
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

class ConstructionElementRegistry final : public Essentials::SingletonInitializationBehaviour<ConstructionElementRegistry> {
  ENGINE_TYPE(ConstructionElementRegistry, "Vt.VavaveReriRIZ.ConstructionElementRegistry",
              Essentials::SingletonInitializationBehaviour<ConstructionElementRegistry>)

 public:
  static void reflect(engine::TypeBuilder<ConstructionElementRegistry>& t) { (void)t; }
  ConstructionElementRegistry() = default;
  ConstructionElementRegistry(const ConstructionElementRegistry& o)
      : SingletonInitializationBehaviour(o), _availableConstructionElements(o._availableConstructionElements) {}

  std::vector<std::shared_ptr<ConstructionElementConfig>> _availableConstructionElements;
  [[nodiscard]] const std::vector<std::shared_ptr<ConstructionElementConfig>>& AvailableConstructionElements() const {
    return _availableConstructionElements;
  }

  // The singleton's configuration with that id; none (logged with the id) when it has none.
  [[nodiscard]] static std::shared_ptr<ConstructionElementConfig> GetElementConfig(std::int32_t id);
  // The shared handle of a configuration known by address (toggle targets are plain pointers).
  [[nodiscard]] static std::shared_ptr<VidadeLinkElementConfig> GetLinkConfig(const VidadeLinkElementConfig* config);

 protected:
  engine::Routine awakeEx() override;

 private:
  void buildCache();
  std::unordered_map<std::int32_t, std::shared_ptr<ConstructionElementConfig>> elementConfigCache_;
  bool cached_ = false;
};

}  // namespace Vt::VavaveReriRIZ
