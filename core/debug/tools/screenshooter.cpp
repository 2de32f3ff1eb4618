/*
 * Registers the screenshot settings with the type builder, each under its own member name.
 */
#include "core/debug/tools/screenshooter.h"

namespace Vt::Essentials {

// A new setting in the class needs a line here as well, or the type builder does not learn of it.
// The flags shoot and isShooting are registered in the same way as the plain options.
void Screenshooter::reflect(engine::TypeBuilder<Screenshooter>& t) {
  t.field("cameras", &Screenshooter::cameras);
  t.field("canvases", &Screenshooter::canvases);
  t.field("resolutions", &Screenshooter::resolutions);
  t.field("localizeShots", &Screenshooter::localizeShots);
  t.field("usePNGs", &Screenshooter::usePNGs);
  t.field("jpegQuality", &Screenshooter::jpegQuality);
  t.field("directory", &Screenshooter::directory);
  t.field("prefix", &Screenshooter::prefix);
  t.field("shoot", &Screenshooter::shoot);
  t.field("pauseAfterShot", &Screenshooter::pauseAfterShot);
  t.field("isShooting", &Screenshooter::isShooting);
  t.field("configurableLocalizer", &Screenshooter::configurableLocalizer);
  t.field("setCanvasScalers", &Screenshooter::setCanvasScalers);
  t.field("detectScreenBasedUIScale", &Screenshooter::detectScreenBasedUIScale);
}

}  // namespace Vt::Essentials
