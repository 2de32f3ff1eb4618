// Asynchronous asset loads: the result is published when the operation completes, at
// the earliest in the frame after the request.
#pragma once
#include <memory>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/async/async_operation.h"

namespace engine {

class AssetRequest : public AsyncOperation {
 public:
  // Null until done, and when nothing (of the asked type) was found.
  std::shared_ptr<Asset> asset;
  // loadAll requests: every asset of the asked type.
  std::vector<std::shared_ptr<Asset>> allAssets;

  template <class T>
  std::shared_ptr<T> assetAs() const {
    return std::dynamic_pointer_cast<T>(asset);
  }

  // Publishes the result and completes at the next frame's drain of the main-thread queue.
  static std::shared_ptr<AssetRequest> completeNextFrame(std::shared_ptr<Asset> asset,
                                                         std::vector<std::shared_ptr<Asset>> all = {});
};

using ResourceRequest = AssetRequest;
using AssetBundleRequest = AssetRequest;

}  // namespace engine
