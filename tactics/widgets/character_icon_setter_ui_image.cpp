/*
 * Copies the bound character's icon to the Image on the same object at each service change, once
 * awakeEx has fetched both.
 */
#include "tactics/widgets/character_icon_setter_ui_image.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Morn::Tactics {

engine::Routine CharacterIconSetter_UI_Image::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(characterBinding, characterBindingName, false, true, true)};
  image = sceneObject().getComponent<engine::ui::Image>();
}

void CharacterIconSetter_UI_Image::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (characterBinding == nullptr || !characterBinding->isBound() || !image) return;
  const Character* c = characterBinding->data();
  // A bound binding can still carry a null character; the image then keeps its last sprite.
  if (c == nullptr) return;
  image->sprite = c->icon();
}

}  // namespace Morn::Tactics
