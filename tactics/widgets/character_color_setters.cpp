/*
 * Colours a character's visuals from its main colour, through a sprite in one setter and through a
 * renderer's material in the other two. Each finds its bindings and target in awakeEx and
 * reapplies the colour on service changes, doing nothing while a character or target it needs is
 * missing. The material setters get their target from ownMaterialCopy, so tinting one object
 * leaves others that started with the same material unchanged.
 */
#include "tactics/widgets/character_color_setters.h"

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"

namespace Morn::Tactics {

namespace {
// A missing binding, an unbound one and null data all come out as null, so callers need a single
// check.
const Character* boundCharacter(CharacterBinding* b) { return b != nullptr && b->isBound() ? b->data() : nullptr; }

// The renderer's own copy of its material, installed on the renderer; none without one. Setters
// on one object share the copy, so none writes to a material the renderer no longer draws.
std::shared_ptr<engine::Material> ownMaterialCopy(engine::Component& owner, int32_t index) {
  auto* renderer = owner.sceneObject().getComponent<engine::Renderer>();
  if (renderer == nullptr || !renderer->sharedMaterial) return nullptr;
  if (index != 0) engine::Log::warning("Renderers hold one material; index " + std::to_string(index) + " reads as 0", &owner);
  // Remembers the copy made for each renderer, across all setters. The weak pointers keep the map
  // from holding a material alive once its renderer has let go of it.
  static std::map<const engine::Renderer*, std::weak_ptr<engine::Material>> copies;
  // Drops entries whose material is gone, so the map does not grow with every renderer that comes
  // and goes.
  std::erase_if(copies, [](const auto& e) { return e.second.expired(); });
  auto it = copies.find(renderer);
  // A known address is not enough: the renderer may have been given another material since, or be
  // a new one at an old address. The copy is reused only while the renderer still holds it. The
  // first setter on an object thus makes the copy and the second gets the same pointer.
  if (it != copies.end() && it->second.lock() == renderer->sharedMaterial) return renderer->sharedMaterial;
  renderer->sharedMaterial = std::make_shared<engine::Material>(*renderer->sharedMaterial);
  copies[renderer] = renderer->sharedMaterial;
  return renderer->sharedMaterial;
}
}  // namespace

engine::Routine CharacterMainColorSetter_Sprite::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(Source, SourceName, false, true, true)};
  sprite = sceneObject().getComponent<engine::SpriteRenderer>();
}

void CharacterMainColorSetter_Sprite::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  const Character* c = boundCharacter(Source);
  if (c == nullptr || !sprite) return;
  sprite->color = c->mainColor() * multiplyColor;
}

engine::Routine CharacterMainColorSetter_MaterialTintColor::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(Source, SourceName, false, true, true)};
  m = ownMaterialCopy(*this, materialIndex);
}

void CharacterMainColorSetter_MaterialTintColor::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  const Character* c = boundCharacter(Source);
  if (c == nullptr || !m) return;
  // The renderer holds this same material, so the write shows without assigning it again.
  m->color = c->mainColor() * multiplyColor;
}

engine::Routine SelectedCharacterHighlightMaterialPropertySetter::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, stateManagerName, false, true, true),
                   getService(selectedCharacterBinding, selectedCharacterBindingName, false, true, true),
                   getService(characterBinding, characterBindingName, false, true, true)};
  m = ownMaterialCopy(*this, rendererMaterialIndex);
}

void SelectedCharacterHighlightMaterialPropertySetter::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  const Character* selected = boundCharacter(selectedCharacterBinding);
  const Character* own = boundCharacter(characterBinding);
  if (selected == nullptr || own == nullptr || !m) return;
  // One matching layer is enough. An empty list matches nothing, so the highlight then stays off,
  // as it does without a state manager.
  const bool inState = stateManager && std::any_of(activeLayerStates.begin(), activeLayerStates.end(),
                                                   [this](const Vt::Essentials::LayerState& s) {
                                                     return stateManager->getState(s.Layer) == s.State;
                                                   });
  // Compares addresses, so the selection must be the very same character object, not one with
  // equal values.
  const float strength = selected == own && inState ? 1.0f : 0.0f;
  const engine::Color color = own->mainColor() * highlightColorMultiplier;
  // Written even when the strength is 0, so the colour is already right when the highlight comes
  // on.
  m->setColor(highlightColorMaterialProperty, color);
  m->setFloat(highlightStrengthMaterialProperty, strength);
}

}  // namespace Morn::Tactics
