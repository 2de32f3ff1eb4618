// The survivors' figures on the tactic screen: a little standing person built in code (the
// characters' sequence figure), and the rig each survivor list entry carries to show it: a
// holder far from the level where the figure stands, a camera that renders only the figures'
// layer into the entry's texture, and the raw image that shows that texture.
#pragma once
#include <string>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"

namespace engine {
class Scene;
class SceneBuilder;
class SceneObject;
class TypeRegistry;
}  // namespace engine

namespace app {

// The layer of the figures; only the figure cameras draw it.
inline constexpr int kFiguresLayer = 31;
inline constexpr const char* kFiguresLayerName = "Figures";
// The figure template's name below the tactic screen's template holder.
inline constexpr const char* kSurvivorFigureTemplate = "SurvivorFigure";
// Where the rigs stand: far outside any level's camera region, one column step per entry.
inline constexpr engine::Vec3 kFigureRigOrigin{-10000.0f, -10000.0f, 0.0f};
inline constexpr float kFigureRigStep = 10.0f;

// Keeps its object (a survivor entry's rig, below the entry on the canvas) at its own place
// far from the level, by the entry's index among its siblings, and at unit world scale so the
// canvas scale does not reach the figure.
class SurvivorFigureRig : public engine::HostBehaviour {
  ENGINE_TYPE(SurvivorFigureRig, "App.SurvivorFigureRig", engine::HostBehaviour)

 public:
  // The world position of the rig of the entry at `index`.
  [[nodiscard]] static engine::Vec3 placeOf(int index);
  void place();

 protected:
  void onEnable() override { place(); }
  void onLateFrame() override { place(); }
};

// The standing survivor (legs, torso, arms, hands, head, eyes, cap and a shadow) as an inactive
// template below `holder`, on the figures' layer. Its clothes take the colour of the character
// bound as "Survivor" above them, and glow while it is the selected one in the tactic state.
engine::SceneObject& buildSurvivorFigureTemplate(engine::SceneBuilder& b, engine::SceneObject& holder);
// The template in `scene` (under the tactic screen's templates), or null.
[[nodiscard]] engine::SceneObject* findSurvivorFigureTemplate(const engine::Scene& scene);

// Adds to a survivor list entry (its root carries the "Survivor" binding): the rig with the
// figure camera and the figure, and the raw image at `pos` (size `size`) that shows it.
void addSurvivorFigureView(engine::SceneBuilder& b, engine::SceneObject& entry, engine::Vec2 pos, engine::Vec2 size);

void registerSurvivorFigureTypes(engine::TypeRegistry& types);

}  // namespace app
