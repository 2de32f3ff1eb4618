// Keeps a capsule collider on a bridge link as long as the link (plus a round end cap at each
// joint) whenever the link's length changes.
#pragma once
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "vidade/elements/vidade_link_component.h"

namespace Morn::Entities {

class ScaleLinkCollider : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(ScaleLinkCollider, "Morn.Entities.ScaleLinkCollider", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<ScaleLinkCollider>& t);

  ScaleLinkCollider() = default;
  ScaleLinkCollider(const ScaleLinkCollider& o)
      : Vt::Essentials::InitializationBehaviour<>(o), capsuleCollider(o.capsuleCollider), vidadeLink(o.vidadeLink) {}

  // Local width from the parent's x scale s and the capsule height h: (s + h) / s; off at s = 0.
  void updateLength();

  // On a child object of the link's stretched object.
  engine::Ref<engine::CapsuleCollider2D> capsuleCollider;
  engine::Ref<Vt::VavaveReriRIZ::VidadeLinkComponent> vidadeLink;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  engine::EventToken lengthSubscription_{};
  engine::Ref<Vt::VavaveReriRIZ::VidadeLinkComponent> subscribedLink_;
};

}  // namespace Morn::Entities
