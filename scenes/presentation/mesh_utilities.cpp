/*
 * Merges active mesh renderers into static batches, draws wires as line strips and triggers a mesh
 * rebuild at creation. Both batching calls gather a list of renderers and hand it to one helper,
 * which combines, logs and counts. A wire collects its child points, sets up its line renderer and
 * then fills it segment by segment. Each draw reads the current positions of the collected points,
 * so a moved point shows only after another draw.
 */
#include "scenes/presentation/mesh_utilities.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/loop/time.h"
#include "engine/render/render_features.h"
#include "engine/render/static_batching.h"
#include "engine/scene/instantiate.h"

namespace Vt::GameSDK {

namespace {

// The callers take the start time before their search, so the logged seconds cover both searching
// and combining. The result is the number of renderers handed in, not the number the engine
// reports as combined. Each call makes a new root object, even for an empty list.
int combine(const std::vector<engine::MeshRenderer*>& renderers, double started, const char* what) {
  engine::SceneObject& root = engine::SceneObject::create("static_mesh_root");
  const engine::StaticBatchResult batched = engine::combineStaticMeshes(renderers, root.transform());
  engine::RenderPipelineSwitches& s = engine::RenderPipelineSwitches::current();
  ++s.staticBatchRuns;
  s.lastStaticBatchObjects = static_cast<std::int64_t>(renderers.size());
  std::ostringstream line;
  line << "combined " << renderers.size() << " " << what << " in "
       << engine::Time::realtimeSinceStartupAsDouble() - started << " seconds";
  engine::Log::info(line.str());
  engine::Log::info("[StaticBatching] " + std::to_string(batched.combinedRenderers) + " renderers now draw as " +
                    std::to_string(batched.batches) + " batches");
  return static_cast<int>(renderers.size());
}

}  // namespace

int StaticBatchingUtilityExtensions::CombineEntireScene(const std::string& tag) {
  const double started = engine::Time::realtimeSinceStartupAsDouble();
  std::vector<engine::MeshRenderer*> renderers;
  if (tag.empty()) {
    for (engine::MeshRenderer* r : engine::findObjectsOfType<engine::MeshRenderer>())
      if (r->isActiveAndEnabled()) renderers.push_back(r);
  } else {
    for (engine::SceneObject* root : engine::SceneObject::findObjectsWithTag(tag))
      for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>())
        if (r->isActiveAndEnabled()) renderers.push_back(r);
  }
  return combine(renderers, started, "meshes");
}

int StaticBatchingUtilityExtensions::CombineAllLighmappedObjects() {
  const double started = engine::Time::realtimeSinceStartupAsDouble();
  std::vector<engine::MeshRenderer*> renderers;
  for (engine::MeshRenderer* r : engine::findObjectsOfType<engine::MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const auto* index = r->sceneObject().getComponent<MeshLightmapIndex>();
    // Renderers without the index component are left out, as are the default -1 and values from
    // 254 up.
    if (index && index->lightmapIndex >= 0 && index->lightmapIndex <= 253) renderers.push_back(r);
  }
  return combine(renderers, started, "lightmapped meshes");
}

// ---- wires ---------------------------------------------------------------------------------

void VavWiringSystem::onCreate() {
  // The order matters: the other two calls use the line renderer found by the first, and drawing
  // also needs its points.
  findReferences();
  configure();
  draw();
}

void VavWiringSystem::onFixedStep() {
  if (isAnimatedWire) draw();
}

void VavWiringSystem::findReferences() {
  lineRenderer_ = sceneObject().getComponent<engine::LineRenderer>();
  if (!lineRenderer_) lineRenderer_ = &sceneObject().addComponent<engine::LineRenderer>();
  sceneObject().setName("VAV Wire Container");
  engine::Transform& t = transform();
  // A wire needs two ends, so missing ones are created inside the unit cube. The seed is the child
  // count, so the same count gives the same places.
  if (t.childCount() < 2) {
    // A generator of its own: a wire's look must never draw on the simulation's randomness.
    std::mt19937 random(static_cast<std::uint32_t>(t.childCount()));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (t.childCount() < 2) {
      auto& point = engine::SceneObject::create("Wire Point", &t);
      point.transform().setPosition({unit(random), unit(random), unit(random)});
    }
  }
  positions_.assign(t.children().begin(), t.children().end());
  for (std::size_t i = 0; i < positions_.size(); ++i)
    positions_[i]->sceneObject().setName("Wire Point " + std::to_string(i + 1));
  // A loop repeats its first point at the end: three children give four entries and three
  // segments.
  if (loopWire && !positions_.empty()) positions_.push_back(positions_.front());
  const std::size_t segments = positions_.empty() ? 0 : positions_.size() - 1;
  // An empty list gets one zero per entry, one more than there are segments. A list of another
  // length is cut, or padded with 0, to one value per segment.
  if (curvatureParameters.empty())
    curvatureParameters.assign(positions_.size(), 0.0f);
  else if (curvatureParameters.size() != segments)
    curvatureParameters.resize(segments, 0.0f);
}

void VavWiringSystem::configure() {
  engine::LineRenderer* line = lineRenderer_.get();
  if (!line) return;
  line->sharedMaterial = wireMaterial;
  line->startWidth = line->endWidth = wireWidth;
}

float VavWiringSystem::sagHeight(engine::Vec3 p0, engine::Vec3 p1, float k, float s) {
  const float d = engine::distance(p0, p1);
  // Coinciding ends would make the divisions below divide by zero.
  if (d <= 0.0f) return p0.y;
  // k moves the middle relative to the lower end, downwards when negative. With both ends at
  // height 2, d = 4 and k = -1, b is -1 and a is 0.25, so s = 2 gives 2 - 2 + 1 = 1. With k = 0
  // and unequal ends, the middle still lies at the lower end's height.
  const float h = d * 0.5f;
  const float y0 = p0.y;
  const float yl = std::min(p0.y, p1.y);
  // The parabola through p0, p1 and (h, yl + k).
  const float b = (p1.y - y0 - d * d * (yl + k - y0) / (h * h)) / (d - d * d / h);
  const float a = (yl + k - y0 - h * b) / (h * h);
  return y0 + b * s + a * s * s;
}

void VavWiringSystem::draw() {
  engine::LineRenderer* line = lineRenderer_.get();
  if (!line) return;
  line->loop = loopWire;
  line->useWorldSpace = true;
  line->positions.clear();
  // A value of 1 joins the points with straight lines and ignores the curvature; sag shows from 2
  // up.
  const int n = std::clamp(subdivisions, 1, 15);
  if (n <= 1) {
    for (const engine::Transform* p : positions_) line->positions.push_back(p->position());
    return;
  }
  if (positions_.size() < 2) return;
  for (std::size_t seg = 0; seg + 1 < positions_.size(); ++seg) {
    const engine::Vec3 p0 = positions_[seg]->position(), p1 = positions_[seg + 1]->position();
    const float k = seg < curvatureParameters.size() ? curvatureParameters[seg] : 0.0f;
    const float d = engine::distance(p0, p1);
    for (int j = 0; j < n; ++j) {
      const float f = static_cast<float>(j) / static_cast<float>(n);
      const engine::Vec3 straight = p0 + (p1 - p0) * f;
      line->positions.push_back({straight.x, sagHeight(p0, p1, k, f * d), straight.z});
    }
  }
  // Each segment adds its start but not its end, so an open wire still lacks its last point: three
  // points with n = 4 give 2 * 4 + 1 = 9 positions. In a loop that point is the first one again,
  // and the loop flag closes the line.
  if (!loopWire) line->positions.push_back(positions_.back()->position());
}

void FixShaperMesh::onCreate() {
  if (auto* mesh = sceneObject().getComponent<ModelledMesh>()) mesh->rebuildMesh();
}

}  // namespace Vt::GameSDK
