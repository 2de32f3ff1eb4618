// One survivor of the game as authored data: identity, localised name, the action types it
// is skilled for and the colour the tactic widgets show.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/color.h"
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

  // Everybody can move; other types only when listed.
  [[nodiscard]] bool isSkilled(WaypointActionType type) const;

  std::string _id;
  std::string _nameKey;
  GenderEnum _gender = GenderEnum::Unknown;
  std::vector<WaypointActionType> _skills;
  engine::Color _mainColor{0.5f, 0.5f, 0.5f, 1.0f};
};

}  // namespace Morn::Tactics
