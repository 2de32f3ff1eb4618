/*
 * Keeps a list of options with one chosen index and shows the choices in a popup built from
 * ordinary UI objects. Opening creates a blocker over the root canvas and a scrolling list of
 * buttons above it; clicking an item closes the popup and then sets the value, while the blocker
 * or a cancel only closes it. The popup is built anew each time, and changing the options closes
 * it first. All value changes pass through apply, which keeps the index in range.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/fit_to_content.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui {

void Dropdown::reflect(TypeBuilder<Dropdown>& t) {
  t.field("captionText", &Dropdown::captionText);
  t.field("captionImage", &Dropdown::captionImage);
  // Written through the quiet setter, so setting the property by reflection does not invoke
  // valueChanged.
  t.property("value", &Dropdown::value, &Dropdown::setValueWithoutNotify);
}

namespace {

// The outermost enabled canvas above the object: the popup lies over everything in it.
Canvas* rootCanvasOf(const SceneObject& o) {
  // Overwritten on the way up, so the last enabled canvas met wins.
  Canvas* found = nullptr;
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* c = t->sceneObject().getComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

RectTransform& stretched(SceneObject& o) {
  RectTransform& rt = o.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  return rt;
}

}  // namespace

void Dropdown::setOptions(std::vector<DropdownOption> options) {
  // Open items carry indices into the old options, so the popup goes before the list changes.
  hide();
  options_ = std::move(options);
  apply(value_, false);
}

void Dropdown::addOption(DropdownOption option) {
  hide();
  options_.push_back(std::move(option));
  apply(value_, false);
}

void Dropdown::clearOptions() { setOptions({}); }

void Dropdown::setValue(int v) { apply(v, true); }

void Dropdown::setValueWithoutNotify(int v) { apply(v, false); }

void Dropdown::apply(int v, bool notify) {
  // -1 means nothing is chosen. With three options 7 becomes 2; with none the upper bound is -1 as
  // well, so the value becomes -1. refreshShownValue relies on this range when it indexes
  // options_.
  v = std::clamp(v, -1, static_cast<int>(options_.size()) - 1);
  const bool changed = v != value_;
  value_ = v;
  // Done even when the index is unchanged, since the option behind it may be new, and before the
  // event, so listeners find the caption up to date.
  refreshShownValue();
  if (changed && notify) valueChanged.invoke(value_);
}

void Dropdown::refreshShownValue() {
  const DropdownOption* o = value_ >= 0 ? &options_[static_cast<std::size_t>(value_)] : nullptr;
  if (Text* t = captionText.get()) t->setText(o ? o->text : std::string());
  if (Image* i = captionImage.get()) {
    i->sprite = o ? o->image : nullptr;
    i->setEnabled(i->sprite != nullptr);
  }
}

// Buttons that no longer exist are left out, so a position in the result need not equal the option
// index.
std::vector<Button*> Dropdown::items() const {
  std::vector<Button*> out;
  for (const Ref<Button>& b : items_)
    if (Button* p = b.get()) out.push_back(p);
  return out;
}

void Dropdown::onEnable() {
  Selectable::onEnable();
  refreshShownValue();
}

void Dropdown::onDisable() {
  hide();
  Selectable::onDisable();
}

void Dropdown::onDestroy() { hide(); }

void Dropdown::onPointerClick(PointerData& e) {
  if (e.button != PointerButton::Left) return;
  isExpanded() ? hide() : show();
}

void Dropdown::onSubmit(BaseEventData&) { isExpanded() ? hide() : show(); }

void Dropdown::onCancel(BaseEventData&) { hide(); }

void Dropdown::choose(int index) {
  // Closing first means expandedChanged comes before valueChanged, whose listeners find the
  // dropdown collapsed.
  hide();
  setValue(index);
}

void Dropdown::show() {
  if (isExpanded() || !isActiveAndEnabled() || !isInteractable() || options_.empty()) return;
  Canvas* canvas = rootCanvasOf(sceneObject());
  RectTransform* self = rectOf(sceneObject());
  RectTransform* root = canvas ? rectOf(canvas->sceneObject()) : nullptr;
  if (!canvas || !self || !root) return;
  const DropdownListStyle& st = listStyle;

  // Where the control sits in the canvas's own units (the canvas's origin is its centre).
  const Rect own = screenRect(*self);
  // Undoes the root's position and scale: with the root centred at x = 800 and scale 2, screen x
  // 1000 becomes (1000 - 800) / 2 = 100.
  const Vec3 lowLeft = root->inverseTransformPoint(Vec3{own.xMin(), own.yMin(), 0});
  const Vec3 upRight = root->inverseTransformPoint(Vec3{own.xMax(), own.yMax(), 0});
  const Rect area = root->rect();
  const float width = std::max(1.0f, upRight.x - lowLeft.x);
  const int count = static_cast<int>(options_.size());
  const float wanted = std::min(count, std::max(1, st.maxVisibleItems)) * st.itemHeight;
  // Below the control unless there is more room above it; never off the canvas.
  const float below = lowLeft.y - area.yMin(), above = area.yMax() - upRight.y;
  // With 120 wanted, 80 below and 50 above, the list opens downwards and is cut to 80; with 200
  // above it opens upwards at the full 120. One item's height is the least it gets.
  const bool down = below >= wanted || below >= above;
  const float height = std::max(st.itemHeight, std::min(wanted, down ? below : above));

  // Created before the list, because later siblings are drawn over earlier ones; the other way
  // round it would cover the items.
  SceneObject& blocker = SceneObject::create("DropdownBlocker", &root->transform());
  stretched(blocker);
  blocker.addComponent<Image>().color = st.blocker;
  Button& close = blocker.addComponent<Button>();
  close.tintTransition = false;
  close.navigation.mode = NavigationMode::Off;
  close.clicked.add([this] { hide(); });
  blocker_ = &blocker;

  SceneObject& list = SceneObject::create("DropdownList", &root->transform());
  RectTransform& lr = list.addRectTransform();
  // The pivot lies on the edge that touches the control, so the list extends away from it in
  // either direction.
  lr.setPivot({0, down ? 1.0f : 0.0f});
  lr.setSizeDelta({width, height});
  lr.setAnchoredPosition({lowLeft.x, down ? lowLeft.y : upRight.y});
  list.addComponent<Image>().color = st.background;
  list.addComponent<RectMask>();
  ScrollView& scroll = list.addComponent<ScrollView>();
  scroll.horizontal = false;
  list_ = &list;

  SceneObject& content = SceneObject::create("Content", &list.transform());
  RectTransform& cr = content.addRectTransform();
  // Anchors and pivot sit at the list's top edge, so content taller than the list runs on
  // downwards and starts with the first item.
  cr.setAnchorMin({0, 1});
  cr.setAnchorMax({1, 1});
  cr.setPivot({0.5f, 1});
  cr.setSizeDelta({0, count * st.itemHeight});
  auto& column = content.addComponent<ColumnLayout>();
  column.controlChildWidth = column.controlChildHeight = true;
  column.expandChildWidth = true;
  content.addComponent<FitToContent>().verticalFit = FitMode::PreferredSize;
  scroll.content = &cr;

  items_.clear();
  Button* previous = nullptr;
  for (int i = 0; i < count; ++i) {
    const DropdownOption& opt = options_[static_cast<std::size_t>(i)];
    SceneObject& item = SceneObject::create("Item " + std::to_string(i), &content.transform());
    item.addRectTransform().setSizeDelta({width, st.itemHeight});
    item.addComponent<LayoutElement>().preferredHeight = st.itemHeight;
    Image& bg = item.addComponent<Image>();
    bg.color = i == value_ ? st.chosenItem : st.item;
    Button& b = item.addComponent<Button>();
    b.targetGraphic = &bg;
    b.clicked.add([this, i] { choose(i); });
    // The links form a chain with open ends: the first item has nothing above it and the last
    // nothing below.
    b.navigation.mode = NavigationMode::Links;
    if (previous) {
      previous->navigation.selectOnDown = &b;
      b.navigation.selectOnUp = previous;
    }
    previous = &b;
    auto& trigger = item.addComponent<EventTrigger>();
    // While the list is open an item is usually the selected object, so each item handles the
    // cancel itself.
    trigger.add(UiEventKind::Cancel, [this](BaseEventData&) { hide(); });
    float textLeft = st.textInset;
    // With an item height of 20 and an inset of 10, the icon is 14 wide and centred at 17,
    // covering 10 to 24, and the text starts at 10 + 14 + 5 = 29.
    if (opt.image) {
      SceneObject& icon = SceneObject::create("Image", &item.transform());
      RectTransform& ir = icon.addRectTransform();
      ir.setAnchorMin({0, 0.5f});
      ir.setAnchorMax({0, 0.5f});
      ir.setSizeDelta({st.itemHeight * 0.7f, st.itemHeight * 0.7f});
      ir.setAnchoredPosition({st.textInset + st.itemHeight * 0.35f, 0});
      Image& img = icon.addComponent<Image>();
      img.sprite = opt.image;
      img.preserveAspect = true;
      // Icon and label are no pointer targets, which leaves the pointer to the item's background.
      img.pointerTarget = false;
      textLeft += st.itemHeight * 0.7f + st.textInset * 0.5f;
    }
    SceneObject& label = SceneObject::create("Text", &item.transform());
    RectTransform& tr = stretched(label);
    tr.setOffsetMin({textLeft, 0});
    tr.setOffsetMax({-st.textInset, 0});
    Text& text = label.addComponent<Text>();
    text.setText(opt.text);
    text.fontSize = st.fontSize;
    text.alignment = TextAnchor::MiddleLeft;
    text.color = st.text;
    text.wrap = false;
    text.pointerTarget = false;
    items_.push_back(&b);
  }
  // The new items get their positions only from a layout, and reveal below needs them.
  Canvas::forceUpdateCanvases();
  if (EventSystem* es = EventSystem::current()) {
    // items_ cannot be empty here, as show returns early without options.
    Button* current = value_ >= 0 ? items_[static_cast<std::size_t>(value_)].get() : items_.front().get();
    if (current) {
      es->setSelected(&current->sceneObject());
      if (auto* rt = rectOf(current->sceneObject())) scroll.reveal(*rt);
    }
  }
  expandedChanged.invoke(true);
}

void Dropdown::hide() {
  // A repeated call ends here, so expandedChanged is not invoked twice for one closing.
  if (!list_.alive() && !blocker_.alive()) return;
  EventSystem* es = EventSystem::current();
  SceneObject* selected = es ? es->selected() : nullptr;
  bool itemSelected = false;
  // Has to be found out before items_ is cleared and the objects are deactivated.
  for (const Ref<Button>& b : items_)
    if (b.get() && selected == &b->sceneObject()) itemSelected = true;
  items_.clear();
  // Gone at once for the pointer and the drawing; destroyed at the end of the frame.
  for (Ref<SceneObject>* r : {&list_, &blocker_})
    if (SceneObject* o = r->get()) {
      o->setActive(false);
      destroy(*o);
      *r = nullptr;
    }
  // Selection returns to the dropdown only if the popup held it, so one made elsewhere stays.
  // itemSelected also implies that es is not null.
  if (itemSelected && isActiveAndEnabled()) es->setSelected(&sceneObject());
  expandedChanged.invoke(false);
}

}  // namespace engine::ui
