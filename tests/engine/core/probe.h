// Test components that write every hook they receive into a shared journal.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"

namespace enginetest {

// A static inside an inline function is one object for the whole program, so probes and tests in
// different source files share this list. It lasts until the process ends and must be cleared
// between tests.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Every hook writes its line before calling its handler, so whatever a handler causes appears
// after that line. An empty handler is skipped.
class Probe : public engine::HostBehaviour {
  ENGINE_TYPE(Probe, "Test.Probe", engine::HostBehaviour)

 public:
  // Read when a line is written. On an active object, onCreate and onEnable have already used the
  // default by the time addComponent returns.
  std::string label = "probe";
  std::function<void(Probe&)> whenCreate, whenEnable, whenDisable, whenStart, whenFrame, whenLate, whenDestroy;

  void note(const std::string& what) { journal().push_back(label + "." + what); }

 protected:
  void onCreate() override { note("create"); if (whenCreate) whenCreate(*this); }
  void onEnable() override { note("enable"); if (whenEnable) whenEnable(*this); }
  void onDisable() override { note("disable"); if (whenDisable) whenDisable(*this); }
  void onStart() override { note("start"); if (whenStart) whenStart(*this); }
  void onFrame() override { note("frame"); if (whenFrame) whenFrame(*this); }
  void onLateFrame() override { note("late"); if (whenLate) whenLate(*this); }
  void onDestroy() override { note("destroy"); if (whenDestroy) whenDestroy(*this); }
};

// Same hooks, earlier in every list.
class EarlyProbe : public Probe {
  ENGINE_TYPE(EarlyProbe, "Test.EarlyProbe", Probe)
 public:
  static void reflect(engine::TypeBuilder<EarlyProbe>& t) { t.executionOrder(-100); }
};

class FixedCounter : public engine::HostBehaviour {
  ENGINE_TYPE(FixedCounter, "Test.FixedCounter", engine::HostBehaviour)
 public:
  int fixed = 0;
  std::vector<int> perFrame;  // fixed steps seen before each frame's onFrame
  int lastSeen = 0;

 protected:
  void onFixedStep() override { ++fixed; }
  void onFrame() override {
    // Stores the steps since the previous onFrame: if fixed goes from 2 to 5 between two frames, 3
    // is added.
    perFrame.push_back(fixed - lastSeen);
    lastSeen = fixed;
  }
};

// Overrides nothing per frame.
class Quiet : public engine::HostBehaviour {
  ENGINE_TYPE(Quiet, "Test.Quiet", engine::HostBehaviour)
};

}  // namespace enginetest
