// Engine fixture with the animation types and a message receiver that counts what it gets.
#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/anim/anim_state_machine.h"
#include "engine/anim/timeline_player.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"

namespace animtest {

// Curves and events find this component through what `reflect` registers: the field by "value",
// the messages by "Finished" and "Ping".
class Receiver : public engine::HostBehaviour {
  ENGINE_TYPE(Receiver, "Test.AnimReceiver", engine::HostBehaviour)
 public:
  std::vector<std::string> got;
  // Only `ping` adds to it, so an index here counts the pings and does not match the index in
  // `got`.
  std::vector<std::any> args;
  // Called from inside the message, so a test can change the state machine while it is still
  // sending events. May be left empty.
  std::function<void()> onFinished;
  float value = 0.0f;  // animated by curves

  static void reflect(engine::TypeBuilder<Receiver>& t) {
    t.field("value", &Receiver::value);
    t.message("Finished", &Receiver::finished);
    t.message("Ping", &Receiver::ping);
  }
  void finished() {
    got.push_back("Finished");
    if (onFinished) onFinished();
  }
  void ping(const std::any& a) {
    got.push_back("Ping");
    args.push_back(a);
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& g : got) n += g == what ? 1 : 0;
    return n;
  }
};

class AnimTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // the drivers register the animation types
    app().types().add<Receiver>();
    startEmpty();
  }
};

// The clip starts without events and curves; the tests add their own before playing it. The length
// is in seconds.
inline std::shared_ptr<engine::AnimClip> clip(std::string name, float length, bool loop = false) {
  auto c = std::make_shared<engine::AnimClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  return c;
}

}  // namespace animtest
