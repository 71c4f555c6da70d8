/*
 * Computes corner positions, alignment pairs and resized boxes as plain functions of their
 * arguments, with no state kept between calls. One corner order runs through all of it: 0
 * top-left, 1 top-right, 2 bottom-right, 3 bottom-left of the unturned, unmirrored box;
 * kUnitCorners, the handle directions and the slots depend on it. computeGlobalCorners turns a box
 * into such a list, the lookups pick corners from one, and solveCornerResize goes the other way,
 * from a fixed corner and a target back to position and size.
 */
#include "label_editor/services/snapping_service.h"

#include "label_editor/models/rotation_pivot.h"

#include <cmath>

namespace SnappingService {

namespace {
// An angle of exactly 0 returns the point untouched, so an unturned box picks up no rounding. At
// 90 degrees (1, 0) becomes (0, 1), which is clockwise with y pointing down.
QPointF snappingTurned(QPointF p, double degrees) {
  if (degrees == 0)
    return p;
  const double c = rotation_pivot::_cosDeg(degrees);
  const double s = rotation_pivot::_sinDeg(degrees);
  return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

const std::array<QPointF, 4> kUnitCorners{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};

SnapCandidate *snappingFind(SnapCandidateResult::Map &map, int index) {
  for (auto &entry : map)
    if (entry.first == index)
      return &entry.second;
  return nullptr;
}

// Keeps one entry per index. A larger crossDistance overwrites the entry in place, so the order of
// first discovery stays; distances 5, 8, 8 leave the first 8 because the comparison is strict.
void snappingOffer(SnapCandidateResult::Map &map, int index, const SnapCandidate &candidate) {
  SnapCandidate *present = snappingFind(map, index);
  if (!present)
    map.emplace_back(index, candidate);
  else if (candidate.crossDistance > present->crossDistance)
    *present = candidate;
}
}  // namespace

std::array<QPointF, 4> computeGlobalCorners(double x, double y, double height, double rotation, double signX,
                                            double signY, double width) {
  std::array<QPointF, 4> corners;
  for (int i = 0; i < 4; ++i) {
    // The signs apply before the turn, so a mirrored box flips about its own origin: width 40 with
    // signX -1 puts corner 1 at local x -40.
    const QPointF local(kUnitCorners[i].x() * width * signX, kUnitCorners[i].y() * height * signY);
    corners[i] = snappingTurned(local, rotation) + QPointF(x, y);
  }
  return corners;
}

int nearestCornerIndex(const CornerList &corners, QPointF point) {
  int best = 0;
  double bestDistance = INFINITY;
  for (int i = 0; i < int(corners.size()); ++i) {
    const QPointF d = corners[i] - point;
    // Squared distances sort like real ones, so no square root is needed.
    const double distance = d.x() * d.x() + d.y() * d.y();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

std::array<int, 2> cornerIndexToSlot(int index) {
  switch (index) {
    case 0:
      return {0, 0};
    case 1:
      return {0, 1};
    case 2:
      return {1, 1};
    default:
      return {1, 0};
  }
}

std::array<int, 2> mapCornerToSlot(const CornerList &corners, QPointF point) {
  return cornerIndexToSlot(nearestCornerIndex(corners, point));
}

QPointF scaledRotatedCornerOffset(const CornerList &corners, QPointF point, double height,
                                  double angleRadians, double signX, double signY, double width) {
  const QPointF unit = kUnitCorners[nearestCornerIndex(corners, point)];
  const QPointF local(unit.x() * width * signX, unit.y() * height * signY);
  if (angleRadians == 0)
    return local;
  const double c = std::cos(angleRadians);
  const double s = std::sin(angleRadians);
  return {local.x() * c - local.y() * s, local.x() * s + local.y() * c};
}

CornerList dragHandleCorners(const CornerList &corners, QPoint d) {
  if (corners.size() < 4)
    return {};
  const int x = d.x();
  const int y = d.y();
  if (x == -1 && y == -1)
    return {corners[0]};
  if (x == 1 && y == -1)
    return {corners[1]};
  if (x == 1 && y == 1)
    return {corners[2]};
  if (x == -1 && y == 1)
    return {corners[3]};
  if (x == -1 && y == 0)
    return {corners[0], corners[3]};
  if (x == 1 && y == 0)
    return {corners[2], corners[1]};
  if (x == 0 && y == -1)
    return {corners[0], corners[1]};
  if (x == 0 && y == 1)
    return {corners[2], corners[3]};
  return {};
}

// Whatever is not strictly inside the first three quadrants gives 3, border directions such as (1,
// 0) included.
int draggedCornerIndex(QPoint d) {
  if (d.x() < 0 && d.y() < 0)
    return 0;
  if (d.x() > 0 && d.y() < 0)
    return 1;
  if (d.x() > 0 && d.y() > 0)
    return 2;
  return 3;
}

QPoint rotateDirQuadrant(QPoint d, int degrees) {
  // Brings negative angles into 0..359 as well: -90 gives -90 + 360 = 270.
  const int a = ((degrees % 360) + 360) % 360;
  switch (a) {
    case 90:
      return {-d.y(), d.x()};
    case 180:
      return {-d.x(), -d.y()};
    case 270:
      return {d.y(), -d.x()};
    default:
      return d;
  }
}

SnapCandidateResult selectBestAlignmentPairs(const CornerList &moving, const CornerList &targets,
                                             double tolerance) {
  SnapCandidateResult result;
  for (int i = 0; i < int(moving.size()); ++i) {
    for (const QPointF &target : targets) {
      const double dx = moving[i].x() - target.x();
      const double dy = moving[i].y() - target.y();
      // The two tests are independent, so a pair close on both axes is offered to both maps.
      if (std::abs(dx) < tolerance)
        snappingOffer(result.xAligned, i, {moving[i], target, std::abs(dy)});
      if (std::abs(dy) < tolerance)
        snappingOffer(result.yAligned, i, {moving[i], target, std::abs(dx)});
    }
  }
  return result;
}

BoxCornerResizeSolution solveCornerResize(const CornerList &corners, QPoint direction, bool heightNegative,
                                          bool widthNegative, double rotation, double targetX,
                                          double targetY) {
  const int i = draggedCornerIndex(direction);
  // The opposite corner lies two steps on in the corner order: dragging 3 anchors (3 + 2) % 4 = 1.
  const int anchorIndex = (i + 2) % 4;
  const QPointF anchor = corners.size() == 4 ? corners[anchorIndex] : QPointF();
  const double c = rotation_pivot::_cosDeg(rotation);
  const double s = rotation_pivot::_sinDeg(rotation);
  const double ex = widthNegative ? -1 : 1;
  const double ey = heightNegative ? -1 : 1;
  const QPointF u = kUnitCorners[i];
  const QPointF ua = kUnitCorners[anchorIndex];
  const double g = u.x() > ua.x() ? 1 : -1;
  const double h = u.y() > ua.y() ? 1 : -1;
  const double rx = targetX - anchor.x();
  const double ry = targetY - anchor.y();
  // Turns the anchor-to-target vector back into the box's own frame and divides by the direction
  // in which each size grows. Unrotated and unmirrored, with the anchor at (10, 10) and corner 2
  // dragged to (60, 40), w is 50 and v is 30.
  double w = (c * rx + s * ry) / (g * ex);
  double v = (-s * rx + c * ry) / (h * ey);
  const auto atLeast = [](double value) {
    if (std::abs(value) < 0.0001 || value == 0)
      return std::signbit(value) ? -0.0001 : 0.0001;
    return value;
  };
  // A target beyond the anchor gives a negative size here; only its magnitude goes on, while ex
  // and ey decide the side.
  w = std::abs(atLeast(w));
  v = std::abs(atLeast(v));
  // The anchor's offset from the box origin in the local frame. Dragging corner 0 with w 50 and v
  // 30 gives (50, 30), so the unrotated origin is the anchor minus that.
  const double a = ex * ua.x() * w;
  const double b = ey * ua.y() * v;
  return {anchor.x() - (c * a - s * b), anchor.y() - (s * a + c * b), w, v};
}

}  // namespace SnappingService
