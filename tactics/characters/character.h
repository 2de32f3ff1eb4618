// One survivor of the game as authored data: identity, localised name, the action types it
// is skilled for, and the colour, portrait and figures the tactic widgets and story sequences show.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture_2d.h"
#include "tactics/characters/waypoint_action_type.h"

namespace Morn::Tactics {

class Character {
 public:
  enum class GenderEnum : int32_t { Male = 0, Female = 1, Unknown = 2 };

  Character() = default;
  Character(std::string id, std::string nameKey, std::vector<WaypointActionType> skills = {},
            GenderEnum gender = GenderEnum::Unknown)
      : _id(std::move(id)), _nameKey(std::move(nameKey)), _gender(gender), _skills(std::move(skills)) {}

  [[nodiscard]] const std::string& id() const { return _id; }
  [[nodiscard]] const std::string& nameKey() const { return _nameKey; }
  // Looked up on every read so that a language change shows at once.
  [[nodiscard]] std::string name() const;
  [[nodiscard]] GenderEnum gender() const { return _gender; }
  [[nodiscard]] const std::vector<WaypointActionType>& skills() const { return _skills; }
  [[nodiscard]] const engine::Color& mainColor() const { return _mainColor; }
  // Templates and pictures; each may be none.
  [[nodiscard]] engine::SceneObject* prefab() const { return _prefab.get(); }
  [[nodiscard]] const std::shared_ptr<engine::Sprite>& icon() const { return _icon; }
  [[nodiscard]] engine::SceneObject* sequencePrefab() const { return _sequencePrefab.get(); }
  [[nodiscard]] const std::shared_ptr<engine::Sprite>& sequenceSprite() const { return _sequenceSprite; }

  // Everybody can move; other types only when listed.
  [[nodiscard]] bool isSkilled(WaypointActionType type) const;

  std::string _id;
  std::string _nameKey;
  GenderEnum _gender = GenderEnum::Unknown;
  std::vector<WaypointActionType> _skills;
  engine::Color _mainColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Ref<engine::SceneObject> _prefab;
  // Portrait for lists and slots.
  std::shared_ptr<engine::Sprite> _icon;
  // The figure and picture of story sequences.
  engine::Ref<engine::SceneObject> _sequencePrefab;
  std::shared_ptr<engine::Sprite> _sequenceSprite;
};

}  // namespace Morn::Tactics
