/*
 * Tests scenes from loading to unloading, the queries and messages that run over their objects,
 * and quitting. The fixture registers three scenes and a physics factory but leaves starting to
 * each test, since start loads the scene with build index zero. Load and unload requests are
 * queued, so tests call step before they check the outcome. Probes record hooks in the shared
 * journal, which shows the order of events such as creation, the loaded event and start. The
 * closing tests cover how a quit treats a queued load and what shutdown destroys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/application.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/messages.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

// Stands in for a physics world and counts how many were built. The count is static, so SetUp
// resets it for each test.
struct CountingPhysics : ScenePhysics {
  static inline int made = 0;
  CountingPhysics() { ++made; }
};

class Scenes : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal().clear();
    CountingPhysics::made = 0;
    auto& reg = app().scenes();
    // The label is set after addComponent, yet the tests see "start.create". The builder's
    // components therefore get their first hooks once the builder function is done, not while it
    // runs.
    reg.add("Start", 0, [](SceneBuilder& b) { b.create("StartObject").addComponent<Probe>().label = "start"; });
    reg.add("Level", 1, [](SceneBuilder& b) { b.create("LevelObject").addComponent<Probe>().label = "level"; });
    reg.add("PhysicScene", 2, [](SceneBuilder&) {});
    // Builds a world just for Physics2D. Null for other modes means the scene has no physics of
    // its own.
    app().sceneManager().setPhysicsFactory([](Scene, LocalPhysics mode) -> std::unique_ptr<ScenePhysics> {
      if (mode == LocalPhysics::Physics2D) return std::make_unique<CountingPhysics>();
      return nullptr;
    });
  }
  SceneManager& sm() { return app().sceneManager(); }
};

TEST_F(Scenes, StartLoadsBuildIndexZeroAtOnce) {
  app().start();
  EXPECT_EQ(sm().activeScene().name(), "Start");
  EXPECT_EQ(journal(), (std::vector<std::string>{"start.create", "start.enable"}));
}

TEST_F(Scenes, SingleLoadDestroysOldObjectsAndKeepsPersistentScene) {
  app().start();
  SceneObject& keeper = SceneObject::create("Keeper");
  keepAcrossScenes(keeper);
  // The load destroys objects, so the test holds Ref values that can tell afterwards whether their
  // target is still alive.
  Ref<SceneObject> keep(keeper);
  Ref<SceneObject> old(SceneObject::find("StartObject"));
  ASSERT_TRUE(old);
  sm().loadScene("Level");
  EXPECT_TRUE(old);  // queued until the next frame
  step(1);
  EXPECT_FALSE(old);
  EXPECT_TRUE(keep);
  EXPECT_EQ(keep->scene().name(), SceneManager::kPersistentSceneName);
  EXPECT_EQ(sm().activeScene().name(), "Level");
  // The kept object lives in the persistent scene, and that scene is not part of the count.
  EXPECT_EQ(sm().sceneCount(), 1);
  EXPECT_NE(SceneObject::find("Keeper"), nullptr);
}

TEST_F(Scenes, SceneLoadedFiresAfterCreateAndEnableAndBeforeStart) {
  // No start call comes first: this step starts the application, as the active scene "Start" at
  // the end confirms.
  step(1);
  sm().sceneLoaded.add([](Scene s, LoadMode) { journal().push_back("loaded:" + s.name()); });
  journal().clear();
  sm().loadScene("Level", LoadMode::Additive);
  step(1);
  // Later lines of the same frame do not matter here. The iterator range needs at least four
  // entries in the journal.
  std::vector<std::string> firstFour(journal().begin(), journal().begin() + 4);
  EXPECT_EQ(firstFour, (std::vector<std::string>{"level.create", "level.enable", "loaded:Level", "level.start"}));
  EXPECT_EQ(sm().sceneCount(), 2);
  EXPECT_EQ(sm().activeScene().name(), "Start");  // additive loads keep the active scene
}

TEST_F(Scenes, TwoAdditivePhysicsLoadsGiveTwoWorldsAndPlainScenesNone) {
  app().start();
  sm().loadScene("PhysicScene", LoadMode::Additive, LocalPhysics::Physics2D);
  sm().loadScene("PhysicScene", LoadMode::Additive, LocalPhysics::Physics2D);
  sm().loadScene("Level", LoadMode::Additive);
  step(1);
  EXPECT_EQ(CountingPhysics::made, 2);
  // The first scene has index 0 and the loads follow in the order they were requested: the two
  // physics scenes at 1 and 2, Level at 3.
  ASSERT_EQ(sm().sceneCount(), 4);
  EXPECT_NE(sm().sceneAt(1).physics(), nullptr);
  EXPECT_NE(sm().sceneAt(1).physics(), sm().sceneAt(2).physics());
  EXPECT_EQ(sm().sceneAt(3).physics(), nullptr);
  EXPECT_EQ(sm().sceneAt(1).localPhysics(), LocalPhysics::Physics2D);
}

TEST_F(Scenes, AsyncLoadIsDoneOnlyFromTheNextFrame) {
  app().start();
  auto op = sm().loadSceneAsync("Level", LoadMode::Additive);
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  step(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(sm().sceneByName("Level").isLoaded());
  // An unknown name gives no operation at all but null and an error, so callers must check before
  // using the result.
  EXPECT_EQ(sm().loadSceneAsync("Missing"), nullptr);
  EXPECT_TRUE(log().contains("Missing", LogType::Error));
}

TEST_F(Scenes, UnloadRemovesSceneAndInvalidatesHandle) {
  app().start();
  sm().loadScene("Level", LoadMode::Additive);
  step(1);
  Scene level = sm().sceneByName("Level");
  bool unloaded = false;
  // Handles compare equal while the event runs, even though level becomes invalid by the end of
  // the frame.
  sm().sceneUnloaded.add([&](Scene s) { unloaded = s == level; });
  auto op = sm().unloadSceneAsync(level);
  step(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(unloaded);
  EXPECT_FALSE(level.isValid());
  EXPECT_EQ(SceneObject::find("LevelObject"), nullptr);
}

// The root list keeps its order through removals at the front, in the middle and at the end
// (the unload of a large scene removes from the front), and an unload destroys the roots first
// to last, each seeing the roots not yet destroyed.
TEST_F(Scenes, RootsKeepTheirOrderThroughRemovalsAndUnloads) {
  app().scenes().add("Roots", 3, [](SceneBuilder& b) {
    for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}) {
      auto& p = b.create(name).addComponent<Probe>();
      p.label = name;
      // Writes down the roots still present while this object is being destroyed, itself included.
      p.whenDestroy = [](Probe& self) {
        const std::vector<SceneObject*> roots = self.sceneObject().scene().rootObjects();
        std::string seen;
        for (SceneObject* r : roots) seen += r->name() + " ";
        self.note("sees " + seen);
      };
    }
  });
  app().start();
  sm().loadScene("Roots", LoadMode::Additive);
  step(1);
  const Scene scene = sm().sceneByName("Roots");
  // Each name with its space takes three characters, which the count check below uses: "r2 r3 r5 "
  // has 9 characters, so 3 roots.
  auto names = [&] {
    std::string out;
    for (SceneObject* r : scene.rootObjects()) out += r->name() + " ";
    return out;
  };
  ASSERT_EQ(names(), "r0 r1 r2 r3 r4 r5 r6 ");
  struct Case {
    const char* destroy;
    const char* left;
  };
  // The cases build on one another: the front twice, then the end, then r4 from the middle of r2
  // to r5.
  for (const Case& c : {Case{"r0", "r1 r2 r3 r4 r5 r6 "}, Case{"r1", "r2 r3 r4 r5 r6 "},
                        Case{"r6", "r2 r3 r4 r5 "}, Case{"r4", "r2 r3 r5 "}}) {
    SceneObject* o = SceneObject::find(c.destroy);
    ASSERT_NE(o, nullptr) << c.destroy;
    destroyImmediate(*o);
    EXPECT_EQ(names(), c.left) << "after " << c.destroy;
    EXPECT_EQ(scene.rootCount(), static_cast<int>(std::string(c.left).size() / 3));
  }
  SceneObject* r5 = SceneObject::find("r5");
  ASSERT_NE(r5, nullptr);
  r5->transform().setAsFirstSibling();
  // Moving r5 to the front shifts the other two back by one, so r3 ends at index 2.
  EXPECT_EQ(names(), "r5 r2 r3 ");
  EXPECT_EQ(r5->transform().siblingIndex(), 0);
  EXPECT_EQ(SceneObject::find("r3")->transform().siblingIndex(), 2);
  // A root that becomes a child leaves the list; made a root again it goes last.
  SceneObject* r2 = SceneObject::find("r2");
  r2->transform().setParent(&r5->transform());
  EXPECT_EQ(names(), "r5 r3 ");
  r2->transform().setParent(nullptr);
  EXPECT_EQ(names(), "r5 r3 r2 ");
  // The immediate removals above also wrote "sees" lines, which must not mix with those of the
  // unload.
  journal().clear();
  sm().unloadSceneAsync(scene);
  step(1);
  std::vector<std::string> seen;
  for (const std::string& line : journal())
    if (line.find("sees") != std::string::npos) seen.push_back(line);
  // The lists shrink from the front in the current root order r5, r3, r2, not in the order of
  // creation.
  EXPECT_EQ(seen, (std::vector<std::string>{"r5.sees r5 r3 r2 ", "r3.sees r3 r2 ", "r2.sees r2 "}));
}

TEST_F(Scenes, MoveToSceneCallsTheHookAndChangesOwnership) {
  app().start();
  sm().loadScene("PhysicScene", LoadMode::Additive, LocalPhysics::Physics2D);
  step(1);
  Scene target = sm().sceneByName("PhysicScene");
  std::string moved;
  // The hook gets the moved root with its old and new scene; the text it builds shows that both
  // are still usable at that point.
  sm().setMoveHook([&](SceneObject& root, Scene from, Scene to) {
    moved = root.name() + ":" + from.name() + "->" + to.name();
  });
  SceneObject& o = *SceneObject::find("StartObject");
  SceneObject& child = SceneObject::create("Child", &o.transform());
  sm().moveToScene(o, target);
  EXPECT_EQ(moved, "StartObject:Start->PhysicScene");
  EXPECT_EQ(o.scene(), target);
  // A child belongs to the scene of its root, so it moves along without a call of its own.
  EXPECT_EQ(child.scene(), target);
  // Moving the child alone would split the hierarchy over two scenes, so the request is refused
  // with an error.
  sm().moveToScene(child, sm().sceneByName("Start"));
  EXPECT_TRUE(log().contains("root objects", LogType::Error));
}

TEST_F(Scenes, KeepAcrossScenesRefusesChildren) {
  app().start();
  SceneObject& parent = SceneObject::create("P");
  SceneObject& child = SceneObject::create("C", &parent.transform());
  keepAcrossScenes(child);
  EXPECT_TRUE(log().contains("root objects", LogType::Error));
  // The refused child stays in its scene, just as its parent does.
  EXPECT_EQ(child.scene().name(), "Start");
}

TEST_F(Scenes, QueriesFollowTheEnginesOrderAndHonourIncludeInactive) {
  app().start();
  SceneObject& a = SceneObject::create("A");
  SceneObject& hidden = SceneObject::create("Hidden", &a.transform());
  hidden.addComponent<Probe>().label = "hidden";
  hidden.setActive(false);
  auto& off = a.addComponent<Probe>();
  off.label = "disabled";
  off.setEnabled(false);
  // The default leaves out components on inactive objects. Results follow the hierarchy:
  // StartObject first, then A, and Hidden below A when inactive ones are asked for.
  auto active = findObjectsOfType<Probe>();
  auto all = findObjectsOfType<Probe>(true);
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]->label, "start");
  EXPECT_EQ(active[1]->label, "disabled");  // disabled components of active objects count
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->label, "hidden");
  EXPECT_EQ(a.getComponentInChildren<Probe>(), &off);
  // With off gone, the sole Probe below A is on the inactive child, so the search finds it just
  // when inactive objects are included.
  destroyImmediate(off);
  EXPECT_EQ(a.getComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(a.getComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(SceneObject::find("Hidden"), nullptr);
}

// Lists its message handlers in reflect under the names used to call them. One takes no argument,
// the other receives a std::any.
class Greeter : public HostBehaviour {
  ENGINE_TYPE(Greeter, "Test.Greeter", HostBehaviour)
 public:
  std::vector<std::string> heard;
  static void reflect(TypeBuilder<Greeter>& t) {
    t.message("Hello", &Greeter::hello);
    t.message("WithArg", &Greeter::withArg);
  }
  void hello() { heard.push_back("hello"); }
  // The sender must pass a real std::string: any_cast throws std::bad_any_cast for another type, a
  // string literal included.
  void withArg(const std::any& a) { heard.push_back(std::any_cast<std::string>(a)); }

 protected:
  void onCreate() override { heard.push_back("create"); }
};

TEST_F(Scenes, MessagesReachActiveObjectsOnlyAndBuiltInNamesMapToHooks) {
  app().start();
  SceneObject& root = SceneObject::create("Root");
  auto& g1 = root.addComponent<Greeter>();
  SceneObject& child = SceneObject::create("Child", &root.transform());
  auto& g2 = child.addComponent<Greeter>();
  g2.setEnabled(false);  // disabled components still hear messages
  broadcastMessage(root, "Hello");
  // Unlike a broadcast, this reaches the root's components and not the child's, so g2 never hears
  // "x".
  sendMessage(root, "WithArg", std::string("x"));
  // A message nobody handles is no error and leaves the lists unchanged.
  sendMessage(root, "Unheard");
  EXPECT_EQ(g1.heard, (std::vector<std::string>{"create", "hello", "x"}));
  EXPECT_EQ(g2.heard, (std::vector<std::string>{"create", "hello"}));
  child.setActive(false);
  broadcastMessage(root, "Hello");
  // The child is now inactive, so the broadcast passes it by and its list stays at two entries.
  EXPECT_EQ(g2.heard.size(), 2u);
  // The last argument includes inactive objects. Greeter registers no message under this name, so
  // the new "create" entry must come from onCreate.
  broadcastMessage(root, msg::Create, {}, true);
  EXPECT_EQ(g2.heard.back(), "create");
  // Calls one component directly, even on an inactive object, and returns whether a handler with
  // that name was found.
  EXPECT_TRUE(invokeNamed(g2, "Hello"));
  EXPECT_FALSE(invokeNamed(g2, "Nothing"));
}

// Records focus changes and the final quit, but nothing about a quit that was refused.
struct Listener : HostBehaviour {
  ENGINE_TYPE(Listener, "Test.FocusListener", HostBehaviour)
 public:
  std::vector<std::string> seen;

 protected:
  void onFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void onQuit() override { seen.push_back("quit"); }
};

TEST_F(Scenes, FocusAndQuitVeto) {
  app().start();
  auto& l = SceneObject::create("L").addComponent<Listener>();
  std::vector<bool> changes;
  Application::focusChanged().add([&](bool f) { changes.push_back(f); });
  int vetoes = 0;
  // Returning false refuses the quit. The counter makes the first request fail and the second one
  // pass.
  auto token = Application::addQuitVeto([&] { return ++vetoes > 1; });
  app().focus(false);
  app().requestQuit();
  step(1);
  EXPECT_FALSE(app().quitting());
  app().requestQuit();
  step(1);
  EXPECT_TRUE(app().quitting());
  // One "quit" for two requests: onQuit runs when the quit goes through, not when it is asked for.
  EXPECT_EQ(l.seen, (std::vector<std::string>{"blur", "quit"}));
  EXPECT_EQ(changes, std::vector<bool>{false});
  app().focus(false);  // no change, no event
  step(1);
  EXPECT_EQ(changes.size(), 1u);
  // The veto uses a local of this test by reference, so it must be removed before the test
  // returns.
  Application::removeQuitVeto(token);
}

TEST_F(Scenes, AFrameThatQuitsLoadsNoQueuedSceneAndAVetoedQuitLoadsItInTheSameFrame) {
  app().start();
  bool veto = true;
  auto token = Application::addQuitVeto([&] { return !veto; });
  sm().loadScene("Level");
  // The load is already queued when the quit is requested, so both are handled in the same step.
  app().requestQuit();
  step(1);
  EXPECT_FALSE(app().quitting());
  EXPECT_EQ(sm().activeScene().name(), "Level") << "a vetoed quit: the frame loads as any other";

  veto = false;
  // Taken to see whether the Level object survives the step in which the quit and the queued
  // single load meet.
  Ref<SceneObject> level(SceneObject::find("LevelObject"));
  sm().loadScene("Start");
  app().requestQuit();
  journal().clear();
  step(1);
  EXPECT_TRUE(app().quitting());
  EXPECT_TRUE(level) << "the quit reaches the scene on screen";
  EXPECT_EQ(sm().activeScene().name(), "Level");
  // rfind at position 0 tests for a prefix: "start.create" from StartObject would fail the check,
  // while "level.start" would not.
  for (const std::string& entry : journal()) EXPECT_NE(entry.rfind("start.", 0), 0u) << "built the queued scene: " << entry;
  Application::removeQuitVeto(token);
}

}  // namespace

namespace {

// Shutdown: a disable handler that still keeps a new object across scenes (a framework queue
// made on demand) must not leave that object, or its fresh persistent scene, behind.
TEST_F(Scenes, AnObjectKeptAcrossScenesDuringShutdownIsDestroyedToo) {
  app().start();
  auto& late = SceneObject::create("Late");
  auto& probe = late.addComponent<Probe>();
  probe.label = "late";
  // Runs while the application is being torn down, so the new object appears after destruction has
  // already begun.
  probe.whenDisable = [](Probe&) {
    auto& made = SceneObject::create("MadeAtShutdown");
    made.addComponent<Probe>().label = "made";
    keepAcrossScenes(made);
  };
  // Lets late go through an ordinary frame, so that it is fully running when the shutdown starts.
  step();
  journal().clear();
  restartApp();
  // The journal is a static of the test code and not part of the application, so it can still be
  // read after the restart. Just the presence of both lines is checked, not their order.
  const auto& j = journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "late.destroy"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "made.destroy"), j.end());
}

}  // namespace
