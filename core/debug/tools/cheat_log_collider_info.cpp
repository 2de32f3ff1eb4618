/*
 * Turns the collider's points into text, one per line, and registers both that text and the
 * collider reference for display.
 */
#include "core/debug/tools/cheat_log_collider_info.h"

#include "core/cheats/cheat_gui_attributes.h"

namespace Vt::Essentials {

std::string CheatLogColliderInfo::ColliderPoints() const {
  const engine::PolygonCollider2D* c = collider.get();
  if (!c) return "coll null";
  std::string out;
  for (const engine::Vec2& p : c->points()) {
    // The separator goes before each later point, so no newline trails; a collider without points
    // gives an empty text.
    if (!out.empty()) out += "\n";
    out += p.toString();
  }
  return out;
}

void CheatLogColliderInfo::reflect(engine::TypeBuilder<CheatLogColliderInfo>& t) {
  t.property("ColliderPoints", &CheatLogColliderInfo::ColliderPoints).attr(CheatGui::CheatGuiDisplayable());
  t.field("collider", &CheatLogColliderInfo::collider).attr(CheatGui::CheatGuiDisplayable());
}

}  // namespace Vt::Essentials
