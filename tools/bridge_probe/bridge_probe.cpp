// Measures the bridge solver as the levels configure it: omega*h per material, settle time,
// strains and breaks of simple bridges (hanging links and chains, plain decks, trusses, cable-
// hung decks) under survivor- and truck-sized weights, and the midpoint load each carries.
//
//   bridge_probe [table=FILE] [key=value ...]
// Keys override the game's configuration (iterations, maxAccel, drag, dragPower, dragMax,
// smoothing, jointMass) or a material's row (<name>.k, .kc, .b, .bc, .m, .d, .rebound), e.g.
//   bridge_probe iterations=1 maxAccel=15
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_material_table.h"
#include "app/level_physics_config.h"
#include "engine/base/log.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/templates/prop_templates.h"
#include "tools/bridge_probe/bridge_rig.h"

namespace {

using namespace bridge_rig;

// Turns the level's solver configuration and material table into printed measurements of small
// test bridges. main fills a Setup, applies the command-line overrides to it and passes it,
// read-only from then on, to the reports that a bare argument selects. A report builds Designs,
// runs each in a fresh Rig and prints its Metrics, while capacity repeats such runs to search for
// a breaking weight. The entries of rows and materials correspond by index, and that index is also
// the material number stored in a Design's links, so the two vectors must keep the same order.
struct Setup {
  Vt::VavaveReriRIZ::VidadePhysicsSolverConfig config;
  std::vector<app::LinkMaterialRow> rows;
  std::vector<VidadeLinkParameters> materials;
  Options options;
  float survivor = 0.0f;  // weights under the game's gravity
  float truck = 0.0f;
};

// Exact, case-sensitive match; the first row wins if a name occurs twice. Callers have to test for
// -1 before using the result as an index.
int materialIndex(const Setup& s, const std::string& name) {
  for (std::size_t i = 0; i < s.rows.size(); ++i)
    if (s.rows[i].name == name) return static_cast<int>(i);
  return -1;
}

// Unbounded is tested first because a run that diverges may have broken links as well, and its
// other figures then mean little.
const char* verdict(const Metrics& m) {
  if (!m.bounded) return "UNBOUNDED";
  return m.broken > 0 ? "broke" : "held";
}

// Steps the rig before reading it, so the figures cover everything the rig has done so far; the
// run ends early once a joint leaves the bounds. Break steps count from 1 and are turned into
// seconds at 0.02 s each, so step 50 prints as 1.00. A time of -1 means no break, or no settling.
void printRun(const char* what, Rig& rig, int steps) {
  rig.run(steps);
  const Metrics& m = rig.metrics();
  std::printf("  %-44s %-9s broken %2d (first at %5.2f s)  max strain %6.3f%%  final %6.3f%%  settle %5.2f s  rise %+6.3f\n",
              what, verdict(m), m.broken, m.firstBreakStep < 0 ? -1.0 : m.firstBreakStep * 0.02,
              100.0 * m.maxStrain, 100.0 * m.finalMaxStrain, static_cast<double>(m.settleSeconds),
              static_cast<double>(m.highestRise));
}

// The lowest midpoint weight (in survivors) that breaks the design within 6 s, by bisection.
float capacity(const Setup& s, const Design& d, float x, int steps = 300) {
  // Each trial weight gets a new rig, since broken links and leftover motion would otherwise carry
  // over into the next trial. Divergence counts as failure, just like a break.
  auto breaks = [&](float w) {
    Rig rig(s.config, s.materials, d, s.options);
    rig.setLoads(weightAt(d, x, w));
    rig.run(steps);
    return rig.metrics().broken > 0 || !rig.metrics().bounded;
  };
  {
    // A design that breaks under its own weight carries nothing, and returning here spares the
    // whole search.
    Rig rig(s.config, s.materials, d, s.options);
    rig.run(steps);
    if (rig.metrics().broken > 0) return 0.0f;
  }
  // Doubles the weight until the design fails, leaving lo at a weight that held and hi at one that
  // broke. A design that fails at 5 survivors passes 1, 2 and 4 and fails at 8, which gives the
  // bracket 4 to 8. The 1e6 limit ends the doubling for designs that keep holding; the result is
  // then a limit of the search, not a breaking weight. The survivor weight must be positive, being
  // both the start of the doubling and the unit of the result.
  float lo = 0.0f, hi = s.survivor;
  while (!breaks(hi) && hi < 1e6f) {
    lo = hi;
    hi *= 2.0f;
  }
  // Twelve halvings shrink the bracket to 1/4096 of its width: 4 to 8 survivors narrows to about
  // 0.001.
  for (int i = 0; i < 12; ++i) {
    const float mid = 0.5f * (lo + hi);
    (breaks(mid) ? hi : lo) = mid;
  }
  // lo is the heaviest weight seen to hold, so the figure errs on the low side.
  return lo / s.survivor;
}

// Nothing is stepped here: omegaH works from the built shape, the joint masses and the link
// stiffnesses, so the figures describe the unloaded, undeformed design.
void stability(const Setup& s) {
  std::printf("omega*h per iteration (h = %.4f s, %d iteration(s) of a %.3f s step; stable below 2):\n",
              static_cast<double>(s.options.deltaTime / static_cast<float>(s.config.iterations)), s.config.iterations,
              static_cast<double>(s.options.deltaTime));
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const int mat = static_cast<int>(i);
    const float reach = s.rows[i].reach;
    // Shortest link between two free joints, one joint with four links (a truss node), a long one.
    Design one;
    // With the outer joints anchored, the middle link has a free joint at each end. The joint at 2
    // is first created free by the last link and turned into an anchor by the call after it.
    one.anchor({-1, 0});
    one.link({-1, 0}, {0, 0}, mat);
    one.link({0, 0}, {1, 0}, mat);
    one.link({1, 0}, {2, 0}, mat);
    one.anchor({2, 0});
    Design node = warren(4.0f, 4, -1.0f, mat);
    // Three links of exactly the material's reach, the same layout as the first design, so those
    // two columns differ by link length alone. Longer links are softer, as stiffness is divided by
    // length, and add more mass to their joints.
    Design lng = deck(3.0f * reach, 3, mat);
    Rig a(s.config, s.materials, one, s.options), b(s.config, s.materials, node, s.options),
        c(s.config, s.materials, lng, s.options);
    std::printf("  %-6s 1-unit links %.3f  truss of 1-unit panels %.3f  %.0f-unit links %.3f\n", s.rows[i].name.c_str(),
                static_cast<double>(a.omegaH()), static_cast<double>(b.omegaH()), static_cast<double>(reach),
                static_cast<double>(c.omegaH()));
  }
}

// The chains are laid out level and swing down from the anchor, so the maximum strain includes the
// swing and the final strain shows the chain after 200 s.
void hanging(const Setup& s) {
  std::printf("hanging from one anchor, 10000 steps:\n");
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const int mat = static_cast<int>(i);
    for (int n : {1, 4}) {
      Design d;
      d.anchor({0, 0});
      // Neighbouring links share a joint because link() reuses a joint already at that point; the
      // first one stays anchored.
      for (int k = 0; k < n; ++k) d.link({static_cast<float>(k), 0}, {static_cast<float>(k + 1), 0}, mat);
      Rig rig(s.config, s.materials, d, s.options);
      const std::string what = s.rows[i].name + " " + std::to_string(n) + "-link chain";
      printRun(what.c_str(), rig, 10000);
    }
  }
}

void decks(const Setup& s) {
  std::printf("plain decks, unloaded (8 s) and under weights at midspan (survivor %.0f, truck %.0f):\n",
              static_cast<double>(s.survivor), static_cast<double>(s.truck));
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    if (s.rows[i].kind != app::LinkMaterialKind::Deck) continue;
    const int mat = static_cast<int>(i);
    for (float span : {3.0f, 6.0f, 8.0f, 10.0f, 12.0f}) {
      // The fewest links that keep each within reach: a span of 10 with a reach of 4 gives 2.5, so
      // 3. The small subtraction keeps an exact multiple from being rounded up by float error.
      const int n = static_cast<int>(std::ceil(span / s.rows[i].reach - 1e-4f));
      // A single link between two anchors would have no free joint to load or measure, hence the
      // minimum of two.
      for (int count : {std::max(2, n), std::max(2, n) + 1}) {
        const Design d = deck(span, count, mat);
        char what[96];
        std::snprintf(what, sizeof what, "%s %.0f in %d, unloaded", s.rows[i].name.c_str(), static_cast<double>(span), count);
        Rig rig(s.config, s.materials, d, s.options);
        printRun(what, rig, 400);
        for (float w : {s.survivor, 2.0f * s.survivor, s.truck}) {
          Rig loaded(s.config, s.materials, d, s.options);
          // With an even count midspan is a joint, which takes the whole weight; with an odd count
          // the middle link's two joints take half each.
          loaded.setLoads(weightAt(d, span * 0.5f, w));
          std::snprintf(what, sizeof what, "%s %.0f in %d, %.0f at mid", s.rows[i].name.c_str(),
                        static_cast<double>(span), count, static_cast<double>(w));
          printRun(what, loaded, 400);
        }
        // These figures come from separate searches with 300-step trials (6 s), shorter than the
        // 400-step runs printed above.
        std::printf("  %s %.0f in %d carries %.2f survivors at midspan; at a quarter %.2f\n", s.rows[i].name.c_str(),
                    static_cast<double>(span), count, static_cast<double>(capacity(s, d, span * 0.5f)),
                    static_cast<double>(capacity(s, d, span * 0.25f)));
      }
    }
  }
}

// Runs each truss beside a plain deck with the same span, link count and load, so the sag ratio
// shows what the added members contribute.
void trusses(const Setup& s) {
  std::printf("Warren trusses (apexes below or above the deck):\n");
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    if (s.rows[i].kind != app::LinkMaterialKind::Deck) continue;
    const int mat = static_cast<int>(i);
    for (float span : {8.0f, 10.0f, 12.0f}) {
      int count = static_cast<int>(std::ceil(span / s.rows[i].reach - 1e-4f));
      count += count % 2;  // a joint at midspan
      for (float depth : {-1.0f, -1.5f, -2.0f, 1.5f}) {
        const Design t = warren(span, count, depth, mat);
        const Design d = deck(span, count, mat);
        Rig rt(s.config, s.materials, t, s.options), rd(s.config, s.materials, d, s.options);
        rt.setLoads(weightAt(t, span * 0.5f, s.survivor));
        rd.setLoads(weightAt(d, span * 0.5f, s.survivor));
        rt.run(400);
        rd.run(400);
        // jointAt gives -1 when no joint lies at the point, and position() must not be called with
        // that.
        const int mid = t.jointAt({span * 0.5f, 0.0f});
        const int midD = d.jointAt({span * 0.5f, 0.0f});
        float sagT = 0, sagD = 0;
        if (mid >= 0 && midD >= 0) {
          // The decks are built at y = 0, so the negated height is the sag, positive downwards. It
          // includes the sag under the bridge's own weight.
          sagT = -rt.position(mid).y;
          sagD = -rd.position(midD).y;
        }
        // The ratio tells how many times less the truss sags: 0.04 against 0.01 prints 4.0. It
        // prints 0 when the truss has not sunk, which avoids dividing by zero. The verdict is the
        // truss's alone.
        std::printf("  %s %.0f in %d, depth %+.1f: %s, settle %.2f s, sag under a survivor %.4f (deck %.4f, ratio %.1f), carries %.2f survivors at mid, %.2f at a quarter\n",
                    s.rows[i].name.c_str(), static_cast<double>(span), count, static_cast<double>(depth),
                    verdict(rt.metrics()), static_cast<double>(rt.metrics().settleSeconds), static_cast<double>(sagT),
                    static_cast<double>(sagD), sagT > 0 ? static_cast<double>(sagD / sagT) : 0.0,
                    static_cast<double>(capacity(s, t, span * 0.5f)), static_cast<double>(capacity(s, t, span * 0.25f)));
      }
    }
  }
}

void cables(const Setup& s) {
  const int wood = materialIndex(s, "Wood");
  const int cable = materialIndex(s, "Cable");
  // Without both materials the report is left out entirely, heading included.
  if (wood < 0 || cable < 0) return;
  std::printf("cable-hung decks (wood deck, cables from a high anchor):\n");
  for (float span : {8.0f, 10.0f, 12.0f}) {
    const int count = 4;
    Design d = deck(span, count, wood);
    const Vec2 top{span * 0.5f, 4.0f};
    d.anchor(top);
    // Hangs the three inner deck joints from the top anchor. The computed points have to coincide
    // with the deck's joints, otherwise link() would add new free joints and the cables would not
    // support the deck.
    for (int k = 1; k < count; ++k) d.link(top, {span * static_cast<float>(k) / count, 0.0f}, cable);
    Rig rig(s.config, s.materials, d, s.options);
    rig.setLoads(weightAt(d, span * 0.5f, 2.0f * s.survivor));
    char what[96];
    std::snprintf(what, sizeof what, "%.0f-span deck in %d + 3 cables, 2 survivors", static_cast<double>(span), count);
    printRun(what, rig, 400);
    std::printf("  carries %.2f survivors at mid (plain deck %.2f)\n", static_cast<double>(capacity(s, d, span * 0.5f)),
                static_cast<double>(capacity(s, deck(span, count, wood), span * 0.5f)));
  }
  // A cable pushed: a strut of cable under a deck joint does nothing.
  Design d = deck(6.0f, 2, wood);
  d.anchor({3.0f, -3.0f});
  // The index is kept to read this one link's strain and tension after the run.
  const int strut = d.link({3.0f, -3.0f}, {3.0f, 0.0f}, cable);
  Rig rig(s.config, s.materials, d, s.options);
  rig.setLoads(weightAt(d, 3.0f, s.survivor));
  rig.run(300);
  // As the deck joint sinks the strut gets shorter, so its strain is negative and tension() uses
  // the compressive stiffness; with that at zero the strut gives no push.
  std::printf("  cable below a 6-deck: strain %.4f%% tension %.1f (slack: no push)\n",
              100.0 * static_cast<double>(rig.strain(strut)), static_cast<double>(rig.tension(strut)));
}

// One free joint on one link from an anchor, no gravity, drag or cap, stretched 1 %: the
// amplitude ratio per iteration of the integrator against omega*h (theory for the midpoint
// scheme: |lambda|^2 = 1 - (omega h)^2 / 2 below 2, growing above).
double midpointFactor(double t) {
  // x' = x + v' h with v' = v + h a(x + (v + a h / 2) h / 2): the iteration matrix on (x, v h).
  const double a = 1.0 - t * t + t * t * t * t / 4.0, b = 1.0 - t * t / 2.0, c = -t * t + t * t * t * t / 4.0;
  // The matrix rows are (a, b) and (c, b), which is why b appears twice in the determinant. As a -
  // c = 1, it reduces to 1 - t^2 / 2.
  const double tr = a + b, det = a * b - b * c;
  const double disc = tr * tr - 4.0 * det;
  // A complex pair shares one modulus, the root of the determinant: t = 1 gives sqrt(0.5), about
  // 0.7071.
  if (disc < 0.0) return std::sqrt(det);
  // For real roots the larger modulus governs. At t = 1.5 they are about 0.303 and -0.412, so the
  // factor is 0.412; at t = 2 they are 1 and -1, the edge of growth.
  return std::max(std::fabs((tr + std::sqrt(disc)) / 2.0), std::fabs((tr - std::sqrt(disc)) / 2.0));
}

// Compares measured amplitude change with midpointFactor. The theory column is for the midpoint
// scheme whichever algorithm the configuration selects.
void integrator(const Setup& s) {
  std::printf("integrator (%s): amplitude factor per iteration against omega*h, no damping:\n",
              s.config.odeSolverAlgorithm == VidadePhysicsSolver::ODESolverAlgorithm::Midpoint ? "midpoint" : "Euler");
  for (float wh : {0.1f, 0.25f, 0.5f, 1.0f, 1.5f, 1.9f, 1.99f, 2.01f, 2.1f, 2.5f}) {
    // Works on a copy, so that switching off gravity, drag, smoothing and the limits does not
    // reach the other reports.
    Vt::VavaveReriRIZ::VidadePhysicsSolverConfig c = s.config;
    c.gravity = {0.0f, 0.0f};
    c.drag = 0.0f;
    c.maximumAcceleration = 1e30f;
    c.breakForceSmoothing = 0.0f;
    c.deltaLengthThreshold = 0.0f;
    const float h = s.options.deltaTime / static_cast<float>(c.iterations);
    // Picks the stiffness that yields the wanted omega*h. With one iteration of 0.02 s, omega*h =
    // 1 needs omega = 50 and so a stiffness of 2500.
    const float omega = wh / h;
    VidadeLinkParameters p;
    p.forceLinearStretching = p.forceLinearCompressing = omega * omega;  // mass 1, length 1
    // The link must survive the cases above 2, where the amplitude grows.
    p.breakForceStretching = p.breakForceCompressing = 1e30f;
    Design d;
    d.anchor({0, 0});
    // Material 0 is p, the only entry in the list given to this rig, not the first row of the
    // table.
    d.link({0, 0}, {1, 0}, 0);
    Options o = s.options;
    o.jointMass = 1.0f;
    Rig rig(c, {p}, d, o);
    // Joint 1 is the free end, created after the anchor. Moving it leaves the rest length at 1,
    // which makes the 0.01 offset the starting amplitude.
    rig.setPosition(1, {1.01f, 0.0f});
    // Over a long run a decaying amplitude would sink below the float resolution of a position
    // near 1, about 1e-7.
    const int steps = 2;
    rig.run(steps);
    // Amplitude from displacement and speed (the integrator's own phase lag aside).
    const float e = rig.position(1).x - 1.0f, v = rig.state().jointPosAndVel.velocity[1].x;
    // Dividing speed by omega turns it into a length, so the amplitude comes out alike whether the
    // joint is at a turning point or passing through rest.
    const double amplitude = std::sqrt(static_cast<double>(e * e + (v / omega) * (v / omega)));
    // The root over all iterations gives the factor of one: half the amplitude left after 2
    // iterations is sqrt(0.5), about 0.7071 each.
    const double perIteration = std::pow(amplitude / 0.01, 1.0 / (steps * c.iterations));
    const float last = e;
    std::printf("  omega*h %.2f: |x - rest| after %d steps %.3g (from 0.01), about %.4f per iteration (theory %.4f)\n",
                static_cast<double>(wh), steps, static_cast<double>(last), perIteration,
                midpointFactor(wh));
  }
}

// The midpoint capacities the levels are built on, one line per material.
void summary(const Setup& s) {
  std::printf("midpoint capacity in survivors (deck | Warren truss depth -1, -1.5, -2, +1.5):\n");
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    if (s.rows[i].kind != app::LinkMaterialKind::Deck) continue;
    const int mat = static_cast<int>(i);
    for (float span : {3.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f}) {
      const int n = std::max(2, static_cast<int>(std::ceil(span / s.rows[i].reach - 1e-4f)));
      std::printf("  %-6s %4.0f:", s.rows[i].name.c_str(), static_cast<double>(span));
      for (int count : {n, n + 1}) std::printf("  in %d %5.2f", count, static_cast<double>(capacity(s, deck(span, count, mat), span * 0.5f)));
      if (span >= 6.0f) {
        std::printf("  |");
        // An odd count is raised by one so that a deck joint falls at midspan: 3 becomes 4, while
        // 4 stays.
        const int even = n + n % 2;
        for (float depth : {-1.0f, -1.5f, -2.0f, 1.5f})
          std::printf(" %5.2f", static_cast<double>(capacity(s, warren(span, even, depth, mat), span * 0.5f)));
      }
      std::printf("\n");
    }
  }
  std::printf("  truck = %.1f survivors\n", static_cast<double>(s.truck / s.survivor));
}

// Changes the setup in place and returns false for an unknown key, material or field, which main
// treats as fatal. Fractions are cut off for iterations, so 2.9 gives 2.
bool apply(Setup& s, const std::string& key, float v) {
  auto& c = s.config;
  if (key == "iterations") c.iterations = static_cast<int>(v);
  else if (key == "maxAccel") c.maximumAcceleration = v;
  else if (key == "drag") c.drag = v;
  else if (key == "dragPower") c.dragVelocityPower = v;
  else if (key == "dragMax") c.dragMaxVelocity = v;
  else if (key == "smoothing") c.breakForceSmoothing = v;
  else if (key == "jointMass") s.options.jointMass = v;
  else if (key == "survivor") s.survivor = v;
  else if (key == "truck") s.truck = v;
  else if (key == "ramp") s.options.loadRampSeconds = v;
  else {
    // Splits at the first dot: Wood.k is field k of material Wood. Only the solver parameters
    // change; the reach, cost and kind in rows stay as loaded.
    const auto dot = key.find('.');
    if (dot == std::string::npos) return false;
    const int m = materialIndex(s, key.substr(0, dot));
    if (m < 0) return false;
    VidadeLinkParameters& p = s.materials[static_cast<std::size_t>(m)];
    const std::string f = key.substr(dot + 1);
    // Stretching and compressing values are independent, so overriding k leaves kc at its table
    // value.
    if (f == "k") p.forceLinearStretching = v;
    else if (f == "kc") p.forceLinearCompressing = v;
    else if (f == "b") p.breakForceStretching = v;
    else if (f == "bc") p.breakForceCompressing = v;
    else if (f == "m") p.massPerLength = v;
    else if (f == "d") p.velocityDamping = v;
    else if (f == "rebound") p.reboundForceReduction = v;
    else return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::setEchoToStderr(true);
  Setup s;
  s.config = app::levelSolverConfig();
  std::string table = "content/materials/link_materials.txt";
  std::vector<std::pair<std::string, float>> overrides;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto eq = a.find('=');
    if (eq == std::string::npos) {
      // The last bare argument wins. A name that matches no report leaves just the configuration
      // and material listing.
      only = a;
      continue;
    }
    // Overrides are collected first and applied after the table is loaded, so table= may stand
    // anywhere among the arguments. Text that is not a number reads as 0.
    if (a.substr(0, eq) == "table")
      table = a.substr(eq + 1);
    else
      overrides.emplace_back(a.substr(0, eq), std::strtof(a.c_str() + eq + 1, nullptr));
  }
  s.rows = app::loadLinkMaterials(table);
  // Adds one entry per row in row order, which sets up the shared index. Parameters not assigned
  // here, such as the rebound reduction, keep their defaults.
  for (const auto& r : s.rows) {
    VidadeLinkParameters p;
    p.massPerLength = r.massPerLength;
    p.breakForceStretching = r.breakStretch;
    p.breakForceCompressing = r.breakCompress;
    p.forceLinearStretching = r.stretch;
    p.forceLinearCompressing = r.compress;
    p.velocityDamping = r.damping;
    s.materials.push_back(p);
  }
  // Bodies weigh under the rigid-body world's gravity; their contacts pass it on to the joints.
  const float g = 9.81f;
  namespace T = Morn::Entities::Templates;
  // Computed before the overrides are applied, so that survivor= and truck= replace these weights.
  s.survivor = (T::HumanoidDimensions::kBodyMass + T::HumanoidDimensions::kHeadMass) * g;
  s.truck = (T::PropDimensions::kChassisMass + 2.0f * T::PropDimensions::kWheelMass) * g;
  for (const auto& [k, v] : overrides)
    if (!apply(s, k, v)) {
      std::fprintf(stderr, "unknown key %s\n", k.c_str());
      return 2;
    }
  // Printed after the overrides, so the listing shows the values the reports run with.
  std::printf("config: iterations %d, maximum acceleration %g, drag %g (power %g, max speed %g), smoothing %g s\n",
              s.config.iterations, static_cast<double>(s.config.maximumAcceleration),
              static_cast<double>(s.config.drag), static_cast<double>(s.config.dragVelocityPower),
              static_cast<double>(s.config.dragMaxVelocity), static_cast<double>(s.config.breakForceSmoothing));
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const auto& p = s.materials[i];
    // The strain is the stretch at which the spring force reaches the breaking force: break 50
    // with k 1000 gives 5 %.
    std::printf("  %-6s cost %3d reach %.0f mass/unit %.2f k %g/%g break %g/%g (strain %.2f%%) damping %g\n",
                s.rows[i].name.c_str(), s.rows[i].cost, static_cast<double>(s.rows[i].reach),
                static_cast<double>(p.massPerLength), static_cast<double>(p.forceLinearStretching),
                static_cast<double>(p.forceLinearCompressing), static_cast<double>(p.breakForceStretching),
                static_cast<double>(p.breakForceCompressing),
                100.0 * static_cast<double>(p.breakForceStretching / p.forceLinearStretching),
                static_cast<double>(p.velocityDamping));
  }
  // These two reports run only when named; the five below also run when no name is given.
  if (only == "integrator") integrator(s);
  if (only == "summary") summary(s);
  if (only.empty() || only == "stability") stability(s);
  if (only.empty() || only == "hanging") hanging(s);
  if (only.empty() || only == "decks") decks(s);
  if (only.empty() || only == "trusses") trusses(s);
  if (only.empty() || only == "cables") cables(s);
  return 0;
}
