// Fades a broken link's look with its dissolve: once a frame the renderer's own material gets
// "_Visibility" = 1 - the dissolver's progress (the bridge renderer draws the link with that
// alpha). Disabled, the link gets its shared material back, so a reused link starts visible.
#pragma once
#include <memory>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace Vt::VavaveReriRIZ {

class VidadeLinkDissolver;

class VidadeLinkDissolverMaterialProperty : public engine::HostBehaviour {
  ENGINE_TYPE(VidadeLinkDissolverMaterialProperty, "Vt.VavaveReriRIZ.VidadeLinkDissolverMaterialProperty",
              engine::HostBehaviour)

 public:
  static constexpr const char* kVisibility = "_Visibility";

  VidadeLinkDissolverMaterialProperty() = default;
  // A copy finds its own dissolver and renderer.
  VidadeLinkDissolverMaterialProperty(const VidadeLinkDissolverMaterialProperty& o) : engine::HostBehaviour(o) {}

  // Found on the same object when not set.
  engine::Ref<VidadeLinkDissolver> dissolver;
  engine::Ref<engine::Renderer> renderer;

  // 1 fully shown .. 0 gone, as the material holds it.
  [[nodiscard]] float visibility() const;
  void updateVisibility();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override { updateVisibility(); }

 private:
  std::shared_ptr<engine::Material> initialSharedMaterial_;
};

}  // namespace Vt::VavaveReriRIZ
