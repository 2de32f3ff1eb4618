#include "app/tactic_world.h"

#include <vector>

#include "app/level_tactics_view.h"
#include "app/level_view.h"
#include "app/scene_ui.h"
#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/ui/visibility/state_visibility.h"
#include "input/view/construction_view.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/areas/waypoint.h"
#include "tactics/selection/select_buttons.h"
#include "tactics/selection/selected_waypoint_cursor_snapper.h"
#include "tactics/widgets/waypoint_action_element_selection.h"
#include "tactics/widgets/waypoint_selection_changed_camera_mover.h"

namespace app {

namespace T = Morn::Tactics;
using Vt::Essentials::LayerState;

namespace {

constexpr const char* kMarkerWaypointBinding = "MarkerWaypoint";
// Above the bridge's snappers: while the tactic state is on, nothing else is asked.
constexpr std::int32_t kWaypointSnapperPriority = 100;
// Below the screen canvas, so the tactic screen's widgets win where they lie over a marker.
constexpr int kMarkerCanvasOrder = -10;
// World units around a waypoint's area.
constexpr float kMarkerMargin = 0.35f;
constexpr float kFrameWidth = 0.14f;
constexpr engine::Color kMarkerFill{0.98f, 0.82f, 0.25f, 0.28f};
constexpr engine::Color kMarkerFrame{0.98f, 0.78f, 0.22f, 1.0f};
constexpr engine::Color kMarkerPin{0.98f, 0.78f, 0.22f, 0.85f};

engine::ui::Image& markerImage(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name, engine::Vec2 pos,
                               engine::Vec2 size, engine::Color color) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  place(o, pos, size);
  auto& img = o.addComponent<engine::ui::Image>();
  img.color = color;
  img.pointerTarget = false;
  return img;
}

// The marker: a faint area that selects its waypoint when pressed, a pin above it, and a frame
// shown while its waypoint is the selected one. Sized for a 1 x 2 waypoint; the markers follow
// each waypoint's own area.
engine::SceneObject& markerTemplate(engine::SceneBuilder& b, engine::SceneObject& holder) {
  engine::SceneObject& m = b.create("WaypointMarker", &holder.transform());
  place(m, {0, 0}, {1 + 2 * kMarkerMargin, 2 + 2 * kMarkerMargin});
  m.setActive(false);
  m.addComponent<T::WaypointRootBinding>().setInjectName(kMarkerWaypointBinding);
  auto& face = m.addComponent<engine::ui::Image>();
  face.color = kMarkerFill;
  auto& push = m.addComponent<engine::ui::Button>();
  push.targetGraphic = &face;
  auto& select = m.addComponent<T::SelectWaypointButton>();
  select.SourceName = kMarkerWaypointBinding;
  select.Source2Name = kSelectedWaypointBinding;

  auto& selected = b.create("Selected", &m.transform());
  engine::RectTransform& srt = selected.addRectTransform();
  srt.setAnchorMin({0, 0});
  srt.setAnchorMax({1, 1});
  srt.setSizeDelta({0, 0});
  auto& mark = selected.addComponent<T::WaypointSelectedVisibility>();
  mark.SourceName = kMarkerWaypointBinding;
  mark.Source2Name = kSelectedWaypointBinding;
  // Four bars along the edges, stretched with the marker.
  struct Bar {
    const char* name;
    engine::Vec2 min, max, size;
  };
  for (const Bar& bar : {Bar{"Top", {0, 1}, {1, 1}, {0, kFrameWidth}}, Bar{"Bottom", {0, 0}, {1, 0}, {0, kFrameWidth}},
                         Bar{"Left", {0, 0}, {0, 1}, {kFrameWidth, 0}}, Bar{"Right", {1, 0}, {1, 1}, {kFrameWidth, 0}}}) {
    engine::SceneObject& o = b.create(bar.name, &selected.transform());
    engine::RectTransform& rt = o.addRectTransform();
    rt.setAnchorMin(bar.min);
    rt.setAnchorMax(bar.max);
    rt.setSizeDelta(bar.size);
    auto& img = o.addComponent<engine::ui::Image>();
    img.color = kMarkerFrame;
    img.pointerTarget = false;
  }
  // The pin over the marker's top edge.
  engine::SceneObject& pin = b.create("Pin", &m.transform());
  engine::RectTransform& prt = pin.addRectTransform();
  prt.setAnchorMin({0.5f, 1});
  prt.setAnchorMax({0.5f, 1});
  prt.setAnchoredPosition({0, 0.45f});
  prt.setSizeDelta({0.5f, 0.5f});
  auto& head = pin.addComponent<engine::ui::Image>();
  head.color = kMarkerPin;
  head.pointerTarget = false;
  markerImage(b, pin, "Stem", {0, -0.35f}, {0.12f, 0.3f}, kMarkerPin);
  return m;
}

}  // namespace

// ---- cursor refresh ----------------------------------------------------------------------

engine::Routine TacticCursorRefresh::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(snapper_, {}, false, true, false),
                   getService(states_, {}, false, true, false),
                   getService(selectedWaypoint_, selectedWaypointBindingName, false, true, true)};
}

void TacticCursorRefresh::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  if (Vt::Essentials::StateManager* m = states_.get(); m && !subscribed_) {
    m->subscribeLayerStateChanged<&TacticCursorRefresh::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void TacticCursorRefresh::onDisableEx() {
  if (Vt::Essentials::StateManager* m = states_.get(); m && subscribed_)
    m->unsubscribeLayerStateChanged<&TacticCursorRefresh::onLayerStateChanged>(this);
  subscribed_ = false;
  InitializationBehaviour<>::onDisableEx();
}

void TacticCursorRefresh::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  refresh();
}

void TacticCursorRefresh::onLayerStateChanged(const Vt::Essentials::LayerStateTransition& t) {
  if (t.Layer == kIngameLayer) refresh();
}

void TacticCursorRefresh::refresh() {
  if (Vt::GameSDK::Cursor::CursorPositionSnapper* s = snapper_.get()) s->UpdateElement();
}

// ---- markers -------------------------------------------------------------------------------

void TacticWaypointMarkers::onEnable() {
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized([this] { rebuild(); }, this);
}

void TacticWaypointMarkers::rebuild() {
  engine::SceneObject* parent = markersParent.get();
  const engine::SceneObject* original = markerTemplate.get();
  engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject();
  if (parent == nullptr || original == nullptr || root == nullptr) return;
  for (engine::Transform* child : parent->transform().children()) engine::destroy(child->sceneObject());
  shown_ = 0;
  for (T::Waypoint* w : root->getComponentsInChildren<T::Waypoint>()) {
    if (!w->isActiveAndEnabled()) continue;
    engine::SceneObject& m = engine::instantiate(*original, &parent->transform());
    m.setName("Marker " + w->sceneObject().name());
    m.getComponent<T::WaypointRootBinding>()->waypoint = w;
    const engine::Vec3 p = w->transform().position();
    engine::Vec2 size{1, 2};
    if (const auto* shape = w->sceneObject().getComponent<Vt::GameSDK::LevelTemplates::LevelBoxShape>())
      size = {shape->size.x, shape->size.y};
    // The canvas lies centred on the plane's origin, so a marker's place is its waypoint's.
    place(m, {p.x, p.y}, {size.x + 2 * kMarkerMargin, size.y + 2 * kMarkerMargin});
    m.setActive(true);
    ++shown_;
  }
}

// ---- set-up --------------------------------------------------------------------------------

void registerTacticWorldTypes(engine::TypeRegistry& types) {
  types.add<TacticCursorRefresh>();
  types.add<TacticWaypointMarkers>();
}

void buildTacticWorld(engine::SceneBuilder& b, const SceneFrame& f, engine::SceneObject& services,
                      const Vt::GameSDK::ConstructionView& view) {
  const std::vector<LayerState> tactic{LayerState(kIngameLayer, kTacticMode)};
  auto& world = b.create("TacticWorld", &services.transform());

  // The camera pans to the selected waypoint when the tactic state starts and on every pick.
  if (view.smoothPan != nullptr && view.smoothPan->activeCondition.empty())
    view.smoothPan->activeCondition = std::string(kIngameLayer) + ":" + kTacticMode;
  auto& pan = b.create("CameraToWaypoint", &world.transform()).addComponent<T::WaypointSelectionChangedCameraMover>();
  pan.activeStates = tactic;
  pan.waypointRootBindingName = kSelectedWaypointBinding;
  pan.panDuration = 0.4f;

  // The cursor stays on the selected waypoint while the tactic state is on.
  if (view.cursor != nullptr) {
    auto& snap = view.cursor->sceneObject().addComponent<T::SelectedWaypointCursorSnapper>();
    snap.activeInLayerStates = tactic;
    snap.selectedWaypointBindingName = kSelectedWaypointBinding;
    snap._priority = kWaypointSnapperPriority;
  }
  b.create("CursorRefresh", &world.transform()).addComponent<TacticCursorRefresh>().selectedWaypointBindingName =
      kSelectedWaypointBinding;

  // The selected slot's action is the cursor's element in the tactic state; its delegator is
  // then the registered one (the bridge's joint and link delegators are let go). The aim
  // handle keeps its own stick source ("AimCursor" of the tactic screen).
  auto& selector = b.create("ActionElement", &world.transform()).addComponent<T::WaypointActionDataElementSelector>();
  selector.activeLayerStates = tactic;
  selector.decisionSlotBindingName = kSelectedSlotBinding;
  b.create("ActionInput", &world.transform()).addComponent<T::WaypointActionInputDelegator_Remap>();

  // The markers: a world canvas drawn through the level camera, its markers shown in the
  // tactic state only.
  auto& canvasObject = b.create("WaypointMarkers", &f.root->transform());
  engine::RectTransform& crt = canvasObject.addRectTransform();
  crt.setSizeDelta({1000, 1000});
  crt.setPosition({0, 0, 0});
  auto& canvas = canvasObject.addComponent<engine::ui::Canvas>();
  canvas.renderMode = engine::ui::CanvasRenderMode::World;
  canvas.worldCamera = view.camera;
  canvas.sortingOrder = kMarkerCanvasOrder;
  canvasObject.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
      std::string(kIngameLayer) + ":" + kTacticMode;
  auto& markers = b.create("Markers", &canvasObject.transform());
  engine::RectTransform& mrt = markers.addRectTransform();
  mrt.setAnchorMin({0, 0});
  mrt.setAnchorMax({1, 1});
  mrt.setSizeDelta({0, 0});
  markers.setActive(false);
  auto& templates = b.create("MarkerTemplates", &f.root->transform());
  templates.setActive(false);
  auto& creator = canvasObject.addComponent<TacticWaypointMarkers>();
  creator.markerTemplate = &markerTemplate(b, templates);
  creator.markersParent = &markers;
}

}  // namespace app
