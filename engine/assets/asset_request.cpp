/*
 * Wraps an already loaded result in a request and publishes it from the main-thread queue in the
 * next frame, filling both result fields before complete() so that whoever reacts to completion
 * finds them set.
 */
#include "engine/assets/asset_request.h"

#include "engine/async/main_thread_queue.h"

namespace engine {

std::shared_ptr<AssetRequest> AssetRequest::completeNextFrame(std::shared_ptr<Asset> asset,
                                                              std::vector<std::shared_ptr<Asset>> all) {
  auto request = std::make_shared<AssetRequest>();
  MainThreadQueue::main().postNextFrame([request, asset = std::move(asset), all = std::move(all)]() mutable {
    request->asset = std::move(asset);
    request->allAssets = std::move(all);
    request->complete();
  });
  return request;
}

}  // namespace engine
