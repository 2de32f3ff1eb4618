// Behaviour: a component with an enabled flag. Changes of the flag call the enable and
// disable handlers synchronously (also from inside those handlers) while the owner is
// active and the component has been created.
#pragma once
#include "engine/core/component.h"

namespace engine {

class Behaviour : public Component {
  ENGINE_TYPE(Behaviour, "Engine.Behaviour", Component)

 public:
  static void reflect(TypeBuilder<Behaviour>& t) { t.notAddable(); }

 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, owner active in hierarchy, and enable handler called.
  bool isActiveAndEnabled() const;
  bool lifecycleEnabled() const override { return enabled_; }

 private:
  bool enabled_ = true;
};

}  // namespace engine
