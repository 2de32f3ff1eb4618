// RefID -> referenceable component of the file being read; cleared at the start of every read.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/core/component.h"
#include "scenes/serialization/scene_attributes.h"

namespace Vt::Serializer {

class VtSceneReferences {
 public:
  // A later registration under the same id replaces the earlier one.
  static void cacheReference(int32_t refId, ISerializableReference& reference);
  // Null when nothing (alive) is registered under the id.
  static ISerializableReference* resolveReference(int32_t refId);
  static void clearCache();
  static std::size_t count();
};

}  // namespace Vt::Serializer
