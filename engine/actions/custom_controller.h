// A controller whose buttons and axes the game supplies through reader callbacks (touch
// gestures, a device back button). The library calls the readers in its per-frame pass.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine::actions {

class CustomController {
 public:
  using ButtonReader = std::function<bool(int buttonId)>;
  using AxisReader = std::function<float(int axisId)>;

  CustomController(int id, std::string tag, std::string name, int buttons, int axes);

  [[nodiscard]] int id() const { return id_; }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int buttonCount() const { return static_cast<int>(buttons_.size()); }
  [[nodiscard]] int axisCount() const { return static_cast<int>(axes_.size()); }

  void setButtonReader(ButtonReader r) { buttonReader_ = std::move(r); }
  void setAxisReader(AxisReader r) { axisReader_ = std::move(r); }

  // Values of the last read; out of range reads as up / 0.
  [[nodiscard]] bool button(int i) const { return i >= 0 && i < buttonCount() && buttons_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] float axis(int i) const { return i >= 0 && i < axisCount() ? axes_[static_cast<std::size_t>(i)] : 0.0f; }
  // Calls the readers for every element (a missing reader reads up / 0).
  void read();

 private:
  int id_;
  std::string tag_, name_;
  std::vector<char> buttons_;
  std::vector<float> axes_;
  ButtonReader buttonReader_;
  AxisReader axisReader_;
};

}  // namespace engine::actions
