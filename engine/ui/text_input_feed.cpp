/*
 * Provides the one shared feed of typed text and edit keys, built on first use and cleared through
 * StaticReset.
 */
#include "engine/ui/text_input_feed.h"

#include "engine/base/static_reset.h"

namespace engine::ui {

TextInputFeed& TextInputFeed::current() {
  static TextInputFeed feed;
  static const bool registered = [] {
    StaticReset::add("engine.ui.TextInputFeed", [] { feed.clear(); });
    return true;
  }();
  (void)registered;
  return feed;
}

}  // namespace engine::ui
