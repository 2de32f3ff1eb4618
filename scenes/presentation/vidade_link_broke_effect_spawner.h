// The dust and splinters of a breaking bridge link: spawned into the run's "Effects" where
// this object is when its link breaks. It sits on the link or on a child of it (the link's
// middle, so the effect comes from the whole beam rather than its end).
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::GameSDK {

class VidadeLinkBrokeEffectSpawner : public engine::HostBehaviour {
  ENGINE_TYPE(VidadeLinkBrokeEffectSpawner, "Vt.GameSDK.VidadeLinkBrokeEffectSpawner", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<VidadeLinkBrokeEffectSpawner>& t);
  VidadeLinkBrokeEffectSpawner() = default;
  VidadeLinkBrokeEffectSpawner(const VidadeLinkBrokeEffectSpawner& o) : HostBehaviour(o), prefab(o.prefab) {}

  engine::Ref<engine::SceneObject> prefab;
  [[nodiscard]] VavaveReriRIZ::VidadeLinkComponent* vidadeLink() const { return vidadeLink_.get(); }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void linkBroke();
  engine::Ref<VavaveReriRIZ::VidadeLinkComponent> vidadeLink_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK
