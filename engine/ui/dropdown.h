// Dropdown: a control that shows the chosen one of a list of options (text and image). A
// click or submit opens the list as a popup over its canvas with one button per option; an
// item chooses its option, a click beside the list or cancel closes it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

struct DropdownOption {
  std::string text;
  std::shared_ptr<Sprite> image;
};

// How the popup list looks (built at run time from these values).
struct DropdownListStyle {
  float itemHeight = 44.0f;
  int maxVisibleItems = 7;
  int fontSize = 20;
  float textInset = 12.0f;
  Color blocker{0, 0, 0, 0.25f};
  Color background{0.97f, 0.96f, 0.93f, 1};
  Color item{0.90f, 0.88f, 0.83f, 1};
  Color chosenItem{0.62f, 0.78f, 0.72f, 1};
  Color text{0.12f, 0.13f, 0.17f, 1};
};

class Dropdown : public Selectable, public UiPointerClickHandler, public UiSubmitHandler, public UiCancelHandler {
  ENGINE_TYPE(Dropdown, "Engine.UI.Dropdown", Selectable)

 public:
  static void reflect(TypeBuilder<Dropdown>& t);

 public:
  Dropdown() = default;
  Dropdown(const Dropdown& o)
      : Selectable(o), captionText(o.captionText), captionImage(o.captionImage), listStyle(o.listStyle),
        options_(o.options_), value_(o.value_) {}

  // Show the chosen option's text and image (either may be unset).
  Ref<Text> captionText;
  Ref<Image> captionImage;
  DropdownListStyle listStyle;

  [[nodiscard]] const std::vector<DropdownOption>& options() const { return options_; }
  // Replaces the options; the value is kept where it still names one (else -1 or the last),
  // without valueChanged. An open list closes.
  void setOptions(std::vector<DropdownOption> options);
  void addOption(DropdownOption option);
  void clearOptions();

  // The chosen option's index; -1 when none is chosen.
  [[nodiscard]] int value() const { return value_; }
  // Clamped to -1 .. count - 1; valueChanged when it changes.
  void setValue(int v);
  void setValueWithoutNotify(int v);
  // Shows the chosen option in the caption.
  void refreshShownValue();

  void show();
  void hide();
  [[nodiscard]] bool isExpanded() const { return list_.alive(); }
  // The open list's item buttons in option order (empty while closed).
  [[nodiscard]] std::vector<Button*> items() const;

  UiEvent<int> valueChanged;
  UiEvent<bool> expandedChanged;

  void onPointerClick(PointerData& e) override;
  void onSubmit(BaseEventData& e) override;
  void onCancel(BaseEventData& e) override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void choose(int index);
  void apply(int v, bool notify);

  std::vector<DropdownOption> options_;
  int value_ = -1;
  Ref<SceneObject> blocker_;
  Ref<SceneObject> list_;
  std::vector<Ref<Button>> items_;
};

}  // namespace engine::ui
