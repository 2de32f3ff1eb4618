// Starts loading a list of asset bundles when its scene starts, so later requests find them ready.
#pragma once
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"

namespace Vt::Essentials {

class AssetBundlePreloader final : public engine::HostBehaviour {
  ENGINE_TYPE(AssetBundlePreloader, "Vt.Essentials.AssetBundlePreloader", engine::HostBehaviour)

 public:
  std::vector<std::string> assetBundles;

  static void reflect(engine::TypeBuilder<AssetBundlePreloader>& t);

 protected:
  void onStart() override;
};

}  // namespace Vt::Essentials
