/*
 * Builds the options screen, the templates of its rows and the services behind them. Rows are
 * registered by name in the template registry, and the OptionsManager template looks them up by
 * those names and pairs them with the platforms that offer them. The screen hangs under a holder
 * whose visibility follows the "Options" layer, so buttons open and close it by changing that
 * layer's state and need no pointer to it. The scene therefore needs addOptionsLayer as well as
 * buildOptionsScreen. While the screen is up, OptionsScreenLayout fits the list's frame to its
 * content and moves the buttons to match. The preset tables and the per-platform defaults are tied
 * together by preset name.
 */
#include "app/options_screen.h"

#include <algorithm>

#include "app/scene_ui.h"
#include "audio/setup/game_audio_services.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "core/localisation/language_selector.h"
#include "core/ui_texts/ui_text_localized.h"
#include "engine/core/rect_transform.h"
#include "engine/loop/engine.h"
#include "engine/ui/blurred_image.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/fit_to_content.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/state_button.h"
#include "framework/ui/visibility/state_visibility.h"
#include "scenes/options/display/resolution_manager.h"
#include "scenes/options/display/resolution_option_entries.h"
#include "scenes/options/language_option_entry.h"
#include "scenes/options/option_field_name_text_setter.h"
#include "scenes/options/options_buttons.h"
#include "scenes/options/options_manager.h"
#include "scenes/options/options_profile.h"
#include "scenes/options/options_view_creator.h"
#include "scenes/options/presentation/language_fallback_font_order.h"
#include "scenes/options/presentation/render_scale.h"
#include "scenes/presentation/material_setters.h"
#include "scenes/options/quality/preset_option_entries.h"
#include "scenes/options/slider_option_entry.h"

namespace app {

namespace {

namespace O = Vt::GameSDK::Options;
using Platform = Vt::Essentials::PlatformHelper::Platform;

constexpr const char* kCheatable = Vt::Essentials::CheatGui::CheatGuiHotkey::kCheatableTag;
constexpr float kRowWidth = 700.0f;
// Also the least height OptionsScreenLayout gives the list, so one row stays visible on a very low
// screen.
constexpr float kRowHeight = 50.0f;
constexpr engine::Color kControl{0.80f, 0.77f, 0.70f, 1};
// Used for the slider tracks and for the handle of the list's scrollbar.
constexpr engine::Color kTrack{0.70f, 0.66f, 0.58f, 1};

// Every platform the game runs on; the display rows need a desktop window, which the Android
// stand-in build also runs in.
const std::vector<Platform> kEverywhere{Platform::Android, Platform::Linux, Platform::Windows, Platform::Mac};

// Creates the child in the space of the engine's template registry, where the row templates live,
// and not through a scene's builder as the screen's own objects are.
engine::SceneObject& templateChild(engine::SceneObject& parent, const std::string& name) {
  return engine::SceneObject::createIn(engine::Engine::instance().templates().space(), name, &parent.transform());
}

// Makes the object fill the part of its parent between the two anchors, dropping an earlier size
// and offset. Where min and max are equal on an axis the size there becomes zero, so the caller
// must set it afterwards, as the dropdown's arrow and the scrollbar do.
engine::RectTransform& anchored(engine::SceneObject& o, engine::Vec2 min, engine::Vec2 max) {
  engine::RectTransform& rt = o.rectTransform() ? *o.rectTransform() : o.addRectTransform();
  rt.setAnchorMin(min);
  rt.setAnchorMax(max);
  rt.setSizeDelta({0, 0});
  rt.setAnchoredPosition({0, 0});
  return rt;
}

// Texts do not take the pointer, so a click on a caption reaches the control behind it. Without
// wrapping a long translation stays on one line.
engine::ui::Text& text(engine::SceneObject& o, int size, engine::TextAnchor align) {
  auto& t = o.addComponent<engine::ui::Text>();
  t.fontSize = size;
  t.alignment = align;
  t.color = kInk;
  t.pointerTarget = false;
  t.wrap = false;
  return t;
}

// A row: the entry's label on the left, its control on the right.
engine::SceneObject& rowRoot(engine::SceneObject& root) {
  // Each entry is listed in the debug menu under its row's name.
  root.setTag(kCheatable);
  root.addRectTransform().setSizeDelta({kRowWidth, kRowHeight});
  // The column of the options list controls its children's height, so the row states the height it
  // wants here as well as in its rect.
  root.addComponent<engine::ui::LayoutElement>().preferredHeight = kRowHeight;
  auto& label = templateChild(root, "Label");
  anchored(label, {0, 0}, {0.42f, 1});
  text(label, 20, engine::TextAnchor::MiddleLeft);
  label.addComponent<O::OptionFieldNameTextSetter>();
  auto& control = templateChild(root, "Control");
  // In a row of 700 by 50 the control starts at 315 and is 385 wide and 40 high. The label ends at
  // 294, which leaves a gap of 21.
  anchored(control, {0.45f, 0.1f}, {1, 0.9f});
  return control;
}

// `property` names the option the entry is tied to as a plain string, so the compiler does not
// catch a misspelling. `min` and `max` become the slider's range.
void sliderRow(engine::SceneObject& root, const char* property, const char* labelKey, float min, float max) {
  auto& entry = root.addComponent<O::SliderOptionEntry>();
  entry.optionPropertyName = property;
  entry._fieldNameLokaString = labelKey;
  engine::SceneObject& control = rowRoot(root);
  auto& track = templateChild(control, "Track");
  // The middle 30 percent of the 40 high control makes a track 12 high; the handle, 34 high,
  // stands out above and below it.
  engine::RectTransform& trackRect = anchored(track, {0, 0.35f}, {1, 0.65f});
  // The handle's centre moves over the track: inset by half its width, it stays inside the row.
  trackRect.setOffsetMin({9, 0});
  trackRect.setOffsetMax({-9, 0});
  track.addComponent<engine::ui::Image>().color = kTrack;
  auto& fill = templateChild(track, "Fill");
  engine::RectTransform& fr = anchored(fill, {0, 0}, {1, 1});
  auto& fillImage = fill.addComponent<engine::ui::Image>();
  fillImage.color = kButton;
  // The fill and the handle let the pointer through to the track, which carries the Slider.
  fillImage.pointerTarget = false;
  auto& handle = templateChild(track, "Handle");
  engine::RectTransform& hr = handle.addRectTransform();
  hr.setAnchorMin({1, 0.5f});
  hr.setAnchorMax({1, 0.5f});
  hr.setSizeDelta({18, 34});
  auto& handleImage = handle.addComponent<engine::ui::Image>();
  handleImage.color = kInk;
  handleImage.pointerTarget = false;
  auto& slider = track.addComponent<engine::ui::Slider>();
  slider.setRange(min, max);
  // The slider gets references to the fill and handle of this same row, so these objects must
  // exist before this point and stay under the row.
  slider.fillRect = &fr;
  slider.handleRect = &hr;
  slider.targetGraphic = &handleImage;
}

// Builds the same row for each kind of entry and returns the entry, so the caller can add what is
// special to it, as the screen mode row does with its list of modes.
template <class Entry>
Entry& dropdownRow(engine::SceneObject& root, const char* labelKey) {
  auto& entry = root.addComponent<Entry>();
  entry._fieldNameLokaString = labelKey;
  engine::SceneObject& control = rowRoot(root);
  auto& box = templateChild(control, "Dropdown");
  anchored(box, {0, 0}, {1, 1});
  auto& bg = box.addComponent<engine::ui::Image>();
  bg.color = kControl;
  auto& caption = templateChild(box, "Caption");
  engine::RectTransform& cr = anchored(caption, {0, 0}, {1, 1});
  cr.setOffsetMin({12, 0});
  // Keeps the caption clear of the arrow, which takes the rightmost 36 of the box.
  cr.setOffsetMax({-36, 0});
  auto& captionText = text(caption, 19, engine::TextAnchor::MiddleLeft);
  auto& arrow = templateChild(box, "Arrow");
  engine::RectTransform& ar = anchored(arrow, {1, 0}, {1, 1});
  ar.setSizeDelta({36, 0});
  // The arrow is anchored to the right edge by its centre, so moving it left by half of its 36
  // puts it wholly inside the box.
  ar.setAnchoredPosition({-18, 0});
  text(arrow, 16, engine::TextAnchor::MiddleCenter).setText("\xE2\x96\xBC");  // a down-pointing triangle
  auto& dropdown = box.addComponent<engine::ui::Dropdown>();
  dropdown.targetGraphic = &bg;
  dropdown.captionText = &captionText;
  dropdown.listStyle.fontSize = 19;
  dropdown.listStyle.itemHeight = 40;
  // With items 40 high, the open list shows at most 240 of them at a time in height.
  dropdown.listStyle.maxVisibleItems = 6;
  return entry;
}

// The template must already be registered under `name` when this runs. The platform list is taken
// by value and moved into the entry, so the shared lists passed in stay intact.
O::OptionEntry row(engine::TemplateRegistry& templates, const char* name, std::vector<Platform> where) {
  O::OptionEntry e;
  e.optionPrefab = templates.get(name);
  e.available = std::move(where);
  return e;
}

engine::ui::Text& localizedLabel(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                                 const char* key, engine::Vec2 pos, engine::Vec2 size, int fontSize) {
  // The label starts empty; the localized component added next holds the key its wording comes
  // from.
  engine::ui::Text& t = label(b, parent, name, "", pos, size, fontSize);
  t.sceneObject().addComponent<Vt::Essentials::UIText_Localized<>>().key = key;
  return t;
}

engine::SceneObject& localizedButton(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                                     const char* key, engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
  engine::SceneObject& o = button(b, parent, name, "", pos, color);
  // button() takes no size, so the size is set here, and the caption is then given the same size
  // to keep its text centred over the whole button. A button without a child named "Caption" is
  // resized but gets no localized text.
  place(o, pos, size);
  if (engine::Transform* caption = o.transform().find("Caption")) {
    place(caption->sceneObject(), {0, 0}, size);
    caption->sceneObject().addComponent<Vt::Essentials::UIText_Localized<>>().key = key;
  }
  return o;
}

}  // namespace

// Each preset has a name, a label key and a sample count, with 0 for none. shippedAADefaults
// refers to the names, so renaming a preset means changing its default rows too.
std::vector<O::AAPreset> shippedAAPresets() {
  return {{"NoAA", "LC_OPTIONS_OFF", 0}, {"2xMSAA", "LC_OPTIONS_AA_2X", 2}, {"4xMSAA", "LC_OPTIONS_AA_4X", 4},
          {"8xMSAA", "LC_OPTIONS_AA_8X", 8}};
}

// The last number is the frame rate asked for. Two values are not rates: 0 stands for the
// display's own rate and -1 for no limit.
std::vector<O::FPSPreset> shippedFPSPresets() {
  return {{"30FPS", "LC_OPTIONS_FPS_30", 30},
          {"60FPS", "LC_OPTIONS_FPS_60", 60},
          {"DisplayFPS", "LC_OPTIONS_FPS_DISPLAY", 0},
          {"UnlimitedFPS", "LC_OPTIONS_UNLIMITED", -1}};
}

// A preset holds its base settings and a list of settings for single platforms. That list is
// filled for High alone and has no Android row, so High on Android means the base settings: High
// resolution with StableFit.
std::vector<O::ShadowPreset> shippedShadowPresets() {
  using engine::ShadowProjection;
  using engine::ShadowQuality;
  using engine::ShadowResolution;
  // Resolution and projection still need values here, though the quality is Disable.
  O::ShadowPreset off{"Off", "LC_OPTIONS_OFF", {ShadowQuality::Disable, ShadowResolution::Low, ShadowProjection::StableFit}, {}};
  O::ShadowPreset low{"Low", "LC_OPTIONS_LOW", {ShadowQuality::HardOnly, ShadowResolution::Low, ShadowProjection::StableFit}, {}};
  O::ShadowPreset medium{
      "Medium", "LC_OPTIONS_MEDIUM", {ShadowQuality::All, ShadowResolution::Medium, ShadowProjection::StableFit}, {}};
  O::ShadowPreset high{"High", "LC_OPTIONS_HIGH", {ShadowQuality::All, ShadowResolution::High, ShadowProjection::StableFit}, {}};
  // A desktop has the memory for the finest shadow maps.
  for (Platform p : {Platform::Linux, Platform::Windows, Platform::Mac})
    high.mapping.push_back({p, {ShadowQuality::All, ShadowResolution::VeryHigh, ShadowProjection::CloseFit}});
  return {off, low, medium, high};
}

// Each row gives a platform the name of its starting preset, and the name must match one in
// shippedAAPresets letter for letter. Android starts at 2 samples, the desktops at 4.
std::vector<O::DefaultPresetRow> shippedAADefaults() {
  return {{Platform::Android, "2xMSAA", false}, {Platform::Linux, "4xMSAA", false},
          {Platform::Windows, "4xMSAA", false}, {Platform::Mac, "4xMSAA", false}};
}

std::vector<O::DefaultPresetRow> shippedFPSDefaults() {
  // The game has always asked for 60 while something moves; a desktop follows its display.
  return {{Platform::Android, "60FPS", false}, {Platform::Linux, "DisplayFPS", false},
          {Platform::Windows, "DisplayFPS", false}, {Platform::Mac, "DisplayFPS", false}};
}

// The names lead into shippedShadowPresets. On Linux "High" finds the platform's own settings,
// VeryHigh with CloseFit; on Android "Medium" has no such row and gives Medium with StableFit.
std::vector<O::DefaultPresetRow> shippedShadowDefaults() {
  return {{Platform::Android, "Medium", false}, {Platform::Linux, "High", false},
          {Platform::Windows, "High", false}, {Platform::Mac, "High", false}};
}

std::vector<O::LanguageFallbackFontOrder::FallbackMapping> shippedFallbackFontOrders(const engine::FontAsset& font) {
  // The Chinese, Japanese and Korean tables take the glyphs the main font lacks from the CJK
  // font first; the other languages keep the font's own order.
  using Vt::Essentials::LanguageId;
  // Works on a copy of the list, so the font's own order stays as it is for the other languages.
  // The entries are shared pointers, so no font is loaded twice.
  std::vector<std::shared_ptr<engine::FontAsset>> cjkFirst = font.fallbacks;
  // The partition is stable: from fallbacks A, CJK, B it makes CJK, A, B. Empty entries are tested
  // before their path is read and stay among the rest. Without the CJK font in the list the order
  // does not change.
  std::stable_partition(cjkFirst.begin(), cjkFirst.end(), [](const std::shared_ptr<engine::FontAsset>& f) {
    return f && f->path() == engine::FontSettings::fallbackFontPath();
  });
  std::vector<O::LanguageFallbackFontOrder::FallbackMapping> out;
  for (LanguageId id : {LanguageId::ChineseSimplified, LanguageId::ChineseTraditional, LanguageId::Japanese,
                        LanguageId::Korean})
    out.push_back({id, cjkFirst});
  return out;
}

// Works down from the screen's height. On a screen 1080 high the room is 1080 - 84 - 92 = 904.
// Content of 716 fits, so the frame is 716 high and the buttons sit at 1080 - 84 - 716 - 44 = 236.
// Content of 1200 is cut to 904 and scrolls, with the buttons at 48.
void OptionsScreenLayout::apply() {
  engine::RectTransform *s = screen.get(), *l = list.get(), *c = content.get();
  // Until buildOptionsScreen has set all three references, or once one of the objects is gone,
  // there is nothing to measure and the layout stays as it is.
  if (!s || !l || !c) return;
  const float room = std::max(kRowHeight, s->rect().height - kTop - kBottom);
  const float height = std::min(room, std::max(kRowHeight, c->rect().height));
  // This runs every late frame while the screen is enabled, so the height and the button positions
  // are written only when they differ. A settled screen then causes no layout changes.
  if (l->sizeDelta().y != height) l->setSizeDelta({l->sizeDelta().x, height});
  // Measured from the bottom because both button rects are anchored there. Their x is kept, so
  // they stay side by side.
  const float buttonsY = s->rect().height - kTop - height - kButtonGap;  // from the screen's bottom
  for (const engine::Ref<engine::RectTransform>& b : buttons)
    if (engine::RectTransform* r = b.get(); r && r->anchoredPosition().y != buttonsY)
      r->setAnchoredPosition({r->anchoredPosition().x, buttonsY});
}

void registerOptionsAppTypes(engine::TypeRegistry& types) { types.add<OptionsScreenLayout>(); }

// `templates` must be the engine's own registry: the row builders create their children in that
// registry's space, and the OptionsManager builder looks the rows up there. The rows are added
// before OptionsManager for the same reason.
void registerOptionsTemplates(engine::TemplateRegistry& templates) {
  templates.add("OptionRow_Language",
                [](engine::SceneObject& r) { dropdownRow<O::LanguageOptionEntry>(r, "LC_MENU_LANGUAGE"); });
  templates.add("OptionRow_MusicVolume",
                [](engine::SceneObject& r) { sliderRow(r, "MusicVolume", "LC_OPTIONS_MUSIC_VOLUME", 0, 1); });
  templates.add("OptionRow_EffectsVolume",
                [](engine::SceneObject& r) { sliderRow(r, "SFXVolume", "LC_OPTIONS_SOUND_VOLUME", 0, 1); });
  templates.add("OptionRow_VoiceVolume",
                [](engine::SceneObject& r) { sliderRow(r, "VoiceVolume", "LC_OPTIONS_VOICE_VOLUME", 0, 1); });
  // The sensitivity sliders start at 0.25, so a player cannot slide one down to zero and lose the
  // control altogether.
  templates.add("OptionRow_CursorSensitivity", [](engine::SceneObject& r) {
    sliderRow(r, "DigitalCursorSensitivity", "LC_OPTIONS_CURSOR_SENSITIVITY", 0.25f, 3);
  });
  templates.add("OptionRow_PanSensitivity", [](engine::SceneObject& r) {
    sliderRow(r, "DigitalPanSensitivity", "LC_OPTIONS_PAN_SENSITIVITY", 0.25f, 3);
  });
  templates.add("OptionRow_ZoomSensitivity", [](engine::SceneObject& r) {
    sliderRow(r, "DigitalZoomSensitivity", "LC_OPTIONS_ZOOM_SENSITIVITY", 0.25f, 3);
  });
  templates.add("OptionRow_FrameRate", [](engine::SceneObject& r) { dropdownRow<O::FPSOptionEntry>(r, "LC_OPTIONS_FRAMERATE"); });
  templates.add("OptionRow_AntiAliasing",
                [](engine::SceneObject& r) { dropdownRow<O::AAOptionEntry>(r, "LC_OPTIONS_ANTIALIASING"); });
  templates.add("OptionRow_Shadows", [](engine::SceneObject& r) { dropdownRow<O::ShadowOptionEntry>(r, "LC_OPTIONS_SHADOWS"); });
  templates.add("OptionRow_Resolution",
                [](engine::SceneObject& r) { dropdownRow<O::ResolutionOptionEntry>(r, "LC_OPTIONS_RESOLUTION"); });
  templates.add("OptionRow_ScreenMode", [](engine::SceneObject& r) {
    auto& e = dropdownRow<O::ScreenModeOptionEntry>(r, "LC_OPTIONS_SCREENMODE");
    // Each mode is paired with the label key for its item; the entry comes back from dropdownRow
    // so that this list can be set on it.
    e.screenModes = {{engine::FullScreenMode::Windowed, "LC_OPTIONS_WINDOWED"},
                     {engine::FullScreenMode::FullScreenWindow, "LC_OPTIONS_FULLSCREEN_WINDOW"},
                     {engine::FullScreenMode::ExclusiveFullScreen, "LC_OPTIONS_FULLSCREEN"}};
  });

  templates.add("OptionsProfile", [](engine::SceneObject& root) {
    root.addComponent<O::OptionsProfile>();
    root.setTag(kCheatable);
  });
  templates.add("LanguageSelector",
                [](engine::SceneObject& root) { root.addComponent<Vt::Essentials::LanguageSelector>(); });
  templates.add("OptionsManager", [](engine::SceneObject& root) {
    auto& m = root.addComponent<O::OptionsManager>();
    engine::TemplateRegistry& t = engine::Engine::instance().templates();
    // Names the same four platforms as kEverywhere in another order, so the display rows are
    // offered wherever the others are. Taking a platform out here affects the Resolution and
    // ScreenMode rows alone.
    const std::vector<Platform> desktop{Platform::Linux, Platform::Windows, Platform::Mac, Platform::Android};
    // A new option needs both a template registered above under its row name and an entry here;
    // the template alone puts nothing into the manager.
    m.optionsEntries = {row(t, "OptionRow_Language", kEverywhere),
                        row(t, "OptionRow_MusicVolume", kEverywhere),
                        row(t, "OptionRow_EffectsVolume", kEverywhere),
                        row(t, "OptionRow_VoiceVolume", kEverywhere),
                        row(t, "OptionRow_Resolution", desktop),
                        row(t, "OptionRow_ScreenMode", desktop),
                        row(t, "OptionRow_FrameRate", kEverywhere),
                        row(t, "OptionRow_AntiAliasing", kEverywhere),
                        row(t, "OptionRow_Shadows", kEverywhere),
                        row(t, "OptionRow_CursorSensitivity", kEverywhere),
                        row(t, "OptionRow_PanSensitivity", kEverywhere),
                        row(t, "OptionRow_ZoomSensitivity", kEverywhere)};
  });
  // The three quality managers share one object. Each gets its presets together with the defaults
  // that name them, so the two tables of a pair should be changed together.
  templates.add("QualityPresets", [](engine::SceneObject& root) {
    root.setTag(kCheatable);
    root.addComponent<O::SetRenderScaleDependingOnDevice>();
    auto& aa = root.addComponent<O::AAOptionsManager>();
    aa.presets = shippedAAPresets();
    aa.defaults = shippedAADefaults();
    auto& fps = root.addComponent<O::FPSOptionsManager>();
    fps.presets = shippedFPSPresets();
    fps.defaults = shippedFPSDefaults();
    auto& shadows = root.addComponent<O::ShadowOptionsManager>();
    shadows.presets = shippedShadowPresets();
    shadows.defaults = shippedShadowDefaults();
  });
  templates.add("ResolutionManager", [](engine::SceneObject& root) {
    root.addComponent<O::ResolutionManager>();
    root.setTag(kCheatable);
  });
  // The look's switches of the run: the edition's shadows, the debug menu's rendering switches
  // and render scale, and the fallback font order of the default font by language.
  templates.add("PresentationSettings", [](engine::SceneObject& root) {
    root.setTag(kCheatable);
    root.addComponent<Vt::GameSDK::Config_Morn>();
    root.addComponent<Vt::GameSDK::DebugPerformance>();
    root.addComponent<O::CheatSetRenderScale>();
    auto& fonts = root.addComponent<O::LanguageFallbackFontOrder>();
    fonts.fontAsset = engine::FontAsset::defaultAsset();
    // Reads the asset set on the line before, so the default font must be available when this
    // template is built.
    fonts.overrides = shippedFallbackFontOrders(*fonts.fontAsset);
  });
}

// The layer's name and its two states are the same constants that the options button, the Back
// button and the screen's visibility use. The settings are filled in completely before the
// LayerDefinition is made from them.
void addOptionsLayer(Vt::Essentials::StateManager& states) {
  Vt::Essentials::LayerDefinitionSettings s;
  s.layer = kOptionsLayer;
  s.state = kOptionsClosed;
  s.allowedStates = {kOptionsClosed, kOptionsOpen};
  states.layerDefinitions.push_back(Vt::Essentials::LayerDefinition(s));
}

// The button just sets the layer to its open state, so it can be built before the screen or under
// another parent.
engine::SceneObject& buildOptionsButton(engine::SceneBuilder& b, engine::SceneObject& parent, engine::Vec2 pos,
                                        engine::Vec2 size) {
  engine::SceneObject& open = localizedButton(b, parent, "Options", "LC_MENU_OPTIONS", pos, size, kButtonQuiet);
  auto& toOptions = open.addComponent<Vt::Essentials::StateButton>();
  toOptions.layer = kOptionsLayer;
  toOptions.state = kOptionsOpen;
  return open;
}

// The visibility component sits on a holder above the screen, and the screen itself is the object
// that starts switched off. `canvas` becomes the holder's parent.
void buildOptionsScreen(engine::SceneBuilder& b, engine::SceneObject& canvas) {
  auto& holder = b.create("OptionsScreenVisibility", &canvas.transform());
  anchored(holder, {0, 0}, {1, 1});
  // Gives "Options:Open", the layer and the state joined by a colon.
  holder.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
      std::string(kOptionsLayer) + ":" + kOptionsOpen;
  auto& screen = b.create("OptionsScreen", &holder.transform());
  anchored(screen, {0, 0}, {1, 1});
  // The scene behind shows blurred under a veil of paper; the panel takes every click meant for
  // what lies under it. A fresh blurred copy is made each time the screen opens (and after a
  // resolution change).
  screen.addComponent<engine::ui::BlurredImage>().color = engine::Color{kPaper.r, kPaper.g, kPaper.b, 0.55f};
  screen.addComponent<Vt::GameSDK::UIBlur>();
  // Starts hidden to match the layer, which starts closed.
  screen.setActive(false);

  auto& title = localizedLabel(b, screen, "OptionsTitle", "LC_MENU_OPTIONS", {0, 0}, {600, 56}, 34);
  engine::RectTransform& tr = *title.sceneObject().rectTransform();
  tr.setAnchorMin({0.5f, 1});
  tr.setAnchorMax({0.5f, 1});
  // The label was placed from the centre, so it is anchored to the top edge first and then moved.
  // Its centre lies 42 below the edge and it is 56 high, so it spans 14 to 70 and ends above the
  // list at 84.
  tr.setAnchoredPosition({0, -42});

  // The rows scroll inside a frame under the title, as tall as they are while the screen has
  // the room (OptionsScreenLayout sets its height and puts the buttons under it).
  auto& view = b.create("OptionsList", &screen.transform());
  engine::RectTransform& vr = view.addRectTransform();
  vr.setAnchorMin({0.5f, 1});
  vr.setAnchorMax({0.5f, 1});
  // With the pivot on the top edge the frame grows downwards when OptionsScreenLayout changes its
  // height, and its top stays under the title.
  vr.setPivot({0.5f, 1});
  // The extra 40 is the column's padding of 20 on both sides, which leaves the rows their 700. The
  // height of 400 is a starting value that the layout replaces.
  vr.setSizeDelta({kRowWidth + 40, 400});
  vr.setAnchoredPosition({0, -OptionsScreenLayout::kTop});
  view.addComponent<engine::ui::Image>().color = engine::Color{0.97f, 0.96f, 0.92f, 1};
  view.addComponent<engine::ui::RectMask>();
  auto& scroll = view.addComponent<engine::ui::ScrollView>();
  scroll.horizontal = false;
  scroll.scrollSensitivity = 2.5f;  // about a row per notch of the wheel
  auto& content = b.create("OptionsContent", &view.transform());
  engine::RectTransform& cr = content.addRectTransform();
  cr.setAnchorMin({0, 1});
  cr.setAnchorMax({1, 1});
  // The content hangs from the top of the frame at full width. Its height comes from FitToContent
  // below, and the scroll view moves it.
  cr.setPivot({0.5f, 1});
  cr.setSizeDelta({0, 0});
  auto& column = content.addComponent<engine::ui::ColumnLayout>();
  // Twelve rows of 50 with 8 between them and 14 above and below come to 600 + 88 + 28 = 716.
  column.padding = {20, 20, 14, 14};
  column.spacing = 8;
  column.controlChildWidth = column.controlChildHeight = column.expandChildWidth = true;
  // OptionsScreenLayout reads this fitted height to size the frame; with a fixed height the frame
  // would no longer follow the rows.
  content.addComponent<engine::ui::FitToContent>().verticalFit = engine::ui::FitMode::PreferredSize;
  scroll.content = &cr;
  content.addComponent<O::OptionsViewCreator>();
  auto& bar = b.create("OptionsScrollbar", &view.transform());
  engine::RectTransform& barRect = anchored(bar, {1, 0}, {1, 1});
  barRect.setSizeDelta({8, -16});
  // Anchored to the right edge and 8 wide, the bar covers 4 to 12 from that edge, inside the
  // column's padding and so clear of the rows.
  barRect.setAnchoredPosition({-8, 0});
  bar.addComponent<engine::ui::Image>().color = engine::Color{0.86f, 0.83f, 0.76f, 1};
  auto& barHandle = b.create("Handle", &bar.transform());
  auto& handleImage = barHandle.addComponent<engine::ui::Image>();
  handleImage.color = kTrack;
  handleImage.pointerTarget = false;
  scroll.verticalScrollbarHandle = &anchored(barHandle, {0, 0}, {1, 1});

  // Apply shows while some entry waits for it; Back drops what was not applied and closes.
  auto& applyHolder = b.create("OptionsApplyVisibility", &screen.transform());
  engine::RectTransform& ar = applyHolder.addRectTransform();
  ar.setAnchorMin({0.5f, 0});
  ar.setAnchorMax({0.5f, 0});
  ar.setSizeDelta({200, 56});
  // Apply and Back sit 140 to either side of the middle and are 200 wide, which leaves 80 between
  // them. The height of 48 is the lowest place the layout gives them on a screen with room for a
  // row: 92 - 44.
  ar.setAnchoredPosition({140, 48});
  applyHolder.addComponent<O::ApplyOptionsButtonVisibility>();
  auto& apply = localizedButton(b, applyHolder, "OptionsApply", "LC_OPTIONS_APPLY", {0, 0}, {200, 56}, kButton);
  apply.addComponent<O::ApplyOptionsButton>();
  // The holder stays active while the button in it starts hidden, since the component that decides
  // about showing it sits on the holder.
  apply.setActive(false);
  auto& back = localizedButton(b, screen, "OptionsBack", "LC_MENU_BACK", {0, 0}, {200, 56}, kButtonQuiet);
  engine::RectTransform& br = *back.rectTransform();
  // The button was placed from the canvas centre; it is anchored to the bottom here because the
  // layout's button height counts from there.
  br.setAnchorMin({0.5f, 0});
  br.setAnchorMax({0.5f, 0});
  br.setAnchoredPosition({-140, 48});
  back.addComponent<O::CancelOptionsButton>();
  auto& close = back.addComponent<Vt::Essentials::StateButton>();
  close.layer = kOptionsLayer;
  close.state = kOptionsClosed;
  auto& layout = screen.addComponent<OptionsScreenLayout>();
  layout.screen = screen.rectTransform();
  layout.list = &vr;
  layout.content = &cr;
  // For Apply the holder is moved and not the button, which sits at the holder's centre and goes
  // along with it. Back has no holder and is moved itself.
  layout.buttons = {&ar, &br};
}

}  // namespace app
