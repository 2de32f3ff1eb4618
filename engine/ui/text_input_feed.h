// What the keyboard typed this frame for the focused text input: UTF-8 text and editing
// keys. The platform layer adds to it before the frame's behaviours run; the UI clears it
// when the frame is presented. Tests add to it directly.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/enum.h"

namespace engine::ui {

ENGINE_ENUM(EditKey, (Backspace, 0), (Delete, 1), (Left, 2), (Right, 3), (Home, 4), (End, 5), (Submit, 6),
            (Cancel, 7))

class TextInputFeed {
 public:
  static TextInputFeed& current();

  void type(std::string_view text) { typed_.append(text); }
  void press(EditKey key) { keys_.push_back(key); }
  [[nodiscard]] const std::string& typed() const { return typed_; }
  [[nodiscard]] const std::vector<EditKey>& keys() const { return keys_; }
  // Keeps the buffers: a frame without typing allocates nothing.
  void clear() {
    typed_.clear();
    keys_.clear();
  }

 private:
  std::string typed_;
  std::vector<EditKey> keys_;
};

}  // namespace engine::ui
