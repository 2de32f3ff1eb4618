// The level's construction as a whole: captures, loads, restores and clears every construction
// part (the bridge, the tactical decisions) through its part handler, and keeps each part's last
// stored bytes so a run's reset rebuilds the construction as it stood when the run began.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/states/layer_state_transition.h"
#include "scenes/constructions/scene_construction.h"

namespace Vt::GameSDK::SceneConstruction {

// One construction part: writes and reads its own bytes.
class ASceneConstructionHandler {
 public:
  virtual ~ASceneConstructionHandler() = default;
  [[nodiscard]] virtual std::string constructionHandlerType() const = 0;
  [[nodiscard]] virtual bool hasDataToSave() const = 0;

  // True while capturing a construction must store this part afresh (e.g. in build mode).
  std::function<bool()> saveStoreRule;
  // On each of these transitions (e.g. into the run) the part is stored.
  std::vector<Essentials::LayerStateTransition> autoStoreTransitions;

  [[nodiscard]] const Serializer::HostBytes& storedData() const { return storedData_; }
  void store() { storedData_ = _store(); }
  void restore() {
    if (storedData_) _restore(*storedData_);
  }
  void load(const Serializer::HostBytes& data) {
    storedData_ = data;
    if (data) _restore(*data);
  }
  void clear(bool undoable) {
    storedData_.reset();
    _clear(undoable);
  }
  [[nodiscard]] bool shouldStore() const { return saveStoreRule && saveStoreRule(); }
  [[nodiscard]] bool shouldStore(const Essentials::LayerStateTransition& transition) const;

 protected:
  virtual Serializer::HostBytes _store() = 0;
  virtual void _restore(const std::vector<uint8_t>& data) = 0;
  virtual void _clear(bool undoable) = 0;

 private:
  Serializer::HostBytes storedData_;
};

class SceneConstructionsHandler {
 public:
  // In the order parts are stored and loaded.
  std::vector<std::shared_ptr<ASceneConstructionHandler>> sceneConstructionHandlers;
  bool mustRestoreOnStep0 = true;

  // Parts in a save state are stored afresh; the others give their last stored bytes.
  [[nodiscard]] SceneConstruction getCurrentConstruction(const std::string& name);
  // Clears the construction, then hands each block to the first part of its key; unknown keys are skipped.
  void loadConstruction(const SceneConstruction& construction, bool clearUndoStack);
  void restoreConstruction();
  void clearConstruction(bool undoable);
  [[nodiscard]] bool hasAnyDataToSave() const;
  // The run starts: every part stores what it holds now.
  void storeAll();
  // A layer-state transition: parts with a rule for it are stored.
  void onLayerStateChanged(const Essentials::LayerStateTransition& transition);
  // Snapshot 0 comes back at every run start and reset: rebuild from the stored bytes.
  void afterSnapshotRestored(int snapshotId);
};

}  // namespace Vt::GameSDK::SceneConstruction
