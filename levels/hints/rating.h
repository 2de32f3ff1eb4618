// The rating prompt: opens the rating window once the highest won level reaches one of the
// configured numbers, after any running tutorial or story sequence, until the player has
// rated. It opens once per configured number reached: a window closed with "Not now" stays closed
// until the next number. With `openInLayerStates` set it waits until a scene is in one of them
// (so never over a finish screen). Whether the player has rated is the profile section "Rating".
#pragma once
#include <cstdint>
#include <vector>

#include "engine/async/event.h"
#include "framework/states/layer_state.h"
#include "framework/ui/buttons/vt_button.h"
#include "persistence/profile/a_profile_data_handler.h"

namespace Vt::Essentials {
class StateManager;
}

namespace Vt::GameSDK::Levels {

class LevelsProfile;

class Rating : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(Rating, "Vt.GameSDK.Levels.Rating", Profiles::AProfileDataHandler)

 public:
  Rating() = default;
  Rating(const Rating& o)
      : AProfileDataHandler(o),
        occurrancesOnFinishedLevels(o.occurrancesOnFinishedLevels),
        ratingWindowState(o.ratingWindowState),
        openInLayerStates(o.openInLayerStates) {}

  std::vector<std::int32_t> occurrancesOnFinishedLevels;
  Essentials::LayerState ratingWindowState{"Windows", "Rating"};
  // Empty: anywhere. Otherwise the window waits until a state manager holding the window's layer
  // has one of these set.
  std::vector<Essentials::LayerState> openInLayerStates;

  [[nodiscard]] bool Rated() const { return rated_; }
  void setRated(bool rated) { rated_ = rated; }

  std::string profileDataHandlerId() const override { return "Rating"; }
  void createInitialProfile() override {}
  void clearData() override {}
  Serializer::HostBytes serialize() override;
  bool deserialize(const Serializer::HostBytes& data) override;

  engine::Routine ShowRatingDialog();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void highestSucceededLevelChanged();
  // The state manager the window opens in now, or null while it must wait.
  Essentials::StateManager* openingStates();

  LevelsProfile* levelsProfile = nullptr;
  engine::EventToken token_;
  bool rated_ = false;
  bool waiting_ = false;
  // The highest configured number the prompt has been raised for in this run.
  std::int32_t promptedFor_ = -1;
};

class Rating_SetRatedButton : public Essentials::VtButton<Rating> {
  ENGINE_TYPE(Rating_SetRatedButton, "Vt.GameSDK.Levels.Rating_SetRatedButton", Essentials::VtButton<Rating>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override {
    if (Rating* r = Source.get()) r->setRated(true);
  }
};

}  // namespace Vt::GameSDK::Levels
