// Labels and buttons whose text is a text id of the localisation tables: the widget shows the
// id's text in the player's language and follows a language change at once.
#pragma once
#include <string>

#include "app/scene_ui.h"

namespace app {

// A label showing the localized text of `key`.
engine::ui::Text& localizedLabel(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                                 const std::string& key, engine::Vec2 pos, engine::Vec2 size, int fontSize);

// A button (see `button`) of `size` whose caption is the localized text of `key`.
engine::SceneObject& localizedButton(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                                     const std::string& key, engine::Vec2 pos, engine::Vec2 size,
                                     engine::Color color = kButton);

// Makes an existing text widget show the localized text of `key` (replacing what it shows).
void localize(engine::ui::Text& text, const std::string& key);

// Makes a button's caption (see `button`) show the localized text of `key`.
void localizeCaption(engine::SceneObject& button, const std::string& key);

}  // namespace app
