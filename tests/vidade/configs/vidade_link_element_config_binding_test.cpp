// The selected config reaches the builder only when it is a link material.
#include "vidade/configs/vidade_link_element_config_binding.h"

#include <gtest/gtest.h>

#include "framework/bindings/root_binding.h"
#include "framework/lookup/top_down_services_provider.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

// Sets a selection binding of the general config type next to the link config binding under one
// services provider, and checks what the second one passes on.
class SelectedConfig : public Vt::Essentials::RootBinding<V::ConstructionElementConfig*> {
  ENGINE_TYPE(SelectedConfig, "Tests.SelectedConfig", Vt::Essentials::RootBinding<V::ConstructionElementConfig*>)
};

TEST_F(VidadeTest, OnlyLinkMaterialsPassTheLinkConfigBinding) {
  app().types().add<SelectedConfig>();
  auto& services = engine::SceneObject::create("Bindings");
  services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  services.setActive(false);
  auto& selected = services.addComponent<SelectedConfig>();
  auto& link = services.addComponent<V::VidadeLinkElementConfigBinding>();
  // Both bindings are in place before activation, so the link binding can find the selection when
  // it starts.
  services.setActive(true);
  step(2);
  drain();
  selected.setImmediate(woodConfig.get());
  EXPECT_EQ(link.data(), woodConfig.get());
  // A joint config is a valid selection but not a link config, so the link binding must drop to
  // null rather than keep the wood set before.
  selected.setImmediate(jointConfig.get());
  drain();
  EXPECT_EQ(link.data(), nullptr);
}

}  // namespace
}  // namespace vidadetest
