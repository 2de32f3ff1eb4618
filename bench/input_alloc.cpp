// Heap allocations and time of the input hot paths in steady state: one frame of raw device
// feeding, one pass of the input-mapping library with listeners, and whole headless frames
// with the pointer-type detection and the cursor and camera delegators running.
#include <benchmark/benchmark.h>


#include "engine/actions/action_input.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/input/input_devices.h"
#include "engine/testing/support/allocation_counter.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "input/cursor/cursor_position.h"
#include "input/delegators/camera_input_delegator_remap.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/input_types.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/pointer/pointer_type_setter_remap.h"
#include "input/pointer/remap_touch_controller_handler.h"

using engine::testing::totalAllocations;

namespace {

using engine::InputDevices;
using engine::Key;
using engine::Vec2;
namespace actions = engine::actions;

// What the window driver does with a typical frame's events.
void feedFrame(InputDevices& in, int i) {
  in.beginFrame(1.0f / 60.0f);
  const float x = static_cast<float>(i % 500);
  in.mouse().moveTo({x, 200.0f});
  in.mouse().addWheel({0.0f, (i % 7 == 0) ? 1.0f : 0.0f});
  in.keyboard().setKey(Key::W, (i / 10) % 2 == 0);
  in.mouse().setButton(0, (i / 20) % 2 == 0);
  // Finger 1 goes down on frames 0, 30, 60 and so on, moves on all frames and lifts on frames 29,
  // 59, 89 and so on. The index must therefore rise by one per call and start at a multiple of 30
  // for the touch to be down whenever it moves. The warm-ups of 120 frames keep to that, whether
  // the counter then restarts at 0 or goes on.
  if (i % 30 == 0) in.touch().begin(1, {x, 100.0f});
  in.touch().move(1, {x + 1.0f, 101.0f});
  if (i % 30 == 29) in.touch().end(1);
  in.gamepads().setAxis(0, 0, static_cast<float>(i % 100) / 100.0f);
  in.gamepads().setButton(0, 0, (i / 15) % 2 == 0);
}

void BM_RawDevicesFrame(benchmark::State& state) {
  InputDevices& in = InputDevices::current();
  // InputDevices::current() is shared by the benchmarks of this process, so it is reset before the
  // pad is connected.
  in.reset();
  in.gamepads().connect(0, "Bench Pad");
  for (int i = 0; i < 120; ++i) feedFrame(in, i);
  long long allocations = 0, rounds = 0;
  int i = 0;
  for (auto _ : state) {
    // The counter is read right around the call, so allocations made elsewhere in the benchmark
    // loop stay out of the sum.
    const long long before = totalAllocations();
    feedFrame(in, i++);
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_RawDevicesFrame);

void BM_ActionPass(benchmark::State& state) {
  engine::HeadlessApp app;  // loads the shipped configuration
  actions::ActionInput& ai = actions::ActionInput::current();
  if (!ai.ready()) {
    state.SkipWithError("no input configuration");
    return;
  }
  InputDevices& in = InputDevices::current();
  in.gamepads().connect(0, "Bench Pad");
  actions::Player& p = *ai.player(0);
  long long fired = 0;
  const int listeners = static_cast<int>(state.range(0));
  const actions::EventKind kinds[] = {actions::EventKind::JustPressed, actions::EventKind::JustReleased,
                                      actions::EventKind::Pressed, actions::EventKind::AxisActive,
                                      actions::EventKind::JustPressedForTime, actions::EventKind::DoublePressJustReleased};
  const auto all = ai.actions();
  // Listeners are dealt out in turn over the actions and the six event kinds. With 64, the first
  // four kinds get 11 listeners and the last two get 10; with 0 the pass runs without callbacks.
  for (int l = 0; l < listeners; ++l)
    (void)ai.addListener(p, all[static_cast<std::size_t>(l) % all.size()].name, kinds[l % 6],
                         [&fired](const actions::ActionEventData&) { ++fired; }, {.time = 0.1f});
  for (auto& m : p.maps()) m.enabled = true;  // every category: the most elements to read
  double now = 0.0;
  for (int i = 0; i < 120; ++i) {
    feedFrame(in, i);
    // update is given a running time in seconds, not a delta, so now grows by the same 1/60 s that
    // feedFrame gives the devices.
    ai.update(now += 1.0 / 60.0);
  }
  long long allocations = 0, rounds = 0;
  int i = 120;
  for (auto _ : state) {
    feedFrame(in, i++);
    // Taken after feedFrame, so the count covers the mapping pass alone; the benchmark's time
    // still includes feeding the devices.
    const long long before = totalAllocations();
    ai.update(now += 1.0 / 60.0);
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_pass"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  // fired also counts callbacks from the 120 warm-up passes, so those are added to the divisor.
  // With 1000 measured passes and 2240 callbacks the figure is 2240 / 1120 = 2.
  state.counters["callbacks_per_pass"] = static_cast<double>(fired) / static_cast<double>(rounds + 120);
}
BENCHMARK(BM_ActionPass)->Arg(0)->Arg(64);

// Whole headless frames; with components = 0 the same frames without any input component.
void BM_FrameWithDelegators(benchmark::State& state) {
  engine::HeadlessApp app;
  Vt::Essentials::registerFrameworkTypes(app.types());
  Vt::GameSDK::PlayerInput::registerInputTypes(app.types());
  app.types().add<Vt::GameSDK::Cursor::CursorPosition>();
  app.scenes().add("Bench", 0, [](engine::SceneBuilder&) {});
  app.start();
  namespace PI = Vt::GameSDK::PlayerInput;
  if (state.range(0) != 0) {
    auto& root = engine::SceneObject::create("Services");
    root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    auto add = [&](const char* name) -> engine::SceneObject& { return engine::SceneObject::create(name, &root.transform()); };
    add("PointerTypeManager").addComponent<PI::PointerTypeManager>();
    add("Setter").addComponent<PI::Remap::PointerTypeSetter_Remap>();
    add("Touch").addComponent<PI::Remap::RemapTouchControllerHandler>();
    add("CursorPosition").addComponent<Vt::GameSDK::Cursor::CursorPosition>();
    auto& cursor = add("Cursor").addComponent<PI::Remap::CursorInputDelegator_Remap>();
    add("Camera").addComponent<PI::Remap::CameraInputDelegator_Remap>();
    // Passes the delegator's moves on to the cursor position, which is looked up at each event;
    // with no instance the move is dropped.
    cursor.CursorMoved.add([](Vec2 v, bool d) {
      if (auto* cp = Vt::GameSDK::Cursor::CursorPosition::instance()) cp->UpdatePosition(v, d);
    });
    auto& p = *actions::ActionInput::current().player(0);
    // All maps are switched off first so that only Construction is enabled, unlike BM_ActionPass,
    // which turns on every map.
    p.disableAllMaps();
    p.enableCategory("Construction");
  }
  InputDevices& in = InputDevices::current();
  // The frames feed raw state through the scripted hook, as the window driver would.
  int i = 0;
  // The script holds i and in by reference, so the app may be stepped only while this function
  // runs. The same script runs in both variants, which leaves the components and their map setup
  // as the difference between them.
  app.setInputScript([&](std::int64_t) {
    const float x = 100.0f + static_cast<float>(i % 400);
    in.mouse().moveTo({x, 300.0f});
    in.keyboard().setKey(Key::D, (i / 30) % 2 == 0);
    in.mouse().setButton(1, (i / 45) % 2 == 0);
    ++i;
  });
  // Long enough for four full press-and-release cycles of D (60 frames each) and two of the mouse
  // button (90 each) before counting starts.
  app.step(240);
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    const long long before = totalAllocations();
    app.step(1);
    allocations += totalAllocations() - before;
    ++rounds;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_FrameWithDelegators)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
