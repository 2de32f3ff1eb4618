// A language chosen while the game runs reaches the texts on screen in the same moment: the
// menu's localized buttons, and in a level the tutorial line a script set by text id.
#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include "core/localisation/language_selector.h"
#include "core/localisation/localizer.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace {

using Vt::Essentials::LanguageId;
using Vt::Essentials::LanguageSelector;

class LanguageSwitchTest : public app::testing::LevelSceneTest {
 protected:
  void choose(LanguageId language) {
    LanguageSelector::setSelectedLanguage(language);
    step(2);
  }
  // The caption of a button by the button's name.
  static std::string caption(const char* button) {
    engine::SceneObject* o = engine::SceneObject::find(button);
    engine::Transform* c = o ? o->transform().find("Caption") : nullptr;
    auto* t = c ? c->sceneObject().getComponent<engine::ui::Text>() : nullptr;
    return t ? t->text() : std::string("<no ") + button + ">";
  }
};

TEST_F(LanguageSwitchTest, MenuButtonsAndTheTutorialLineFollowTheChosenLanguage) {
  bootToMainMenu();
  EXPECT_EQ(caption("Options"), "Options");
  choose(LanguageId::Spanish);
  EXPECT_EQ(caption("Options"), "Opciones");
  choose(LanguageId::English);

  enterLevelFromMenu();
  ASSERT_FALSE(HasFatalFailure());
  step(5);
  EXPECT_EQ(text("TutorialText"), "Welcome! The survivors need a bridge over this gap.");
  choose(LanguageId::German);
  EXPECT_EQ(text("TutorialText"), "Willkommen! Die Überlebenden brauchen eine Brücke über diese Lücke.");
  choose(LanguageId::French);
  EXPECT_EQ(text("TutorialText"), "Bienvenue\u00a0! Les survivants ont besoin d'un pont pour franchir ce vide.");
  EXPECT_EQ(Vt::Essentials::Localizer::text("LC_TACTIC_AIM_BOW"), "Tirez la poignée jaune pour viser avec l'arc");
}

}  // namespace
