/*
 * Defines the byte layout of a construction: its name, then a list of blocks, each a type key
 * followed by that part's bytes. Fields carry no tags here, so reading must follow exactly the
 * order of writing, and changing either side alone breaks stored constructions.
 */
#include "scenes/constructions/scene_construction.h"

namespace Vt::GameSDK::SceneConstruction {

using Serializer::HostSerializer;

void SceneConstructionData::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, ConstructionType);
  HostSerializer::serialize(s, ConstructionData);
}

void SceneConstructionData::deserialize(HostSerializer& s) {
  ConstructionType = HostSerializer::deserializeString(s);
  ConstructionData = HostSerializer::deserializeByteArray(s);
}

void SceneConstruction::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, ConstructionName);
  // A missing list is written as an empty one; readers get a list in any case.
  static const std::vector<SceneConstructionData> kNone;
  HostSerializer::serialize(s, ConstructionData ? *ConstructionData : kNone);
}

void SceneConstruction::deserialize(HostSerializer& s) {
  ConstructionName = HostSerializer::deserializeString(s);
  ConstructionData = HostSerializer::deserialize<std::vector<SceneConstructionData>>(s);
}

// Names are compared exactly, including case, and the first of several equal ones wins. The
// pointer holds until the list changes.
const SceneConstruction* SerializedSceneConstructions::find(const std::string& name) const {
  for (const SceneConstruction& c : sceneConstructions)
    if (c.ConstructionName == name) return &c;
  return nullptr;
}

}  // namespace Vt::GameSDK::SceneConstruction
