#pragma once

// The loading spinner's motion for one value t of its repeating 2 s cycle: how far the
// group of three arcs is turned and how long each arc is (radians).
struct ArchedCircleGeometry {
  double groupAngle = 0;
  double sweep = 0;
};
ArchedCircleGeometry archedCircleGeometry(double t);

// The start angles of the three arcs, 120 degrees apart.
inline constexpr double kArcStartAngles[3] = {7 * 3.14159265358979323846 / 6, 3.14159265358979323846 / 2,
                                              -3.14159265358979323846 / 6};

// The extra turn of the whole spinner: 0 to 6.28 every 8 s (6.28, not 2 pi, so it
// jumps a hair at the end of each turn).
inline constexpr double kSpinnerTurnEnd = 6.28;
inline constexpr long long kSpinnerTurnMs = 8000;
double spinnerTurnAt(long long elapsedMs);
