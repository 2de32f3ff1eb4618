/*
 * Shows one bound character on small UI parts: its name as text, its main colour on an image, and
 * art chosen by gender. The widgets read the character through one shared helper that turns a
 * missing or unbound binding into null, and each decides for itself what null means.
 */
#include "tactics/widgets/character_widgets.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Morn::Tactics {

namespace {
const Character* boundCharacter(CharacterBinding* b) { return b != nullptr && b->isBound() ? b->data() : nullptr; }
}  // namespace

std::string CharacterNameText::getText() {
  const Character* c = boundCharacter(Source);
  return c != nullptr ? c->name() : std::string();
}

engine::Routine CharacterMainColorSetter_UI_Image::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(Source, SourceName, false, true, true)};
  image = sceneObject().getComponent<engine::ui::Image>();
}

void CharacterMainColorSetter_UI_Image::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  const Character* c = boundCharacter(Source);
  // Without a character or an image nothing is written, so the last colour stays.
  if (c == nullptr || !image) return;
  image->color = c->mainColor() * multiplyColor;
}

void CharacterGenderVisibility::onServiceChanged() {
  Visibility<CharacterBinding>::onServiceChanged();
  const Character* c = boundCharacter(Source);
  if (c == nullptr) {
    setVisible(invert);  // inverted back to hidden
    return;
  }
  // An empty visibleOn matches no gender, so a bound character then passes false.
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), c->gender()) != visibleOn.end());
}

}  // namespace Morn::Tactics
