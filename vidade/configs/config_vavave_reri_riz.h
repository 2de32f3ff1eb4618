// The bridge layer's scene settings: unlimited budget and the joint snapping radius factor.
// Readable without the singleton (defaults then).
#pragma once
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::VavaveReriRIZ {

class Config_VavaveReriRIZ : public Essentials::SingletonInitializationBehaviour<Config_VavaveReriRIZ> {
  ENGINE_TYPE(Config_VavaveReriRIZ, "Vt.VavaveReriRIZ.Config_VavaveReriRIZ",
              Essentials::SingletonInitializationBehaviour<Config_VavaveReriRIZ>)

 public:
  static void reflect(engine::TypeBuilder<Config_VavaveReriRIZ>& t);

  bool infiniteBudgetSetting = false;
  float jointSnappingRadiusMultiplierSetting = 1.5f;

  [[nodiscard]] static bool infiniteBudget();
  [[nodiscard]] static float jointSnappingRadiusMultiplier();
};

}  // namespace Vt::VavaveReriRIZ
