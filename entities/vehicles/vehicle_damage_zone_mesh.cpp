/*
 * Gives each damage zone a private copy of a rendered mesh and pushes damage colours into it.
 * Until initialize() has made that copy, applyColors() has no mesh to write to and does nothing.
 */
#include "entities/vehicles/vehicle_damage_zone_mesh.h"

namespace Morn::Entities::Vehicle {

void VehicleDamageZoneMesh::initialize() {
  if (!meshFilter || !meshFilter->mesh) return;
  mesh = std::make_shared<engine::Mesh>(*meshFilter->mesh);
  meshFilter->mesh = mesh;
  initialVertices = mesh->vertices;
  colors_.assign(initialVertices.size(), kIntact);
  applyColors();
}

void VehicleDamageZoneMesh::setColors(const std::vector<engine::Color>& value) {
  colors_ = value;
  applyColors();
}

void VehicleDamageZoneMesh::applyColors() {
  if (mesh) mesh->colors = colors_;
}

}  // namespace Morn::Entities::Vehicle
