// Static batching: mesh renderers that never move and share a material, sorting layer, sorting
// order and object layer are baked into one world-space mesh each, drawn by one renderer, and
// the originals stop drawing. The picture stays the same; the draws drop to one per batch.
#pragma once
#include <vector>

namespace engine {

class MeshRenderer;
class Transform;

struct StaticBatchResult {
  int combinedRenderers = 0;  // renderers now drawn by a batch
  int batches = 0;            // batch objects made
};

// Combines the enabled renderers with a mesh of `renderers` into batch objects under `root`
// (one "static_batch_<n>" child per group, in the order the groups first appear). A renderer
// listed twice counts once.
StaticBatchResult combineStaticMeshes(const std::vector<MeshRenderer*>& renderers, Transform& root);

}  // namespace engine
