// The levels manager's rows in the debug menu: the highest won level to read and overwrite,
// unlocking everything, and a button per level that loads it.
#include <algorithm>

#include "core/cheats/cheat_gui_attributes.h"
#include "core/localisation/localizer.h"
#include "engine/base/log.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

namespace {
constexpr std::int32_t kUnlockAllLevel = 40;

// Holds for an empty string too, because all_of over no characters is true, so empty and
// whitespace-only captions are treated alike.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
}  // namespace

void LevelsManager::reflect(engine::TypeBuilder<LevelsManager>& t) {
  using namespace Essentials::CheatGui;
  t.property("HighestSucceededLevelCheat", &LevelsManager::highestSucceededLevelCheat,
             &LevelsManager::setHighestSucceededLevelCheat)
      .attr(CheatGuiDisplayable(true));
  t.method("UnlockAll", &LevelsManager::UnlockAll).attr(CheatGuiInvokable());
  t.method("DrawLevelsButtons", &LevelsManager::DrawLevelsButtons, {"cursor"}).attr(CheatGuiCustomContent{});
}

// No range check is made: the value goes to the profile as given, and setChanged follows only
// after it was stored.
void LevelsManager::setHighestSucceededLevelCheat(std::int32_t value) {
  if (!levelsProfile) {
    engine::Log::warning("[LevelsManager] No levels profile: the highest won level stays.", this);
    return;
  }
  levelsProfile->setHighestSucceededLevel(value);
  setChanged();
}

// Goes through the cheat setter, so it needs a levels profile as well, and it assigns 40 whatever
// was stored before.
void LevelsManager::UnlockAll() { setHighestSucceededLevelCheat(kUnlockAllLevel); }

// Works both inside and outside a GUI pass. Outside one it only advances the cursor, which is
// taken by value and handed back so the caller continues below the rows.
Essentials::CheatGui::Cursor LevelsManager::DrawLevelsButtons(Essentials::CheatGui::Cursor cursor) {
  const engine::gui::GuiContext* gui = engine::gui::GuiContext::current();
  const bool drawing = gui && gui->inPass();
  const float line = Essentials::CheatGui::lineHeight();
  const float buttonHeight = Essentials::CheatGui::buttonHeight();
  Level* chosen = nullptr;
  // Packages are numbered from 1. Two packages with 3 and 2 levels take two title rows and five
  // button rows.
  for (std::int32_t package = 1; package <= levelPackagesCount(); ++package) {
    const engine::Rect title = cursor.Allocate(line);
    if (drawing) engine::gui::label(title, "Package " + std::to_string(package));
    for (Level* level : getLevelsOfPackage(package)) {
      // Allocated before the drawing check, so the content takes the same height whether or not it
      // is drawn.
      const engine::Rect row = cursor.Allocate(buttonHeight);
      if (!drawing) continue;
      std::string caption = Essentials::Localizer::text(level->levelNameLokaKey());
      // A blank translation would leave an unreadable button, so the text id is shown instead.
      if (blank(caption)) caption = level->levelNameLokaKey();
      if (engine::gui::button(row, caption)) chosen = level;
    }
  }
  // After the rows: loading may replace the scene the menu is drawing.
  if (chosen) engine::detach(loadNewLevel(*chosen));
  return cursor;
}

}  // namespace Vt::GameSDK::Levels
