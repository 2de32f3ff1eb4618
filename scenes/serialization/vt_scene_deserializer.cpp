/*
 * Builds a level from its scene data in stages that must keep their order. `run` obtains the data,
 * replaces the old root and lets `createSceneTree` instantiate and place the templates while the
 * new root is inactive. `templateTreePass` then writes plain values and only queues references,
 * since a target may come later in the data than the component that points at it. `resolveStack`
 * fills those in once every target is registered, and the root is activated last. The queues and
 * completion listeners live in one shared `ReadState`, so a second read must not start before the
 * first ends.
 */
#include "scenes/serialization/vt_scene_deserializer.h"

#include "scenes/serialization/former_scene_type_names.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "utils/veltane_profiling.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/base/math/quat.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/loop/application.h"
#include "engine/scene/instantiate.h"
#include "scenes/serialization/vt_scene_references.h"
#include "scenes/serialization/vt_scene_serialization.h"

namespace Vt::Serializer {
namespace {

using Essentials::VeltaneProfiling;
using Prefab = VtSceneDeserializer::DeserializingPrefab;

// A reference member waiting for its target. The component is held through a Ref because it may be
// destroyed before the queue is worked off; a `refID` of -1 stands for no target and leads to a
// null assignment.
struct PendingReference {
  engine::Ref<engine::Component> component;
  const SceneMember* member = nullptr;
  int32_t refID = -1;
};

// The state of the read in progress (reads do not overlap: the scene service refuses that).
struct ReadState {
  bool isPlaying = false;
  std::vector<std::pair<engine::Ref<engine::Component>, IVtSceneDeserializationListener*>> onAllComplete;
  std::vector<PendingReference> resolveReferenceFields;
  std::vector<PendingReference> resolveReferenceProperties;
};
// Built on first use and kept for the whole process, so `run` has to empty the containers itself
// before each read.
ReadState& state() {
  static ReadState s;
  return s;
}
const engine::StaticResetEntry resetEntry{"Vt.Serializer.VtSceneDeserializer", [] { state() = ReadState{}; }};

std::string describe(const engine::Component& c) { return c.sceneObject().name() + " (" + c.type().fullName + ")"; }

// Beyond this a placement or a member's number is no level of ours, and the physics engine
// aborts on non-finite ones.
constexpr float kMaxPlacement = 1.0e6f;
// A plane scale closer to zero than this collapses shapes and makes inverse placements infinite.
constexpr float kMinPlaneScale = 1.0e-3f;
// Upper limit for all three axes, while the lower limit above applies to x and y alone.
constexpr float kMaxScale = 1.0e3f;

std::string objectName(const SceneDataPrefab& data) {
  return "the object \"" + data.displayName.value_or("") + "\" (" + data.prefabName.value_or("") + ")";
}

std::string text(const ProtoBuf::HostDataTypes::float3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The member pointer selects which of the optional vectors to read, so position, rotation and
// scale share one check. A missing vector throws, as does NaN, infinity or a component beyond the
// bound; exactly 1.0e6 still passes. The exception ends the whole read, because `run` catches it
// at the top.
engine::Vec3 vec(const SceneDataPrefab& data, const std::optional<ProtoBuf::HostDataTypes::float3> SceneDataPrefab::*field,
                 const char* what) {
  const std::optional<ProtoBuf::HostDataTypes::float3>& v = data.*field;
  if (!v) throw engine::FormatError(objectName(data) + " has no " + what);
  for (float c : {v->x, v->y, v->z})
    if (!std::isfinite(c) || std::fabs(c) > kMaxPlacement)
      throw engine::FormatError(objectName(data) + " has an invalid " + what + " " + text(*v));
  return v->toVector3();
}

// Runs after the checks in `vec`, so the numbers are finite here and only their size matters. A
// scale of (-1, 1, 0) passes: the mirror has magnitude 1 and the depth may be zero. A scale of
// (0.0005, 1, 1) throws because x is below 0.001.
engine::Vec3 scaleOf(const SceneDataPrefab& data) {
  const engine::Vec3 s = vec(data, &SceneDataPrefab::scale, "scale");
  // The depth scale may be 0 (a flat object); the plane ones may be negative (a mirror), not tiny.
  for (float c : {s.x, s.y})
    if (!(std::fabs(c) >= kMinPlaneScale) || std::fabs(c) > kMaxScale)
      throw engine::FormatError(objectName(data) + " has a degenerate scale " + text(*data.scale));
  if (std::fabs(s.z) > kMaxScale) throw engine::FormatError(objectName(data) + " has a degenerate scale " + text(*data.scale));
  return s;
}

// A number member must be finite and within the placement bound: speeds and velocities reach
// the physics engine, which aborts on non-finite values.
void checkNumbers(const SceneMember& m, std::span<const uint8_t> bytes, const engine::Component& component) {
  if (m.kind != SceneValueKind::Float && m.kind != SceneValueKind::Vector2) return;
  // Decodes through a reader of its own, so the real read in `componentValuePass` still starts at
  // the first byte, and a bad number throws before the component has been touched.
  HostSerializer probe(bytes);
  // A Float fills only the first slot; the second stays 0 and passes the check below.
  float values[2] = {0.0f, 0.0f};
  if (m.kind == SceneValueKind::Float) {
    values[0] = HostSerializer::deserialize<float>(probe);
  } else {
    const engine::Vec2 v = HostSerializer::deserialize<engine::Vec2>(probe);
    values[0] = v.x;
    values[1] = v.y;
  }
  for (float v : values)
    if (!std::isfinite(v) || std::fabs(v) > kMaxPlacement)
      throw engine::FormatError("the member \"" + m.name + "\" of " + describe(component) + " holds the number " +
                                std::to_string(v) + ", which is not finite or beyond " + std::to_string(kMaxPlacement));
}

// Takes the part after the last slash: "Walls/Stone/Block" gives "Block", and a name without a
// slash is returned whole. The result is a view into the argument, so it must not outlive that
// string.
std::string_view templateName(std::string_view prefabName) {
  auto slash = prefabName.rfind('/');
  return slash == std::string_view::npos ? prefabName : prefabName.substr(slash + 1);
}

// Finds or creates the folder chain of a template path below `parent`.
engine::Transform& folderFor(std::string_view prefabName, engine::Transform& parent, bool playing) {
  auto slash = prefabName.rfind('/');
  if (slash == std::string_view::npos) return parent;
  engine::Transform* current = &parent;
  std::string_view folders = prefabName.substr(0, slash);
  size_t start = 0;
  // For "Walls/Stone/Block" `folders` is "Walls/Stone". The first round takes "Walls" (0 to 5),
  // the second "Stone" (6 to 11), then `start` becomes 12, which is past the size of 11, and the
  // loop ends. The next folder is searched below the one just found, so templates with a common
  // path share their folders.
  while (start <= folders.size()) {
    size_t end = folders.find('/', start);
    if (end == std::string_view::npos) end = folders.size();
    std::string name(folders.substr(start, end - start));
    engine::Transform* found = nullptr;
    for (engine::Transform* c : current->children())
      if (c->sceneObject().name() == name) {
        found = c;
        break;
      }
    if (!found) {
      engine::SceneObject& made = engine::SceneObject::create(name, current);
      // With an identity transform the folder adds nothing to the placement, so the positions in
      // the file stay relative to the parent object although a folder lies between.
      made.transform().setLocalPosition({});
      made.transform().setLocalRotation(engine::Quat::identity());
      made.transform().setLocalScale(engine::Vec3::one());
      if (playing) made.addComponent<VtSceneSerializerRuntimeHierarchyObjectFlag>();
      found = &made.transform();
    }
    current = found;
    start = end + 1;
  }
  return *current;
}

// Instantiates one level of the tree in file order and calls itself for the children of each
// instance. The vectors and the parent are taken by reference across suspensions, so the caller
// has to keep them alive until the task has been awaited; `run` and the recursive call both do.
engine::Task<void> createSceneTree(const std::vector<SceneDataPrefab>& prefabs,
                                   std::shared_ptr<AVtSceneDeserializerPrefabsProvider> provider,
                                   engine::Transform& parent, std::vector<Prefab>& list) {
  ReadState& st = state();
  for (const SceneDataPrefab& data : prefabs) {
    const std::string prefabName = data.prefabName.value_or("");
    // Calls are their own statements: g++ 12 may destroy temporaries of a co_await expression twice.
    engine::Task<engine::SceneObject*> loadTemplate = provider->loadPrefab(std::string(templateName(prefabName)) + ".prefab");
    engine::SceneObject* tmpl = co_await loadTemplate;
    if (!tmpl) throw engine::NullReferenceError("No object template for " + prefabName);
    // The template is switched off while it is copied, so that the copy starts out inactive and
    // its scripts do not start before their values are written. The template is shared with later
    // instances, so its own flag is put back on success and on failure alike.
    const bool wasActive = tmpl->activeSelf();
    tmpl->setActive(false);
    engine::SceneObject* instance = nullptr;
    try {
      instance = &engine::instantiate(*tmpl, engine::InstantiateOptions{});
    } catch (...) {
      tmpl->setActive(wasActive);
      throw;
    }
    tmpl->setActive(wasActive);

    engine::Transform& folder = folderFor(prefabName, parent, st.isPlaying);
    // The parent is set first because the position, rotation and scale that follow are local to
    // it.
    instance->transform().setParent(&folder, false);
    instance->transform().setLocalPosition(vec(data, &SceneDataPrefab::position, "position"));
    instance->transform().setLocalRotation(engine::Quat::euler(vec(data, &SceneDataPrefab::rotation, "rotation")));
    instance->transform().setLocalScale(scaleOf(data));
    instance->setName(data.displayName.value_or(""));
    // Sets only the instance's own flag. The root above is still inactive, so nothing starts until
    // `run` activates it.
    instance->setActive(true);

    Prefab entry;
    entry.prefabRootObject = instance;
    // Points into the scene data without a copy. `run` holds that data by shared pointer until the
    // entries are no longer used.
    entry.serializedPrefabData = &data;
    // Components and listeners are collected before any child instance is attached below. Each
    // entry therefore lists what its own template brought along, and no component is read a second
    // time as part of its parent.
    for (engine::Component* c : instance->getComponentsInChildren<engine::Component>(true))
      if (SceneMembers::takesPart(c->type()))
        entry.componentsWithDeserializeAttribute.push_back({c, &c->sceneObject()});
    entry.deserializationListeners = instance->getComponentsInChildren<IVtSceneDeserializationListener>(true);
    list.push_back(std::move(entry));
    // This reference stays valid during the recursion, which appends to `added.childPrefabs` and
    // not to `list`.
    Prefab& added = list.back();
    engine::Task<void> children = createSceneTree(data.childPrefabs, provider, instance->transform(), added.childPrefabs);
    co_await children;
  }
}

// Records whose paths were written for a same-named type of another namespace.
bool fallbackMatches(const std::string& recordPath, const std::string& path, const engine::Component& c) {
  // With the path "/Frame/" and the short name "Lever", the record "/Frame/Old.Lever" leaves
  // "Old.Lever", which ends in the short name and matches. A record for a deeper object, such as
  // "/Frame/Bolt/Old.Lever", leaves "Bolt" as its type part and is refused.
  if (recordPath.rfind(path, 0) != 0) return false;
  std::string_view rest = std::string_view(recordPath).substr(path.size());
  auto slash = rest.find('/');
  std::string_view typePart = rest.substr(0, slash);
  const std::string& shortName = c.type().shortName;
  if (typePart.size() < shortName.size() || typePart.substr(typePart.size() - shortName.size()) != shortName)
    return false;
  // A record without a further slash is accepted whatever postfix the component has; otherwise the
  // rest, slash included, must equal the postfix.
  if (slash == std::string_view::npos) return true;
  return rest.substr(slash) == VtSceneSerialization::getPostFixValue(c);
}

const SceneDataPrefabComponentField* findField(const SceneDataPrefabComponent& record, int32_t id) {
  for (const SceneDataPrefabComponentField& f : record.serializedComponentFields)
    if (f.internalFieldID == id) return &f;
  return nullptr;
}

// Reads the record of `component`, if the object's data has one; returns the record used.
const SceneDataPrefabComponent* componentValuePass(engine::Component& component, const engine::SceneObject& instanceRoot,
                                                   const SceneDataPrefab& data) {
  // The record is looked up in three steps, from strict to loose: the current full type name, then
  // its former names, then any type name with the same ending. A later step runs only if the
  // earlier ones found nothing, and the loosest one logs a warning because it may pick the wrong
  // type.
  const std::string path =
      VtSceneSerialization::getRelativePathFromOutermostPrefabRoot(component.sceneObject(), instanceRoot);
  const std::string fullPath = path + component.type().fullName + VtSceneSerialization::getPostFixValue(component);
  const SceneDataPrefabComponent* record = nullptr;
  for (const SceneDataPrefabComponent& r : data.prefabComponentsWithSerializedFields)
    if (r.internalComponentPath && *r.internalComponentPath == fullPath) {
      record = &r;
      break;
    }
  // Files compiled before the format's names were used carry the type's former name.
  for (std::string_view former : FormerSceneTypeNames::formerNames(component.type().fullName)) {
    if (record) break;
    std::string formerPath = path;
    formerPath += former;
    formerPath += VtSceneSerialization::getPostFixValue(component);
    for (const SceneDataPrefabComponent& r : data.prefabComponentsWithSerializedFields)
      if (r.internalComponentPath && *r.internalComponentPath == formerPath) {
        record = &r;
        break;
      }
  }
  if (!record) {
    for (const SceneDataPrefabComponent& r : data.prefabComponentsWithSerializedFields)
      if (r.internalComponentPath && fallbackMatches(*r.internalComponentPath, path, component)) {
        record = &r;
        engine::Log::warning("[VtSceneDeserializer] Data for component " + component.type().fullName +
                             " was not found in serializedComponents but there was data for componenent " +
                             component.type().shortName + " which is in another namespace (" +
                             *r.internalComponentPath + "). Let's try to use this type instead. Get sure this is right!",
                             &component);
        break;
      }
  }
  // Without a record the component keeps all values of its template, and it is not registered as a
  // reference target either.
  if (!record) return nullptr;

  const ResolvedSceneMembers* members = SceneMembers::resolve(component.type());
  if (!members) return record;
  for (const auto* list : {&members->valueFields, &members->valueProperties})
    for (const SceneMember* m : *list) {
      const SceneDataPrefabComponentField* f = findField(*record, m->internalID);
      // A value the record does not mention keeps what the template gave it. References differ:
      // see the queueing below.
      if (!f) continue;
      // A named static gives the span storage that outlives it; a temporary empty vector would be
      // gone before the reader used it.
      static const std::vector<uint8_t> kNone;
      const std::span<const uint8_t> bytes(f->fieldData ? *f->fieldData : kNone);
      checkNumbers(*m, bytes, component);
      HostSerializer reader(bytes);
      m->read(component, reader);
    }
  ReadState& st = state();
  // Queues every reference member, even one the record lacks. Its id then stays -1 and
  // `resolveStack` sets the member to null, so a reference preset in the template does not survive
  // once the component has a record.
  auto push = [&](const std::vector<const SceneMember*>& list, std::vector<PendingReference>& stack) {
    for (const SceneMember* m : list) {
      int32_t refID = -1;
      if (const SceneDataPrefabComponentField* f = findField(*record, m->internalID)) {
        static const std::vector<uint8_t> kNone;
        HostSerializer reader(std::span<const uint8_t>(f->fieldData ? *f->fieldData : kNone));
        refID = HostSerializer::deserializeInt(reader);
      }
      stack.push_back({engine::Ref<engine::Component>(&component), m, refID});
    }
  };
  push(members->referenceFields, st.resolveReferenceFields);
  push(members->referenceProperties, st.resolveReferenceProperties);

  // Registration comes after the value loop because `RefID` is itself one of the value properties.
  // Registering earlier would file the component under the id from the template instead of the one
  // from the scene data.
  if (auto* referenceable = dynamic_cast<ISerializableReference*>(&component)) {
    const SceneMember* refProperty = nullptr;
    for (const SceneMember* m : members->valueProperties)
      if (m->name == "RefID") {
        refProperty = m;
        break;
      }
    if (!refProperty) {
      engine::Log::error("Property \"RefID\" on Component \"" + component.sceneObject().name() +
                             "\" must have \"SerializeDataWithSceneAttribute\". References to this Component will be null!",
                         &component);
      return record;
    }
    VtSceneReferences::cacheReference(referenceable->getRefID(), *referenceable);
  }
  return record;
}

// Values go from parent to child, while listeners run after the recursion, so a listener can count
// on the values of its whole subtree. References are still unresolved when `onObjectDeserialized`
// is called; `onSceneDeserialized` comes after they have been set.
void templateTreePass(Prefab& prefab) {
  const SceneDataPrefab& data = *prefab.serializedPrefabData;
  // Collects the addresses of the records that were used, so the check below compares identity and
  // not contents.
  std::vector<const SceneDataPrefabComponent*> used;
  for (auto& c : prefab.componentsWithDeserializeAttribute)
    if (const SceneDataPrefabComponent* r = componentValuePass(*c.component, *prefab.prefabRootObject, data))
      used.push_back(r);
  // Data no component of the template took would be lost without a word: say which.
  for (const SceneDataPrefabComponent& r : data.prefabComponentsWithSerializedFields)
    if (std::find(used.begin(), used.end(), &r) == used.end())
      engine::Log::error("[VtSceneDeserializer] " + objectName(data) + " has data for the component \"" +
                             r.internalComponentPath.value_or("") +
                             "\", which its template does not have; that data is left out",
                         prefab.prefabRootObject);
  for (Prefab& child : prefab.childPrefabs) templateTreePass(child);
  ReadState& st = state();
  for (IVtSceneDeserializationListener* l : prefab.deserializationListeners) {
    l->onObjectDeserialized(st.isPlaying);
    // The listener pointer alone cannot tell whether its object still exists, so a Ref to the same
    // object is stored beside it and tested before the final call.
    st.onAllComplete.emplace_back(engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(l)), l);
  }
}

// Works from the back, so the member queued last is assigned first. Each entry is removed before
// it is handled. A component destroyed in the meantime is skipped silently, whereas an id without
// a living target, or a target the member refuses, is logged and the read goes on.
void resolveStack(std::vector<PendingReference>& stack) {
  while (!stack.empty()) {
    PendingReference r = std::move(stack.back());
    stack.pop_back();
    if (!r.component) continue;
    if (r.refID == -1) {
      r.member->assign(*r.component, nullptr);
      continue;
    }
    ISerializableReference* target = VtSceneReferences::resolveReference(r.refID);
    auto* targetComponent = dynamic_cast<engine::Component*>(target);
    if (!targetComponent || !r.member->assign(*r.component, targetComponent)) {
      engine::Log::error("Referenced Component of Type \"" + r.member->declaredType + "\" with RefID \"" +
                             std::to_string(r.refID) + "\" not found. Reference will be null on Component " +
                             describe(*r.component),
                         r.component.get());
    }
  }
}

}  // namespace

bool VtSceneDeserializer::isPlaying() { return state().isPlaying; }

engine::Task<void> VtSceneDeserializer::deserializeAsync(std::string sceneName,
                                                         std::shared_ptr<AVtSceneDeserializerDataProvider> dataProvider,
                                                         std::shared_ptr<AVtSceneDeserializerPrefabsProvider> prefabsProvider,
                                                         std::function<void()> onDone, std::function<void()> onError) {
  return run(std::move(sceneName), std::move(dataProvider), nullptr, std::move(prefabsProvider), std::move(onDone),
             std::move(onError));
}

engine::Task<void> VtSceneDeserializer::deserializeData(std::shared_ptr<const SceneData> sceneData,
                                                        std::shared_ptr<AVtSceneDeserializerPrefabsProvider> prefabsProvider,
                                                        std::function<void()> onDone, std::function<void()> onError) {
  return run({}, nullptr, std::move(sceneData), std::move(prefabsProvider), std::move(onDone), std::move(onError));
}

// Shared body of both entry points: either `given` holds the data or `dataProvider` loads it. The
// parameters are taken by value because the coroutine still needs them after its caller has
// returned.
engine::Task<void> VtSceneDeserializer::run(std::string sceneName,
                                            std::shared_ptr<AVtSceneDeserializerDataProvider> dataProvider,
                                            std::shared_ptr<const SceneData> given,
                                            std::shared_ptr<AVtSceneDeserializerPrefabsProvider> prefabsProvider,
                                            std::function<void()> onDone, std::function<void()> onError) {
  bool failed = false;
  try {
    auto total = VeltaneProfiling::measureTime("[VtSceneDeserializer] Scene loaded in {0} ms");
    ReadState& st = state();
    // Ids are only meaningful within one set of scene data, so entries and queues left from an
    // earlier read must go before anything new is registered.
    VtSceneReferences::clearCache();
    st.resolveReferenceFields.clear();
    st.resolveReferenceProperties.clear();
    st.isPlaying = engine::Application::isPlaying();
    st.onAllComplete.clear();

    std::shared_ptr<const SceneData> data = std::move(given);
    if (!data) {
      if (!dataProvider) throw engine::ArgumentNullError("No scene data provider");
      engine::Task<std::optional<SceneData>> load = dataProvider->loadSceneData(sceneName);
      std::optional<SceneData> loaded = co_await load;
      if (!loaded) throw engine::FormatError("Scene data of " + sceneName + " could not be read");
      data = std::make_shared<const SceneData>(std::move(*loaded));
    }
    if (!prefabsProvider) throw engine::ArgumentNullError("No object template provider");

    // The old level is destroyed only now, after the data has loaded and the template provider has
    // been checked. A failure in either of those leaves it standing.
    if (engine::SceneObject* old = VtSceneSerialization::getDeserializationRootObject(false))
      engine::destroyImmediate(*old);
    engine::SceneObject* root = VtSceneSerialization::getDeserializationRootObject(true);
    root->setActive(false);
    // The awaits below let other code run, which might destroy the root; the Ref lets the
    // activation step notice that.
    engine::Ref<engine::SceneObject> rootRef(root);

    std::vector<Prefab> list;
    {
      auto t = VeltaneProfiling::measureTime("[VtSceneDeserializer] Created SceneTree ... {0} ms");
      engine::Task<void> tree = createSceneTree(data->sceneObjects, prefabsProvider, root->transform(), list);
      co_await tree;
    }
    {
      auto t = VeltaneProfiling::measureTime(
          "[VtSceneDeserializer] Deserialized all data into SceneTree (sync) ... {0} ms");
      // Has to finish for all top-level entries before references are resolved, since the first
      // object may refer to one in the last.
      for (Prefab& p : list) templateTreePass(p);
    }
    {
      auto t = VeltaneProfiling::measureTime("[VtSceneDeserializer] Resolved references in {0} ms");
      resolveStack(st.resolveReferenceFields);
      resolveStack(st.resolveReferenceProperties);
    }
    {
      auto t = VeltaneProfiling::measureTime("[VtSceneDeserializer] Started scripts ... {0} ms");
      if (!rootRef) throw engine::MissingReferenceError("The root object was destroyed during the read");
      rootRef->setActive(true);
    }
    // Moved into a local so that the loop does not depend on the shared state while listeners run.
    // Activating the root or an earlier listener may have destroyed some of them, hence the test
    // in the loop.
    auto listeners = std::move(st.onAllComplete);
    st.onAllComplete.clear();
    for (auto& [component, listener] : listeners)
      if (component) listener->onSceneDeserialized(st.isPlaying);
  } catch (const std::exception& e) {
    engine::Log::error("[VtSceneDeserializer] Error loading scene" + (sceneName.empty() ? std::string() : " " + sceneName) +
                       ": " + e.what());
    failed = true;
  }
  // The callbacks run outside the try block, so an exception thrown by `onDone` is not taken for a
  // failed read and does not trigger `onError` as well.
  if (failed) {
    if (onError) onError();
    co_return;
  }
  if (onDone) onDone();
}

}  // namespace Vt::Serializer
