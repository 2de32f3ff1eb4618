/*
 * Builds the scene in which a level is played, and holds the small components that keep its view
 * and HUD up to date. buildLevelView lays out the HUD, camera view, physics stepper, bridge
 * services, bridge input and saved constructions, in an order where later parts take references to
 * earlier ones. Once a level has been read, LevelTerrainView::rebuild draws its shapes, frames the
 * camera and hands the level's budget to the provider made here. The "Ingame" layer of the state
 * manager ties it together: the mode button switches it, and the stepper, cursor snappers, link
 * colours, storing rules and build controls are set up with its states.
 */
#include "app/level_view.h"
#include "app/level_world_look.h"
#include "app/level_build_grid.h"

#include "audio/events/audio_event_handler.h"
#include <algorithm>
#include <cmath>

#include "app/build_menu.h"
#include "app/construction_slots_panel.h"
#include "app/game_scenes.h"
#include "app/menu_components.h"
#include "app/level_controller_input.h"
#include "app/level_finish_view.h"
#include "app/level_hud.h"
#include "app/level_tactics_view.h"
#include "app/level_script_view.h"
#include "app/level_start_view.h"
#include "app/level_material_table.h"
#include "app/level_physics_config.h"
#include "app/play_controls.h"
#include "app/scene_ui.h"
#include "core/localisation/localizer.h"
#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "framework/ui/visibility/state_visibility.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/graphic.h"
#include "entities/explosives/link_explosion_target.h"
#include "entities/templates/effect_templates.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/templates/prop_templates.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_settings.h"
#include "input/cursor/cursor_position.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/plane/construction_plane.h"
#include "vidade/builder/vidade_link_validation.h"
#include "input/view/construction_view.h"
#include "input/delegators/moveable_element_input_delegator_remap.h"
#include "input/delegators/selected_element_input_delegator_binder.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/pointer/remap_touch_controller_handler.h"
#include "scenes/constructions/level_constructions_service.h"
#include "scenes/constructions/scene_constructions_service.h"
#include "scenes/constructions/vidade_construction_handler.h"
#include "scenes/presentation/vidade_link_broke_effect_spawner.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/areas/waypoint.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/coupling/vidade_collider_forces_handlers.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/catalog/construction_element_registry.h"
#include "engine/actions/player.h"
#include "engine/actions/action_input.h"
#include "vidade/catalog/selected_construction_element_config_null_selector.h"
#include "vidade/catalog/construction_elements_availability_handler.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/handlers/vidade_joint_handler.h"
#include "vidade/handlers/vidade_link_handler.h"
#include "vidade/input/cursor_position_manipulator_y_offset_touch.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "vidade/input/link_building_input_delegator_remap.h"
#include "vidade/input/link_input_delegator_remap.h"
#include "vidade/input/selectable_element_to_vidade_element_bindings.h"
#include "vidade/input/vidade_element_cursor_snappers.h"
#include "vidade/mover/vidade_construction_element_mover.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/history/undo_redo_buttons.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/visuals/auto_strut_preview_handler.h"
#include "vidade/visuals/strut_preview_line_renderer_feeder.h"
#include "vidade/visuals/vidade_bridge_renderer.h"
#include "vidade/visuals/vidade_joint_root_binding.h"
#include "vidade/visuals/vidade_link_color_handler.h"
#include "vidade/visuals/vidade_link_dissolver.h"
#include "vidade/visuals/vidade_link_dissolver_material_property.h"

namespace app {

namespace V = Vt::VavaveReriRIZ;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::GameSDK::LevelTemplates::LevelArea;
using Vt::GameSDK::LevelTemplates::LevelBoxShape;
using Vt::GameSDK::LevelTemplates::LevelBudget;

namespace {

// The level's state manager (the one that knows the "Ingame" layer), looked up once.
Vt::Essentials::StateManager* ingameStates(engine::Ref<Vt::Essentials::StateManager>& cache) {
  // A manager found once is used again whatever state it is in later; the search below runs while
  // the cache is empty, and a failed search is repeated at the next call.
  if (Vt::Essentials::StateManager* m = cache.get()) return m;
  for (auto* m : engine::findObjectsOfType<Vt::Essentials::StateManager>()) {
    bool error = false;
    // The manager is recognised by the state its layer is in at this moment, not by the layer's
    // mere presence. The result of isSet decides; the error flag is not looked at.
    if (m->isSet(kIngameLayer, kBuildMode, error) || m->isSet(kIngameLayer, kSimulateMode, error) ||
        m->isSet(kIngameLayer, "Loading", error)) {
      cache = m;
      return m;
    }
  }
  // Callers take null as "no state yet": a click does nothing and the button's caption counts as
  // building.
  return nullptr;
}

}  // namespace

// ---- terrain -------------------------------------------------------------------------------

void LevelTerrainView::onEnable() {
  // The shapes are taken from the root of the level that was read, so the work waits for the
  // deserializer's call instead of running at enable.
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized([this] { rebuild(); }, this);
}

// Collects a coloured rectangle for each box shape of the read level and, in the same pass, the
// bounds around them. The rectangles become the world's look, the bounds become the camera's
// region, and last the level's budget goes to the provider.
void LevelTerrainView::rebuild() {
  engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject();
  if (!root) return;
  // What an earlier call drew hangs below this object, so it goes first; otherwise a second level
  // read would draw its shapes over the old ones.
  for (engine::Transform* child : transform().children()) engine::destroy(child->sceneObject());
  std::vector<WorldShape> shapes;
  // Until this is true, lo and hi hold nothing useful. The first shape sets them outright, so the
  // origin does not slip into the bounds of a level that lies far from it.
  bool any = false;
  engine::Vec2 lo{}, hi{};
  for (LevelBoxShape* shape : root->getComponentsInChildren<LevelBoxShape>(true)) {
    const engine::Vec3 p = shape->sceneObject().transform().position();
    // Half the size, as positions are centres: a 4 by 2 shape at (10, 2) covers x 8 to 12 and y 1
    // to 3. Rotation and scale do not enter, so shapes count as upright boxes of their stated
    // size.
    const engine::Vec2 h{shape->size.x * 0.5f, shape->size.y * 0.5f};
    lo = any ? engine::Vec2{std::min(lo.x, p.x - h.x), std::min(lo.y, p.y - h.y)} : engine::Vec2{p.x - h.x, p.y - h.y};
    hi = any ? engine::Vec2{std::max(hi.x, p.x + h.x), std::max(hi.y, p.y + h.y)} : engine::Vec2{p.x + h.x, p.y + h.y};
    any = true;
    const LevelArea* area = shape->sceneObject().getComponent<LevelArea>();
    WorldShapeKind kind = WorldShapeKind::Ground;
    // The order decides when several marks meet on one object. Death wins over everything; a
    // waypoint is tested before the plain area, or a waypoint with an area would be shown as a
    // finish; the no-building tag counts only where there is neither area nor waypoint.
    if (area && area->kind == LevelArea::Kind::Death) kind = WorldShapeKind::Water;
    else if (shape->sceneObject().getComponent<Morn::Tactics::Waypoint>() != nullptr) kind = WorldShapeKind::Waypoint;
    else if (area) kind = WorldShapeKind::Finish;
    else if (shape->sceneObject().compareTag(V::VidadeLinkValidation::kDisallowBuildingTag)) kind = WorldShapeKind::Rapids;
    shapes.push_back({kind, {p.x - h.x, p.y - h.y}, {p.x + h.x, p.y + h.y}});
  }
  addWorldLookRenderers(transform(), shapes);
  shown_ = static_cast<int>(shapes.size());
  // Without a mover or without a single shape the camera keeps the region it was built with; the
  // budget below is read all the same.
  if (auto* mover = cameraMover.get(); mover && any) {
    // The sides get the same margin left and right, while below and above have their own. This
    // must come before the mirroring further down, which works on the widened bounds.
    lo = lo - engine::Vec2{regionMarginSides, regionMarginBelow};
    hi = hi + engine::Vec2{regionMarginSides, regionMarginAbove};
    // Centred where the view starts (and recentres to), so the level opens as framed; the start
    // shows what the level starts with, at whatever aspect the window has.
    app::LevelStartFrame start{mover->PredefinedCameraRegion().center(), mover->CameraDistance()};
    // The centre and distance read from the mover just above are the fallback when the level has
    // no start content. They have to be read before the new region is set, as that replaces the
    // region they come from.
    if (const std::optional<engine::Rect> content = levelStartContent(*root))
      start = levelStartFrame(*mover, start.centre, *content);
    const engine::Vec2 c = start.centre;
    // The nearer side is pushed out until the centre lies in the middle. With c.x = 0 and bounds
    // -10 to 30, the low side becomes min(-10, -30) = -30 and the high side stays max(30, 10) =
    // 30. The region grows by this and never loses a part of the level.
    const engine::Vec2 lo2{std::min(lo.x, 2 * c.x - hi.x), std::min(lo.y, 2 * c.y - hi.y)};
    hi = engine::Vec2{std::max(hi.x, 2 * c.x - lo.x), std::max(hi.y, 2 * c.y - lo.y)};
    lo = lo2;
    mover->setPredefinedCameraRegion(engine::Rect(lo, hi - lo));
    // The set-up's own region would replace it at its start.
    if (auto* settings = mover->getComponent<CameraSettings>()) {
      // The settings take the size and the centre, whereas the Rect above is made from its low
      // corner and size. For x from -30 to 30 that is size 60 and position 0.
      settings->_cameraRectSize = hi - lo;
      settings->_cameraRectPosition = (lo + hi) * 0.5f;
    }
    // Distance and region come first and the move to the centre last, so the view is placed with
    // the level's own framing already in force.
    mover->setCameraDistance(start.distance);
    mover->UpdateCameraRegion();
    mover->setCameraCenterOnPlane(c);
  }
  // The level's budget, once known; a level without one keeps the provider's default.
  if (V::FixedBudgetProvider* provider = budgetProvider.get())
    for (LevelBudget* budget : root->getComponentsInChildren<LevelBudget>(true)) {
      // Zero is a valid budget, negative values are skipped. If the level holds several budgets
      // the last valid one stays: 500, -1, 300 leaves the provider at 300.
      if (budget->budget < 0) {
        engine::Log::error("[LevelView] Negative level budget ignored", this);
        continue;
      }
      provider->budget = budget->budget;
    }
}

// ---- the builder follows the cursor --------------------------------------------------------

void LevelBuilderCursorFeed::onLateFrame() {
  // Passes the snapped cursor to the builder as the end point of the link being built. It runs in
  // the late frame and keeps the start point, the last cursor position and whether the drag has
  // begun from one frame to the next.
  V::VidadeBuilder* b = builder.get();
  const Vt::GameSDK::Cursor::CursorPositionSnapper* s = snapper.get();
  const engine::Camera* cam = camera.get();
  // A builder with no build under way also ends the following, so the next build takes a fresh
  // start point rather than measuring from the old one.
  if (!b || !s || !cam || b->buildState() == V::VidadeBuilder::BuildState::ReadyToBuild) {
    following_ = false;
    return;
  }
  const engine::Vec2 screen = s->SnappedCursorPosition_SS();
  // A link ended and the next one started within one frame is a new build all the same.
  const V::VidadeJoint* start = b->buildMeta().startJoint.get();
  // -1 stands for a build without a start joint, so that case can be compared with the remembered
  // id like any other.
  const std::int32_t startId = start ? start->elementId() : -1;
  // A prepared build has not been dragged yet. If the drag flag is still set, or the start joint
  // has changed, the remembered values belong to the link before. For example, after a link from
  // joint 4 ends at joint 7 and the next is prepared there, both tests hold.
  const bool restarted =
      b->buildState() == V::VidadeBuilder::BuildState::BuildPrepared && (dragStarted_ || startId != followedStartId_);
  if (!following_ || restarted) {
    following_ = true;
    dragStarted_ = false;
    followedStartId_ = startId;
    // A build continued from the last link's end measures its drag from that joint.
    const engine::Vec3 at = start ? Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(cam, start->getBodyPosition())
                                  : engine::Vec3{screen.x, screen.y, 0};
    // The drag is measured on the screen in pixels, so the same hand movement starts it at any
    // zoom.
    startScreen_ = {at.x, at.y};
    // A position no cursor reaches, so the unchanged test below cannot swallow the first update of
    // a new build.
    lastScreen_ = {-1e9f, -1e9f};
  }
  // Once set, the flag stays for this build: bringing the cursor back close to the start does not
  // turn the drag into a click again.
  if (!dragStarted_ && engine::distance(screen, startScreen_) >= dragStartPixels) dragStarted_ = true;
  if (screen.x == lastScreen_.x && screen.y == lastScreen_.y) return;
  lastScreen_ = screen;
  // Filled by the conversion in the next step. If the cursor does not meet the construction plane,
  // the builder is not called and keeps the end point it had.
  engine::Vec2 plane;
  if (Vt::GameSDK::Cursor::ConstructionPlane::ScreenToPlanePosition(cam, {screen.x, screen.y, 0}, plane))
    b->updateElementEndPoint(plane, dragStarted_);
}

// ---- HUD -----------------------------------------------------------------------------------

namespace {
// Pause and the tactic stop count as a run, so from either of them the mode button leads back to
// building and not on to simulating.
bool inARun(const std::string& state) { return state == kSimulateMode || state == kPauseMode || state == kTacticMode; }
}  // namespace

// Switches the level between building and the run. From build mode it goes to simulating; from
// simulating, pause or tactic mode it goes to building; in other states the click is ignored.
void LevelModeButton::onClicked() {
  Vt::Essentials::StateManager* states = ingameStates(states_);
  if (!states) return;
  const std::string& current = states->getState(kIngameLayer);
  const bool building = current == kBuildMode;
  if (!building && !inARun(current)) return;  // still loading, or finished
  if (building) {
    // A link still being dragged out is given up before the state changes, so the run does not
    // start with a half-built one. Asking whether the instance exists first keeps this working in
    // a scene without a builder.
    V::VidadeBuilder* b = V::VidadeBuilder::doesSingletonInstanceExist() ? V::VidadeBuilder::instance() : nullptr;
    if (b) b->cancelBuild();
  }
  states->set(kIngameLayer, building ? kSimulateMode : kBuildMode);
}

// Looks at the state each frame instead of tracking clicks, so the caption is also right when
// something other than this button changes the mode.
void LevelModeButton::onFrame() {
  Vt::Essentials::StateManager* states = ingameStates(states_);
  // A paused run and the tactic stop are still the run: the button leaves it for building.
  const bool simulating = states && inARun(states->getState(kIngameLayer));
  // captionSet_ forces the first write: simulating_ may already equal the state, and the test
  // would then leave the caption as it was built.
  if (captionSet_ && simulating == simulating_) return;
  simulating_ = simulating;
  captionSet_ = true;
  if (auto* t = sceneObject().getComponentInChildren<engine::ui::Text>()) t->setText(Vt::Essentials::Localizer::text(simulating ? "LC_HUD_BUILD" : "LC_HUD_SIMULATE"));
}

// Shows the remaining and total budget, and touches the text only when one of the two numbers has
// changed.
void LevelBudgetText::onFrame() {
  if (!V::ConstructionBudgetHandler::doesSingletonInstanceExist()) return;
  const V::ConstructionBudgetHandler* h = V::ConstructionBudgetHandler::instance();
  const int left = h->remainingBudget(), total = h->totalAvailableBudget();
  if (left == shown_ && total == total_) return;
  shown_ = left;
  total_ = total;
  if (auto* t = sceneObject().getComponent<engine::ui::Text>()) {
    std::string s = Vt::Essentials::Localizer::text("LC_HUD_BUDGET");
    // The 3 is the length of a mark such as "{0}". A text "{0} of {1}" with 120 left of 500
    // becomes "120 of 500". A translation may swap the marks or leave one out; only the first
    // occurrence of each is replaced.
    for (const auto& [mark, value] : {std::pair{"{0}", left}, std::pair{"{1}", total}})
      if (const std::size_t at = s.find(mark); at != std::string::npos) s.replace(at, 3, std::to_string(value));
    t->setText(s);
  }
}

// ---- build menu ----------------------------------------------------------------------------

std::shared_ptr<V::VidadeLinkElementConfig> LevelMaterials::byName(const std::string& name) const {
  // The first entry with exactly this name wins, and empty entries are skipped. Null is a normal
  // answer, which makeMaterials uses to fall back to another material.
  for (const auto& c : links)
    if (c && c->displayName == name) return c;
  return nullptr;
}

// ---- set-up --------------------------------------------------------------------------------

void registerLevelViewTypes(engine::TypeRegistry& types) {
  types.add<LevelMaterials>();
  types.add<LevelTerrainView>();
  types.add<LevelBuildGrid>();
  types.add<LevelBuilderCursorFeed>();
  types.add<LevelModeButton>();
  types.add<LevelBudgetText>();
  // Script, build menu and construction slots are registered along with the view's own types.
  // registerLevelTacticsTypes is not called here, so the tactic types need their own registration.
  registerLevelScriptTypes(types);
  registerBuildMenuTypes(types);
  registerConstructionSlotsTypes(types);
}

namespace {

// Explosion damage a link takes before it breaks (a barrel's blast is 200 at its centre).
constexpr float kLinkBlastDamageThreshold = 20.0f;

// Makes the object a material's links are built from. It is one unit long along x, starting at its
// own origin, so stretching x to the link's length fits everything on it.
engine::SceneObject& linkTemplate(engine::SceneBuilder& b, engine::SceneObject& parent,
                                  const std::shared_ptr<V::VidadeLinkElementConfig>& config, bool deck) {
  auto& lt = b.create(config->displayName + "Template", &parent.transform());
  // Switched off before the components go on, so the template does not take part in the level
  // itself.
  lt.setActive(false);
  auto& body = lt.addComponent<engine::RigidBody2D>();
  body.setBodyType(engine::RigidbodyType2D::Kinematic);
  // Only decks carry what walks and drives: a cable has nothing to stand on.
  if (deck) {
    auto& box = lt.addComponent<engine::BoxCollider2D>();
    // Together with the offset the box covers x from 0 to 1, beginning at the link's start instead
    // of around it. At an x scale of 3 it reaches from 0 to 3.
    box.setSize({1.0f, 0.2f});
    box.setOffset({0.5f, 0.0f});
  }
  lt.addComponent<V::VidadeLinkComponent>().elementConfig = config;
  if (deck) lt.addComponent<V::VidadeLinkColliderForcesHandler>();
  lt.addComponent<V::VidadeLinkDissolver>();
  // The link's own material carries its fade; the bridge renderer draws the link itself.
  lt.addComponent<engine::MeshRenderer>();
  lt.addComponent<V::VidadeLinkDissolverMaterialProperty>();
  // A blast that reaches the link with more than this damage breaks it.
  lt.addComponent<Morn::Entities::Explosives::LinkExplosionTarget>().damageThreshold = kLinkBlastDamageThreshold;
  // Dust and splinters from the middle of the link when it breaks (the link's x scale is its length).
  auto& breakPoint = b.create("BreakPoint", &lt.transform());
  // Half of the unit length stays the middle whatever the scale: on a link scaled to 6 the effect
  // appears 3 from its start.
  breakPoint.transform().setLocalPosition({0.5f, 0.0f, 0.0f});
  breakPoint.addComponent<Vt::GameSDK::VidadeLinkBrokeEffectSpawner>().prefab =
      engine::Engine::instance().templates().get(Morn::Entities::Templates::kLinkBreakEffect);
  return lt;
}

// A faint strut from the dragged link's start joint to a joint in reach.
engine::SceneObject& strutPreviewTemplate(engine::SceneBuilder& b, engine::SceneObject& parent) {
  auto& st = b.create("StrutPreviewTemplate", &parent.transform());
  st.setActive(false);
  auto& line = st.addComponent<engine::LineRenderer>();
  line.startWidth = line.endWidth = 0.05f;
  line.startColor = line.endColor = {1.0f, 1.0f, 1.0f, 0.35f};
  line.sortingOrder = 5;
  // Two bindings of the same type sit on one object and are told apart by their inject names. The
  // names come from AutoStrutPreviewHandler, so they must stay its constants.
  st.addComponent<V::VidadeJointRootBinding>().setInjectName(V::AutoStrutPreviewHandler::kStartJoint);
  st.addComponent<V::VidadeJointRootBinding>().setInjectName(V::AutoStrutPreviewHandler::kEndJoint);
  st.addComponent<V::StrutPreviewLineRendererFeeder>();
  return st;
}

// Fills the material list from the table: the joint first, because every link config refers to it,
// then a config and a template for each row, then the toggle order and the default material.
void makeMaterials(engine::SceneBuilder& b, engine::SceneObject& parent, LevelMaterials& m) {
  m.joint = std::make_shared<V::VidadeJointElementConfig>();
  m.joint->id = 1;
  m.joint->displayName = "Joint";
  m.joint->costs = 10;
  auto& jt = b.create("JointTemplate", &parent.transform());
  jt.setActive(false);
  // No gravity from the 2D engine, so a joint's body does not fall on its own.
  jt.addComponent<engine::RigidBody2D>().setGravityScale(0.0f);
  jt.addComponent<V::VidadeJoint>().elementConfig = m.joint;
  jt.addComponent<V::VidadeJointColliderForcesHandler>();
  // Config and template point at each other: the config names the template as its prefab, and the
  // template's joint carries the config.
  m.joint->prefab = &jt;

  // Rows are appended below, so a list filled earlier would otherwise keep its old materials next
  // to the new ones.
  m.links.clear();
  engine::SceneObject& strut = strutPreviewTemplate(b, parent);
  for (const LinkMaterialRow& row : loadLinkMaterials(linkMaterialTablePath())) {
    // The kind decides the config's class and whether the template gets a collider. How the link
    // is drawn comes from the row's look, which is a separate column.
    const bool cable = row.kind == LinkMaterialKind::Cable;
    std::shared_ptr<V::VidadeLinkElementConfig> c =
        cable ? std::make_shared<V::VidadeCableElementConfig>() : std::make_shared<V::VidadeLinkElementConfig>();
    c->id = row.id;
    c->displayName = row.name;
    c->displayNameKey = materialNameKey(row.name);
    c->icon = buildMenuIcon(row.kind, row.color);
    c->costs = row.cost;
    c->jointConfig = m.joint;
    c->maxBuildLength = row.reach;
    c->autoBuildConfig = c.get();  // struts in reach are previewed in the same material
    auto& p = c->physicsParams;
    p.massPerLength = row.massPerLength;
    p.breakForceStretching = row.breakStretch;
    p.breakForceCompressing = row.breakCompress;
    p.forceLinearStretching = row.stretch;
    p.forceLinearCompressing = row.compress;
    p.velocityDamping = row.damping;
    // A row without a colour leaves the config's default; one with a colour is drawn fully opaque.
    if (row.color) c->drawColor = engine::Color{(*row.color)[0], (*row.color)[1], (*row.color)[2], 1.0f};
    // Anything that is neither girder nor line is drawn as planks.
    c->drawStyle = row.look == LinkMaterialLook::Girder ? V::VidadeLinkElementConfig::DrawStyle::Girder
                   : row.look == LinkMaterialLook::Line ? V::VidadeLinkElementConfig::DrawStyle::Cable
                                                        : V::VidadeLinkElementConfig::DrawStyle::Planks;
    c->previewPrefab = &strut;
    // The name must be set by now, since the template is named after it: "Wood" gives
    // "WoodTemplate". What is not a cable is a deck and can be walked on.
    c->prefab = &linkTemplate(b, parent, c, !cable);
    // The order of the rows is kept, and the toggle ring below follows it: with three materials 0
    // leads to 1, 1 to 2 and 2 back to 0. A single material leads to itself.
    m.links.push_back(c);
  }
  // Toggling walks the table's order and wraps around.
  for (std::size_t k = 0; k < m.links.size(); ++k) m.links[k]->toggleTarget = m.links[(k + 1) % m.links.size()].get();
  // Wood is the material selected at the start; a table without it gives its first row. The table
  // has to yield at least one row, as front() needs an entry.
  m.road = m.byName("Wood");
  if (!m.road) m.road = m.links.front();
}

}  // namespace

// The bridge's own input: the cursor snaps to joints and links in build mode and selects them;
// the selected element's input delegator is the registered one; the joint and link handlers
// turn its actions into builds, deletions and material toggles; the link being dragged out
// follows the snapped cursor until the link-building delegator ends or cancels it.
void buildBridgeInput(engine::SceneBuilder& b, const SceneFrame& f, const Vt::GameSDK::ConstructionView& view,
                      LevelMaterials& materials, V::VidadeBuilder& builder) {
  namespace R = V::PlayerInput::Remap;
  using Vt::Essentials::LayerState;
  const std::vector<LayerState> building{LayerState(kIngameLayer, kBuildMode)};
  engine::SceneObject& cursor = view.cursor->sceneObject();
  cursor.addComponent<V::Cursor::VidadeJointCursorSnapper>().activeInLayerStates = building;
  auto& linkSnapper = cursor.addComponent<V::Cursor::VidadeLinkCursorSnapper>();
  linkSnapper.activeInLayerStates = building;
  linkSnapper._priority = -1;  // a joint wins over the links that meet at it
  // A finger's cursor is lifted before the cursor is kept on the screen.
  cursor.addComponent<V::Cursor::CursorPositionManipulator_YOffsetTouch>()._priority = 1;

  auto& root = b.create("BridgeInput", &f.root->transform());
  // Fingers reach the actions as the custom touch controller.
  root.addComponent<Vt::GameSDK::PlayerInput::Remap::RemapTouchControllerHandler>();
  auto& registry = root.addComponent<V::ConstructionElementRegistry>();
  // The registry knows the joint as well as the links, while the availability below lists links
  // only.
  registry._availableConstructionElements = {materials.joint};
  for (const auto& c : materials.links) registry._availableConstructionElements.push_back(c);
  // Every material is buildable unless the level restricts them.
  auto& availability = root.addComponent<V::ConstructionElementsAvailabilityHandler>();
  availability.defaultAvailability.assign(materials.links.begin(), materials.links.end());
  Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler::SetControllerMaps("Construction");
  // An existing handler is kept, so this never adds a second one beside it.
  if (!Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler::doesSingletonInstanceExist())
    root.addComponent<Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler>();

  auto& selection = b.create("SelectedMaterial", &root.transform());
  auto& selected = selection.addComponent<V::ConstructionElementConfigRootBinding>();
  selected.setInjectName(kSelectedMaterialBinding);  // the build menu's entries select into it
  selected.setImmediate(materials.road.get());
  materials.selected = &selected;
  auto& selectedLink = selection.addComponent<V::VidadeLinkElementConfigBinding>();
  // The link binding takes its value from the general selection, so a choice in the build menu
  // reaches the joint handler without being set twice.
  selectedLink.source = &selected;
  materials.selectedLink = &selectedLink;
  // A selection the level does not allow is replaced by the first one it does.
  selection.addComponent<V::SelectedConstructionElementConfigNullSelector>().selectedConstructionElementBinding = &selected;

  // One binding for the joint and one for the link, each shared by an input delegator and a
  // handler below. Both sides must hold the same binding, or the handler would act on another
  // element than the one the input is meant for.
  auto& jointSelection = b.create("SelectedJoint", &root.transform()).addComponent<V::ISelectableElementToVidadeJointBinding>();
  auto& linkSelection = b.create("SelectedLink", &root.transform()).addComponent<V::ISelectableElementToVidadeLinkBinding>();

  auto& delegators = b.create("InputDelegators", &root.transform());
  delegators.addComponent<Vt::GameSDK::PlayerInput::SelectedElementInputDelegatorBinder>();
  auto& joints = b.create("JointInput", &delegators.transform()).addComponent<R::JointInputDelegator_Remap>();
  joints.selectedJointBinding = &jointSelection;
  auto& links = b.create("LinkInput", &delegators.transform()).addComponent<R::LinkInputDelegator_Remap>();
  links.selectedLinkBinding = &linkSelection;
  b.create("LinkBuildingInput", &root.transform()).addComponent<R::LinkBuildingInputDelegator_Remap>();

  auto& handlers = b.create("Handlers", &root.transform());
  auto& jointHandler = handlers.addComponent<V::VidadeJointHandler>();
  jointHandler.selectedVidadeJointBinding = &jointSelection;
  // The joint handler also gets the chosen material, which a link pulled from a joint is built in.
  jointHandler.selectedLinkMaterial = &selectedLink;
  handlers.addComponent<V::VidadeLinkHandler>().selectedLinkBinding = &linkSelection;
  handlers.addComponent<Vt::GameSDK::Audio::AudioEventDelegator>();

  // A long press on a free joint picks it up; it follows the cursor until the release.
  auto& moveInput = b.create("MoveInput", &root.transform())
                        .addComponent<Vt::GameSDK::PlayerInput::Remap::MoveableElementInputDelegator_Remap>();
  auto& mover = root.addComponent<V::VidadeConstructionElementMover>();
  root.addComponent<Vt::GameSDK::Audio::AudioEventDelegator>();
  mover.moveableInputDelegator = &moveInput;
  mover.cursorPosition = view.cursor;
  mover.cursorPositionSnapper = view.snapper;
  mover.viewCamera = view.camera;

  // The feed does nothing until camera, snapper and builder are all set.
  auto& feed = root.addComponent<LevelBuilderCursorFeed>();
  feed.camera = view.camera;
  feed.snapper = view.snapper;
  feed.builder = &builder;
}

void buildLevelView(engine::SceneBuilder& b, const SceneFrame& f) {
  // Each level starts from a plain sky without fog; its environment paints its own.
  engine::ShaderGlobals::clear();
  // The world shows through: no paper behind the HUD.
  if (engine::Transform* bg = f.canvas->transform().find("Background")) bg->sceneObject().setActive(false);
  // Comes early because the budget text further down is placed in the top bar this provides.
  buildLevelHud(b, f);

  Vt::GameSDK::ConstructionViewOptions options;
  // Region and distance are opening values; LevelTerrainView::rebuild replaces them once a level
  // with shapes has been read.
  options.regionSize = {64, 36};
  options.startDistance = 32;
  options.withStateManager = false;
  options.background = {0.55f, 0.72f, 0.86f, 1};
  const Vt::GameSDK::ConstructionView view = Vt::GameSDK::buildConstructionView(b, options);
  // The level's environment paints the sky; without one it is the background colour.
  view.camera->clearFlags = engine::CameraClearFlags::Skybox;

  // Before the bridge services, so they find the stepper when they register with it.
  auto& stepperObject = b.create("PhysicsStepper", &f.root->transform());
  auto& stepper = stepperObject.addComponent<PhysicsStepper>();
  using Vt::Essentials::LayerState;
  using Vt::Essentials::LayerStateTransition;
  using Sel = LayerStateTransition::StateSelector;
  // Time advances in simulate mode, stands still in tactic mode, and any change into build mode
  // resets the run, wherever it came from.
  stepper.simulatingLayerStates = {LayerState(kIngameLayer, kSimulateMode)};
  stepper.pauseLayerStates = {LayerState(kIngameLayer, "TacticMode")};
  stepper.resetLayerStateTransitions = {LayerStateTransition(kIngameLayer, Sel::Any, Sel::Specific, "", kBuildMode)};

  auto& services = b.create("BridgeServices", &f.root->transform());
  auto& materials = services.addComponent<LevelMaterials>();
  // Has to run before the solver manager, the bridge input and the bridge's saved part, which take
  // the finished material list from here.
  makeMaterials(b, services, materials);
  auto& provider = services.addComponent<V::FixedBudgetProvider>();
  // The handler works from this provider, and the terrain view gets the same one, which is how the
  // level's own budget reaches the HUD.
  services.addComponent<V::ConstructionBudgetHandler>().setBudgetProvider(&provider);
  services.addComponent<V::VidadeJointReachHandler>();
  auto& manager = services.addComponent<V::VidadePhysicsSolverManager>();
  manager.setAvailableLinkElements(materials.links);
  manager.physicsConfig = levelSolverConfig();
  services.addComponent<V::VidadeLinkDissolveService>();
  // Links show their load while a run goes and while it waits; building shows them plain.
  auto& colours = services.addComponent<V::VidadeLinkColorHandler>();
  colours.activeLayerStates = {LayerState(kIngameLayer, kSimulateMode), LayerState(kIngameLayer, "TacticMode"),
                               LayerState(kIngameLayer, "Pause")};
  // The same change that resets the stepper also clears the load colours, so a bridge back in
  // build mode looks unloaded.
  colours.resetTransitions = {LayerStateTransition(kIngameLayer, Sel::Any, Sel::Specific, "", kBuildMode)};
  Morn::Entities::Templates::addHumanoidServices(services);
  Morn::Entities::Templates::addPropServices(services);
  auto& builder = services.addComponent<V::VidadeBuilder>();
  services.addComponent<Vt::GameSDK::Audio::AudioEventDelegator>();
  builder.buildingState = Vt::Essentials::LayerState(kIngameLayer, kBuildMode);
  buildBridgeInput(b, f, view, materials, builder);

  // The player's construction: stored as the run starts, rebuilt after every snapshot-0
  // restore, kept as "auto" in the profile between visits.
  namespace C = Vt::GameSDK::SceneConstruction;
  auto& constructions = b.create("SceneConstructions", &f.root->transform());
  auto& scene = constructions.addComponent<C::SceneConstructionsService>();
  auto bridgePart = std::make_shared<C::VidadeConstructionHandler>();
  bridgePart->linkConfigs = materials.links;
  // Stored when building is left for the run or straight for tactic mode. A change from simulating
  // to tactic mode is not listed, so it does not store a bridge already under load.
  bridgePart->autoStoreTransitions = {
      LayerStateTransition(kIngameLayer, Sel::Specific, Sel::Specific, kBuildMode, kSimulateMode),
      LayerStateTransition(kIngameLayer, Sel::Specific, Sel::Specific, kBuildMode, "TacticMode")};
  // The rule is kept by a part that the service itself holds, so it captures a Ref and tests it at
  // each call instead of relying on the service being there.
  engine::Ref<C::SceneConstructionsService> sceneRef(&scene);
  bridgePart->saveStoreRule = [sceneRef] {
    const C::SceneConstructionsService* s = sceneRef.get();
    bool error = false;
    // Saving is allowed in build mode only; during a run links may have broken, and that bridge is
    // not the one the player built. Without a service or state manager the answer is no.
    return s && s->stateManager() && s->stateManager()->isSet(kIngameLayer, kBuildMode, error);
  };
  scene.addPart(bridgePart);
  buildLevelTactics(b, f, scene, view);
  auto& levelConstructions = constructions.addComponent<C::LevelConstructionsService>();

  auto& terrain = b.create("LevelTerrain", &f.root->transform());
  auto& terrainView = terrain.addComponent<LevelTerrainView>();
  // The terrain view needs both: the provider to receive the level's budget and the mover to
  // receive its region. Either may be missing, and rebuild then skips that step.
  terrainView.budgetProvider = &provider;
  terrainView.cameraMover = view.mover;
  // The grid over the ground and the water, under the bridge; shown while building only.
  if (engine::Renderer* grid = view.plane->planeRenderer.get()) {
    // Grid settings and the component that shows it are added only if the construction plane has a
    // renderer.
    grid->sortingLayer = 0;
    grid->sortingOrder = kWorldGridOrder;
    terrain.addComponent<LevelBuildGrid>().grid = grid;
  }
  // The wheel (and keys, sticks, pinches) zoom at the cursor, not at the view's centre.
  view.movement->cameraZoomToSnappedCursorPositionLevelStates = {
      LayerState(kIngameLayer, kBuildMode), LayerState(kIngameLayer, kSimulateMode), LayerState(kIngameLayer, kPauseMode),
      LayerState(kIngameLayer, "TacticMode")};
  auto& bridge = b.create("BridgeVisuals", &f.root->transform());
  bridge.addComponent<engine::MeshRenderer>().sortingOrder = 5;
  bridge.addComponent<V::VidadeBridgeRenderer>();
  b.create("StrutPreviews", &bridge.transform()).addComponent<V::AutoStrutPreviewHandler>();

  // A HUD without a top bar still gets the budget text, placed on the canvas instead.
  engine::SceneObject& bar = levelTopBar(f) ? *levelTopBar(f) : *f.canvas;
  auto& budget = label(b, bar, "BudgetLeft", "", {262, 0}, {274, 40}, kFontBody);
  budget.alignment = engine::TextAnchor::MiddleLeft;
  budget.sceneObject().rectTransform()->setAnchorMin({0, 0.5f});
  budget.sceneObject().rectTransform()->setAnchorMax({0, 0.5f});
  // With the pivot on the left edge, 262 is where the text begins, and longer numbers grow to the
  // right. The label starts empty; LevelBudgetText fills it.
  budget.sceneObject().rectTransform()->setPivot({0, 0.5f});
  budget.sceneObject().addComponent<LevelBudgetText>();

  // Building's own controls share the corner with Simulate and show only while building.
  using Vt::Essentials::Localizer;
  auto& buildRow = b.create("BuildControls", &f.canvas->transform());
  engine::RectTransform& full = buildRow.addRectTransform();
  full.setAnchorMin({0, 0});
  full.setAnchorMax({1, 1});
  full.setSizeDelta({0, 0});
  // The condition is layer and state joined by a colon. It sits on the row, which stays active,
  // while the Content below starts switched off so the tools do not flash up before the state is
  // known.
  buildRow.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
      std::string(kIngameLayer) + ":" + kBuildMode;
  auto& tools = b.create("Content", &buildRow.transform());
  engine::RectTransform& inner = tools.addRectTransform();
  inner.setAnchorMin({0, 0});
  inner.setAnchorMax({1, 1});
  inner.setSizeDelta({0, 0});
  tools.setActive(false);
  auto& toolsPanel = panel(b, tools, "Panel", {0, 0}, {0, 0});
  // The panel's edge beside Undo: 55 is half of the button's width of 110, and 8 is the margin.
  const float left = kUndoX - 55 - 8;
  // Centre and width follow from the two edges: if left were 200, the centre would be 418 and the
  // width 436, which spans 200 to 636. The extra 16 in height leaves 8 above and below the
  // buttons.
  pinTopRight(toolsPanel, {(left + 636) / 2, kHudY}, {636 - left, kPlayControlsHeight + 16});
  const engine::Vec2 toolSize{110, kPlayControlsHeight};
  auto& undo = button(b, tools, "Undo", Localizer::text("LC_HUD_UNDO"), {0, 0}, kButtonQuiet);
  pinTopRight(undo, {kUndoX, kHudY}, toolSize);
  resizeButton(undo, toolSize, kFontBody);
  undo.addComponent<Vt::Undo::UndoButton>();
  undo.addComponent<Vt::Undo::UndoRedoInteractable>().undoRedo = Vt::Undo::UndoRedoInteractable::UndoRedo::undo;
  auto& redo = button(b, tools, "Redo", Localizer::text("LC_HUD_REDO"), {0, 0}, kButtonQuiet);
  pinTopRight(redo, {kRedoX, kHudY}, toolSize);
  resizeButton(redo, toolSize, kFontBody);
  redo.addComponent<Vt::Undo::RedoButton>();
  redo.addComponent<Vt::Undo::UndoRedoInteractable>().undoRedo = Vt::Undo::UndoRedoInteractable::UndoRedo::redo;
  // Dereferences the binding that buildBridgeInput stored in the materials, so it must stay after
  // that call.
  buildBuildMenu(b, f, *materials.selected);
  buildConstructionSlotsPanel(b, f);
  buildPlayControls(b, f, stepper);
  // Simulate / Build last in the row, over both panels.
  auto& mode = button(b, *f.canvas, "Mode", Localizer::text("LC_HUD_SIMULATE"), {0, 0});
  pinTopRight(mode, {kModeButtonX, kHudY}, {180, kPlayControlsHeight});
  resizeButton(mode, {180, kPlayControlsHeight}, kFontBody + 2);
  // The caption given above is just a start; this component sets it again in its first frame and
  // whenever the mode changes.
  mode.addComponent<LevelModeButton>();
  buildLevelFinish(b, f, scene, levelConstructions);
  // The finish screen is raised after this, since moving it to the end puts it above those
  // siblings that exist by then.
  buildLevelScript(b, f, view.camera);
  // The finish screen lies over everything else of the HUD, the tutorial's lines included.
  if (engine::Transform* finish = f.canvas->transform().find("FinishScreenVisibility")) finish->setAsLastSibling();
  buildLevelControllerInput(b, f);
}

}  // namespace app
