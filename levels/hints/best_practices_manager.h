// The hint pages: a carousel of pages, each a state of the hint layer, offered as far as the
// selected level has reached; plus the buttons that page through them and the page counter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/bindings/binding_of_interface.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/texts/ui_text.h"
#include "levels/table/level.h"

namespace Vt::GameSDK::Levels {

class BestPracticesManager : public Essentials::SingletonInitializationBehaviour<BestPracticesManager> {
  ENGINE_TYPE(BestPracticesManager, "Vt.GameSDK.Levels.BestPracticesManager",
              Essentials::SingletonInitializationBehaviour<BestPracticesManager>)

 public:
  struct BestPractice {
    std::string Name;
    // -1: always offered; else from this level number on.
    std::int32_t LevelThreshold = -1;
  };

  BestPracticesManager() = default;
  BestPracticesManager(const BestPracticesManager& o)
      : SingletonInitializationBehaviour(o),
        bestPractices(o.bestPractices),
        layerName(o.layerName),
        selectedLevelBindingName(o.selectedLevelBindingName) {}

  std::vector<BestPractice> bestPractices;
  std::string layerName = "BestPractices";
  std::string selectedLevelBindingName;

  // The pages offered for the level selected now, in display order.
  [[nodiscard]] std::vector<const BestPractice*> currentBestPractices() const;
  // -1 while the layer shows none of the offered pages.
  [[nodiscard]] int CurrentBPIdx() const;
  [[nodiscard]] int BPCount() const { return static_cast<int>(currentBestPractices().size()); }

  void ShowNext();
  void ShowPrev();
  void Show(const BestPractice* page);

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  void step(int by);

  engine::Ref<Essentials::StateManager> stateManager;
  Essentials::IBindingOf<Level*>* selectedLevelBinding = nullptr;
};

class BestPracticesNavigationButton : public Essentials::VtButton<BestPracticesManager> {
  ENGINE_TYPE(BestPracticesNavigationButton, "Vt.GameSDK.Levels.BestPracticesNavigationButton",
              Essentials::VtButton<BestPracticesManager>)

 public:
  enum class Direction : std::int32_t { Next = 0, Prev = 1 };
  Direction direction = Direction::Next;
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

class BestPracticesPageText : public Essentials::UIText<BestPracticesManager> {
  ENGINE_TYPE(BestPracticesPageText, "Vt.GameSDK.Levels.BestPracticesPageText", Essentials::UIText<BestPracticesManager>)

 public:
  enum class Format : std::int32_t { Current = 0, Available = 1, CurrentAndAvailable = 2 };
  Format format = Format::CurrentAndAvailable;
  std::string getText() override;
};

}  // namespace Vt::GameSDK::Levels
