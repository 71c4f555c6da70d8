#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Another shape's axis-aligned box, in millimetres, that a dragged box may snap to.
struct MobileSnapReference {
  QRectF bounds;
};

struct MobileSnapResult {
  QPointF delta;  // (0, 0) when nothing snapped
  std::optional<double> verticalGuideX;
  std::optional<double> horizontalGuideY;
};

// Where a dragged box snaps: the label's edges and centre, the edges and centres of
// other shapes, the precision grid (left and top edges only). The nearest candidate
// within 1 mm wins on each axis; a tie goes to the guide nearer the label's origin.
class MobilePrecisionSnapPolicy {
 public:
  static constexpr double kThresholdMm = 1.0;

  struct _SnapCandidate {
    double delta;
    double guide;
  };

  static MobileSnapResult snap(QSizeF labelSize, const QRectF &moving,
                               const std::vector<MobileSnapReference> &references, bool gridSnapping,
                               bool labelSnapping, bool objectSnapping, double gridSpacingMm);

  static void _addMatchingAxisCandidates(const double (&own)[3], const double (&targets)[3],
                                         std::vector<_SnapCandidate> &out);
  static void _addAxisCandidates(const double (&own)[3], const double (&references)[3],
                                 std::vector<_SnapCandidate> &out);
  static std::optional<_SnapCandidate> _bestCandidate(const std::vector<_SnapCandidate> &candidates);
};
