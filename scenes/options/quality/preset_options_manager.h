// The pattern of the quality preset managers: named presets, per-platform default rows, a
// fallback name; the selection step stores the chosen name in the options record unless it is
// already stored or a forced platform default chose it. Subclasses say where the name is
// stored and how the selected preset reaches the engine.
#pragma once
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "scenes/options/options_profile.h"
#include "scenes/options/quality/preset_selection.h"

namespace Vt::GameSDK::Options {

template <class T, class PresetT>
class PresetOptionsManager : public Essentials::SingletonInitializationBehaviour<T> {
 public:
  using Preset = PresetT;
  using Base = Essentials::SingletonInitializationBehaviour<T>;

  PresetOptionsManager() = default;
  PresetOptionsManager(const PresetOptionsManager& o) : Base(o), presets(o.presets), defaults(o.defaults) {}

  std::vector<PresetT> presets;
  std::vector<DefaultPresetRow> defaults;

  [[nodiscard]] const PresetT* selectedPreset() const {
    return selected_ >= 0 && selected_ < static_cast<int>(presets.size()) ? &presets[static_cast<std::size_t>(selected_)]
                                                                           : nullptr;
  }
  [[nodiscard]] int selectedIndex() const { return selectedPreset() ? selected_ : -1; }
  // Selects the preset at `index` and stores its name; the selected one again does nothing.
  void setSelectedPreset(int index) {
    if (index < 0 || index >= static_cast<int>(presets.size()) || index == selected_) return;
    selected_ = index;
    if (optionsProfile) store(presets[static_cast<std::size_t>(index)].presetName);
    this->setChanged();
  }
  // The selection step; a name no preset has keeps the previous selection. False then.
  bool setToPreset(const std::string& name, bool isOverwrite = false) {
    int found = -1;
    for (std::size_t i = 0; i < presets.size(); ++i)
      if (presets[i].presetName == name) {
        found = static_cast<int>(i);
        break;
      }
    if (found < 0) return false;
    if (isOverwrite || (optionsProfile && storedName() == name)) {
      selected_ = found;
      this->setChanged();
    } else {
      selected_ = -1;
      setSelectedPreset(found);
    }
    applyToEngine();
    return true;
  }

 protected:
  engine::Routine awakeEx() override {
    co_yield typename Base::WaitAll{Base::awakeEx(), this->getService(optionsProfile, {}, false, true, true)};
    beforeSelection();
    const PresetChoice c = choosePresetName(optionsProfile ? storedName() : std::string(), defaults,
                                            Essentials::PlatformHelper::getPlatform(), fallbackName());
    if (!setToPreset(c.name, c.isOverwrite)) {
      std::string line(1, '[');
      line.append(typeName()).append("] No preset named \"").append(c.name).append("\"");
      engine::Log::warning(line, this);
    }
  }
  // Every change of the options record applies the selection again.
  void onServiceChanged() override { applyToEngine(); }

  virtual void beforeSelection() {}
  virtual void applyToEngine() {}
  [[nodiscard]] virtual const char* typeName() const = 0;
  [[nodiscard]] virtual std::string fallbackName() const = 0;
  [[nodiscard]] virtual const std::string& storedName() const = 0;
  virtual void store(const std::string& name) = 0;

  OptionsProfile* optionsProfile = nullptr;

 private:
  int selected_ = -1;
};

}  // namespace Vt::GameSDK::Options
