// One metadata value of a level's scene-file header as a number ("KillableEnemies",
// "BadgeThreshold", ...): -1 for a blank key, until the header arrives and when the key is
// absent; it re-evaluates by itself once the awaited header is read.
#pragma once
#include <optional>
#include <string>

#include "framework/bindings/binding_to_binding.h"
#include "levels/table/level.h"
#include "persistence/models/saved_models.h"

namespace Vt::GameSDK::Levels {

class LevelToIntMetaBinding : public Essentials::BindingToBinding<Level*, int> {
  ENGINE_TYPE(LevelToIntMetaBinding, "Vt.GameSDK.Levels.LevelToIntMetaBinding", Essentials::BindingToBinding<Level*, int>)

 public:
  static void reflect(engine::TypeBuilder<LevelToIntMetaBinding>& t);

  LevelToIntMetaBinding() = default;
  LevelToIntMetaBinding(const LevelToIntMetaBinding& o) : Essentials::BindingToBinding<Level*, int>(o), metaKey(o.metaKey) {}

  std::string metaKey;

 protected:
  int getData(Level* const& level) override;

 private:
  std::optional<Serializer::MetaData> meta_;
  std::optional<Serializer::MetaData> arrivedDuringEvaluation_;
  bool evaluating_ = false;
};

}  // namespace Vt::GameSDK::Levels
