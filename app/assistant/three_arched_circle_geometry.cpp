/*
 * Computes the spinner's arc lengths and rotation from time alone, keeping no state between calls.
 */
#include "assistant/three_arched_circle_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// easeOutQuint over the interval [a, b] of t.
double outQuintOver(double t, double a, double b) {
  const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
  return 1 - std::pow(1 - u, 5);
}

}  // namespace

// The first half turns the group to 240 degrees while the arcs shrink from 90 to 6 degrees; the
// second turns it on to 360 and grows them back. Both branches meet at t = 0.5, and t = 1 looks
// like t = 0, so the cycle repeats smoothly.
ArchedCircleGeometry archedCircleGeometry(double t) {
  constexpr double pi = std::numbers::pi;
  constexpr double gap = pi / 6;
  constexpr double smallest = pi / 30;
  constexpr double longest = 2 * pi / 3 - gap;
  ArchedCircleGeometry g;
  if (t <= 0.5) {
    g.groupAngle = 4 * pi / 3 * outQuintOver(t, 0, 0.5);
    g.sweep = longest + (smallest - longest) * outQuintOver(t, 0, 0.4);
  } else {
    g.groupAngle = 4 * pi / 3 + (2 * pi - 4 * pi / 3) * outQuintOver(t, 0.5, 1.0);
    g.sweep = smallest + (longest - smallest) * outQuintOver(t, 0.5, 0.9);
  }
  return g;
}

double spinnerTurnAt(long long elapsedMs) {
  // At 10000 ms, 2000 ms of the current turn have passed, giving a quarter of it, 1.57.
  const long long inCycle = elapsedMs % kSpinnerTurnMs;
  return kSpinnerTurnEnd * double(inCycle) / double(kSpinnerTurnMs);
}
