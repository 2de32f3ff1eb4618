// A placeholder that, once its start-up has finished and it becomes enabled, replaces itself
// with a plain copy of its template under the same parent and with the same name.
#pragma once
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::Essentials::ShadowPrefab {

class ShadowPrefab : public InitializationBehaviour<> {
  ENGINE_TYPE(ShadowPrefab, "Vt.Essentials.ShadowPrefab.ShadowPrefab", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<ShadowPrefab>& t);

  ShadowPrefab() = default;
  ShadowPrefab(const ShadowPrefab& o) : InitializationBehaviour<>(o), prefab(o.prefab) {}

  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::SceneObject> prefabInstance;

  // The copy (engine instantiation: no pool, no lock, no framework naming); null without a template.
  engine::SceneObject* createInstance();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
};

}  // namespace Vt::Essentials::ShadowPrefab
