#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// One alignment pair found while an element is dragged: a point of the dragged element,
// a point of the element it aligns with, and their distance along the axis that is not
// aligned.
struct SnapCandidate {
  QPointF movingPoint;
  QPointF targetPoint;
  double crossDistance = 0;
};

// The best pair per moving point and axis, keyed by the moving point's index in the
// order the pairs were first found. xAligned: equal x (vertical guides); yAligned:
// equal y (horizontal guides).
struct SnapCandidateResult {
  using Map = std::vector<std::pair<int, SnapCandidate>>;
  Map xAligned;
  Map yAligned;
};

struct BoxCornerResizeSolution {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A red guide on the canvas: a rectangle 1 / zoom across, canvas units.
struct SnapGuide {
  QRectF rect;
  bool operator==(const SnapGuide &other) const {
    // QRectF's == is fuzzy (a millionth of a millionth apart counts as equal); guides whose
    // left edges lie plainly apart are told apart at a fraction of its cost, which counts
    // when a drag compares hundreds of guides with each other every frame.
    if (std::abs(rect.x() - other.rect.x()) > 1e-9 * (1 + std::abs(rect.x())))
      return false;
    return rect == other.rect;
  }
};

// A dragged handle, named by its offset in the element's own frame: corners (+-1, +-1),
// borders (+-1, 0) and (0, +-1). None for a move.
using HandleDirection = std::optional<QPoint>;

// At most four points, held in place: a drag update asks for every element's corners,
// and a list on the heap for each cost more than the comparisons made with them.
using CornerList = QVarLengthArray<QPointF, 4>;

// The geometry of snapping, free of side effects. Angles are degrees unless named
// otherwise, clockwise on the screen, about the element's top-left corner.
namespace SnappingService {

// Local (0, 0), (w, 0), (w, h), (0, h), multiplied by the signs, turned by the rotation
// about the origin (no turn at exactly 0), plus (x, y).
std::array<QPointF, 4> computeGlobalCorners(double x, double y, double height, double rotation, double signX,
                                            double signY, double width);
// The corner nearest the point (the earlier one on a tie); 0 for no corners.
int nearestCornerIndex(const CornerList &corners, QPointF point);
// [row, column] of a corner: 0 [0, 0], 1 [0, 1], 2 [1, 1], any other [1, 0].
std::array<int, 2> cornerIndexToSlot(int index);
std::array<int, 2> mapCornerToSlot(const CornerList &corners, QPointF point);
// From the origin to the element's corner nearest the point, signed and turned.
QPointF scaledRotatedCornerOffset(const CornerList &corners, QPointF point, double height,
                                  double angleRadians, double signX, double signY, double width);
// The corners a handle moves; none for any other direction.
CornerList dragHandleCorners(const CornerList &corners, QPoint direction);
int draggedCornerIndex(QPoint direction);
// The direction turned by a quarter turn of the angle (90, 180, 270); else unchanged.
QPoint rotateDirQuadrant(QPoint direction, int degrees);
// Per moving point and axis, the aligned target point within the tolerance (strictly
// less) that lies farthest from it along the guide; on equal distance the first found.
SnapCandidateResult selectBestAlignmentPairs(const CornerList &moving, const CornerList &targets,
                                             double tolerance);
// The box that keeps the corner opposite the handle and puts the dragged corner on the
// target; sizes at least 0.0001 and the box stays on its side of the anchor.
BoxCornerResizeSolution solveCornerResize(const CornerList &corners, QPoint direction, bool heightNegative,
                                          bool widthNegative, double rotation, double targetX,
                                          double targetY);

}  // namespace SnappingService
