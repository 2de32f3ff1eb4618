/*
 * Sorts usable renderers into groups that can share one draw, bakes each group's meshes into a
 * single world-space mesh and hands it to a new renderer. combineStaticMeshes filters and groups
 * first, then creates a batch object per group, calls bake and disables the members. Nothing is
 * created or disabled until the grouping is complete. Because the positions are fixed at bake
 * time, moving an original afterwards does not move its part of the batch.
 */
#include "engine/render/static_batching.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

struct Group {
  const Material* material = nullptr;
  int sortingLayer = 0;
  int sortingOrder = 0;
  int layer = 0;
  std::vector<MeshRenderer*> members;

  // Materials are compared by address, so two separate materials with equal settings end up in
  // different batches. The four fields are the ones the batch renderer and its object take over,
  // so members may not differ in them.
  [[nodiscard]] bool takes(const MeshRenderer& r) const {
    return r.sharedMaterial.get() == material && r.sortingLayer == sortingLayer && r.sortingOrder == sortingOrder &&
           r.sceneObject().layer() == layer;
  }
};

// The member meshes in world space, one after the other.
std::shared_ptr<Mesh> bake(const Group& g) {
  auto out = std::make_shared<Mesh>();
  bool colors = false, uvs = false;
  for (const MeshRenderer* r : g.members) {
    // One member with colours or uvs is enough to give the whole batch that stream, which must
    // then have an entry for each vertex to stay parallel to the positions.
    colors = colors || !r->mesh->colors.empty();
    uvs = uvs || !r->mesh->uv.empty();
  }
  for (const MeshRenderer* r : g.members) {
    const Mesh& m = *r->mesh;
    const Transform& t = r->transform();
    // Indices are local to their mesh, so they shift by the vertices already written: after a mesh
    // of 4 vertices, index 2 of the next one becomes 6.
    const int base = static_cast<int>(out->vertices.size());
    const std::size_t n = m.vertices.size();
    for (const Vec3& v : m.vertices) out->vertices.push_back(t.transformPoint(v));
    // A mesh without colours or uvs draws white and at (0, 0): the batch keeps that.
    if (colors)
      for (std::size_t i = 0; i < n; ++i) out->colors.push_back(m.colors.size() == n ? m.colors[i] : Color::white());
    if (uvs)
      for (std::size_t i = 0; i < n; ++i) out->uv.push_back(m.uv.size() == n ? m.uv[i] : Vec2{});
    for (int index : m.triangles)
      // An index outside the mesh was never drawn; it stays outside the batch too.
      out->triangles.push_back(index >= 0 && static_cast<std::size_t>(index) < n ? base + index : -1);
  }
  return out;
}

}  // namespace

StaticBatchResult combineStaticMeshes(const std::vector<MeshRenderer*>& renderers, Transform& root) {
  std::vector<Group> groups;
  std::vector<const MeshRenderer*> seen;
  for (MeshRenderer* r : renderers) {
    if (!r || !r->isActiveAndEnabled() || !r->mesh || r->mesh->vertices.empty()) continue;
    // A duplicate would be baked twice and drawn over itself, and would inflate the count of
    // combined renderers.
    if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
    seen.push_back(r);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.takes(*r); });
    if (it == groups.end()) {
      groups.push_back({r->sharedMaterial.get(), r->sortingLayer, r->sortingOrder, r->sceneObject().layer(), {}});
      it = groups.end() - 1;
    }
    it->members.push_back(r);
  }
  StaticBatchResult result;
  for (const Group& g : groups) {
    SceneObject& o = SceneObject::create("static_batch_" + std::to_string(result.batches), &root);
    o.setLayer(g.layer);
    auto& batch = o.addComponent<MeshRenderer>();
    batch.sharedMaterial = g.members.front()->sharedMaterial;
    batch.sortingLayer = g.sortingLayer;
    batch.sortingOrder = g.sortingOrder;
    batch.mesh = bake(g);
    // Disabled only after bake has read the members. It also keeps them out of a later call, which
    // skips renderers that are not enabled.
    for (MeshRenderer* r : g.members) r->setEnabled(false);
    result.combinedRenderers += static_cast<int>(g.members.size());
    ++result.batches;
  }
  return result;
}

}  // namespace engine
