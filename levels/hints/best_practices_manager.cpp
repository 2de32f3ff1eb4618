/*
 * Filters the configured pages by the selected level and keeps the page on show as a state of one
 * layer, with no index of its own. The position is found each time by matching the state's name
 * against the offered pages. Paging works from that position, sets the new state and announces the
 * change.
 */
#include "levels/hints/best_practices_manager.h"

namespace Vt::GameSDK::Levels {

engine::Routine BestPracticesManager::awakeEx() {
  return yieldAll(WaitAll{SingletonInitializationBehaviour::awakeEx(), getService(stateManager),
                          getService(selectedLevelBinding, selectedLevelBindingName)});
}

std::vector<const BestPracticesManager::BestPractice*> BestPracticesManager::currentBestPractices() const {
  const Level* level = selectedLevelBinding && selectedLevelBinding->isBound() ? selectedLevelBinding->data() : nullptr;
  std::vector<const BestPractice*> offered;
  // With thresholds -1, 3 and 5, level 4 is offered the first two. The pointers lead into
  // bestPractices and hold only until that vector changes.
  for (const BestPractice& p : bestPractices)
    // Without a selected level only the pages for everyone are offered.
    if (p.LevelThreshold == -1 || (level && level->levelNumber() >= p.LevelThreshold)) offered.push_back(&p);
  return offered;
}

int BestPracticesManager::CurrentBPIdx() const {
  if (!stateManager) return -1;
  const std::string& shown = stateManager->getState(layerName);
  if (shown.find_first_not_of(" \t\r\n") == std::string::npos) return -1;
  const auto offered = currentBestPractices();
  for (std::size_t i = 0; i < offered.size(); ++i)
    if (offered[i]->Name == shown) return static_cast<int>(i);
  return -1;
}

void BestPracticesManager::onServiceChanged() {
  SingletonInitializationBehaviour::onServiceChanged();
  // A page that is still offered stays when a service changes; one that the new level no longer
  // offers gives way to the first page.
  if (CurrentBPIdx() < 0) ShowNext();
}

void BestPracticesManager::step(int by) {
  const auto offered = currentBestPractices();
  if (offered.empty()) return;  // nothing to page through
  const int count = static_cast<int>(offered.size());
  const int at = CurrentBPIdx();
  // Adding count keeps the remainder from going negative: with 3 pages, back from 0 gives (0 - 1 +
  // 3) % 3 = 2. With no page shown, both directions open page 0.
  Show(offered[static_cast<std::size_t>(at < 0 ? 0 : (at + by + count) % count)]);
}

void BestPracticesManager::ShowNext() { step(1); }
void BestPracticesManager::ShowPrev() { step(-1); }

void BestPracticesManager::Show(const BestPractice* page) {
  if (!page || !stateManager) return;
  stateManager->set(layerName, page->Name, false);
  setChanged();
}

void BestPracticesNavigationButton::onClicked() {
  BestPracticesManager* m = Source.get();
  if (!m) return;
  if (direction == Direction::Next)
    m->ShowNext();
  else
    m->ShowPrev();
}

std::string BestPracticesPageText::getText() {
  BestPracticesManager* m = Source.get();
  if (!m) return {};
  switch (format) {
    // Pages count from 1 for the player, so the index -1 of no shown page reads as 0.
    case Format::Current: return std::to_string(m->CurrentBPIdx() + 1);
    case Format::Available: return std::to_string(m->BPCount());
    case Format::CurrentAndAvailable:
      return std::to_string(m->CurrentBPIdx() + 1) + " / " + std::to_string(m->BPCount());
  }
  return {};
}

}  // namespace Vt::GameSDK::Levels
