// Scene-side mesh utilities: combining the static environment into static batches (a debug
// command), hanging wires drawn as sagging line strips, rebuilding modelled meshes at
// start-up, and two data holders filled in the editor (outline lines, sub-mesh colliders).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Vt::GameSDK {

struct StaticBatchingUtilityExtensions {
  // The objects of the active mesh renderers of the loaded scenes (no tag) or of the
  // hierarchies of the active objects with that tag, combined under "static_mesh_root".
  // Returns how many were combined.
  static int CombineEntireScene(const std::string& tag);
  // The same for the meshes that carry a lightmap (index 0 to 253).
  static int CombineAllLighmappedObjects();
};

struct MornStaticBatcher {
  static int BatchStaticEnvironment() { return StaticBatchingUtilityExtensions::CombineEntireScene("StaticEnvironment"); }
};

// A mesh renderer's lightmap slot, for the lightmapped batching (-1: none).
class MeshLightmapIndex : public engine::HostBehaviour {
  ENGINE_TYPE(MeshLightmapIndex, "Vt.GameSDK.MeshLightmapIndex", engine::HostBehaviour)

 public:
  MeshLightmapIndex() = default;
  MeshLightmapIndex(const MeshLightmapIndex& o) = default;
  int lightmapIndex = -1;
};

// A wire hanging between the object's children, drawn by its line renderer.
class VavWiringSystem : public engine::HostBehaviour {
  ENGINE_TYPE(VavWiringSystem, "Vt.GameSDK.VavWiringSystem", engine::HostBehaviour)

 public:
  VavWiringSystem() = default;
  VavWiringSystem(const VavWiringSystem& o)
      : HostBehaviour(o), wireWidth(o.wireWidth), wireMaterial(o.wireMaterial), loopWire(o.loopWire),
        subdivisions(o.subdivisions), curvatureParameters(o.curvatureParameters), isAnimatedWire(o.isAnimatedWire) {}

  float wireWidth = 0.1f;
  std::shared_ptr<engine::Material> wireMaterial;
  bool loopWire = false;
  int subdivisions = 1;
  std::vector<float> curvatureParameters;
  bool isAnimatedWire = false;

  [[nodiscard]] engine::LineRenderer* GetLineRenderer() const { return lineRenderer_.get(); }
  [[nodiscard]] const std::vector<engine::Transform*>& positions() const { return positions_; }
  void findReferences();
  void configure();
  void draw();

  // The y of the sagging wire over the distance s along a segment from p0 to p1.
  [[nodiscard]] static float sagHeight(engine::Vec3 p0, engine::Vec3 p1, float curvature, float s);

 protected:
  void onCreate() override;
  void onFixedStep() override;

 private:
  engine::Ref<engine::LineRenderer> lineRenderer_;
  std::vector<engine::Transform*> positions_;
};

// A stand-in for the modelling package's component: a mesh it can rebuild from its shape.
class ModelledMesh : public engine::HostBehaviour {
  ENGINE_TYPE(ModelledMesh, "Vt.GameSDK.ModelledMesh", engine::HostBehaviour)

 public:
  ModelledMesh() = default;
  ModelledMesh(const ModelledMesh& o) : HostBehaviour(o) {}
  void rebuildMesh() { ++rebuilds_; }
  [[nodiscard]] int rebuilds() const { return rebuilds_; }

 private:
  int rebuilds_ = 0;
};

// Rebuilds the modelled mesh on its object at creation.
class FixShaperMesh : public engine::HostBehaviour {
  ENGINE_TYPE(FixShaperMesh, "Vt.GameSDK.FixShaperMesh", engine::HostBehaviour)

 public:
  FixShaperMesh() = default;
  FixShaperMesh(const FixShaperMesh& o) : HostBehaviour(o) {}

 protected:
  void onCreate() override;
};

struct MeshFilterConfiguration {
  engine::Ref<engine::MeshRenderer> meshFilter;
  int subMeshIndex = 0;
};

// Editor data: lines along a mesh's outline.
class OutlineLineRenderer : public engine::HostBehaviour {
  ENGINE_TYPE(OutlineLineRenderer, "Vt.GameSDK.OutlineLineRenderer", engine::HostBehaviour)

 public:
  struct Edge {
    engine::Vec3 left, right;
    [[nodiscard]] bool EqualsBidirectional(const Edge& o) const {
      return (left == o.left && right == o.right) || (left == o.right && right == o.left);
    }
  };
  OutlineLineRenderer() = default;
  OutlineLineRenderer(const OutlineLineRenderer& o) = default;

  engine::Ref<engine::SceneObject> lineRendererPrefab;
  std::vector<MeshFilterConfiguration> meshFilters;
  float width = 1.0f;
};

// Editor data: a polygon collider from sub-meshes.
class SubMeshPolygonCollider : public engine::HostBehaviour {
  ENGINE_TYPE(SubMeshPolygonCollider, "Vt.GameSDK.SubMeshPolygonCollider", engine::HostBehaviour)

 public:
  SubMeshPolygonCollider() = default;
  SubMeshPolygonCollider(const SubMeshPolygonCollider& o) = default;

  std::vector<MeshFilterConfiguration> meshFilters;
  engine::Ref<engine::PolygonCollider2D> polygonCollider;
  bool addStaticRigidbody = true;
  bool setGeometryLayer = true;
};

}  // namespace Vt::GameSDK
