/*
 * Starts a load for each listed name without waiting for it; the empty asset name ends each load
 * at the bundle itself.
 */
#include "core/app/asset_bundle_preloader.h"

#include "core/app/asset_loader_asset_bundle.h"

namespace Vt::Essentials {

void AssetBundlePreloader::onStart() {
  for (const std::string& name : assetBundles)
    engine::detach(AssetLoader_AssetBundle::load<engine::Asset>(name, {}), this);
}

void AssetBundlePreloader::reflect(engine::TypeBuilder<AssetBundlePreloader>& t) {
  t.field("assetBundles", &AssetBundlePreloader::assetBundles);
}

}  // namespace Vt::Essentials
