// Keeps its object alive across scene changes and marks its name with brackets.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"

namespace Vt::Essentials {

class Persistent final : public engine::HostBehaviour {
  ENGINE_TYPE(Persistent, "Vt.Essentials.Persistent", engine::HostBehaviour)

 public:
  bool useNameConventionWithBrackets = true;

  // The name when it begins with "[", else "[" + name + "]".
  static std::string getPersistentSceneObjectName(const std::string& name);

  static void reflect(engine::TypeBuilder<Persistent>& t);

 protected:
  void onCreate() override;
};

}  // namespace Vt::Essentials
