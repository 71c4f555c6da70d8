/*
 * Finds the small shift that aligns a dragged box with a nearby guide. snap treats the two axes
 * independently: it reduces the box to three coordinates per axis, and bestOnAxis offers every
 * enabled target to a RunningBest, which keeps just the winner so far. The list-based helpers
 * express the same pairings and the same choice over a vector, so a change to the choice belongs
 * in both RunningBest and _bestCandidate.
 */
#include "mobile_label_editor/gestures/mobile_precision_snap_policy.h"

#include <cmath>

namespace {
using Candidate = MobilePrecisionSnapPolicy::_SnapCandidate;

// The choice of _bestCandidate made while the candidates come, in the same order, so
// a drag against many shapes builds no list.
struct RunningBest {
  std::optional<Candidate> best;
  void consider(double delta, double guide) {
    const double distance = std::abs(delta);
    // Written as a negated comparison so that a NaN distance is dropped too; a distance of exactly
    // the threshold still counts.
    if (!(distance <= MobilePrecisionSnapPolicy::kThresholdMm)) {
      return;
    }
    if (!best) {
      best = Candidate{delta, guide};
      return;
    }
    const double bestDistance = std::abs(best->delta);
    // With an edge at 0.5 and guides at 0 and 1, both lie 0.5 away and guide 0 wins. When the
    // guides are equally far from the origin as well, the candidate considered first stays, so the
    // order of the calls matters.
    if (distance < bestDistance || (distance == bestDistance && std::abs(guide) < std::abs(best->guide))) {
      best = Candidate{delta, guide};
    }
  }
};

// One axis: own and label coordinates as (near edge, centre, far edge).
std::optional<Candidate> bestOnAxis(const double (&own)[3], double labelExtent,
                                    const std::vector<MobileSnapReference> &references, bool horizontal,
                                    bool gridSnapping, bool labelSnapping, bool objectSnapping,
                                    double spacing) {
  RunningBest running;
  if (labelSnapping) {
    const double targets[3] = {0, labelExtent / 2, labelExtent};
    for (int i = 0; i < 3; ++i) {
      // Like is paired with like: near edge to 0, centre to the middle, far edge to the label's
      // extent. The box's left edge is therefore not drawn to the label's centre.
      running.consider(targets[i] - own[i], targets[i]);
    }
  }
  if (objectSnapping) {
    for (const auto &reference : references) {
      const QRectF &b = reference.bounds;
      const double lo = horizontal ? b.left() : b.top();
      const double hi = horizontal ? b.right() : b.bottom();
      if (lo > own[2] + MobilePrecisionSnapPolicy::kThresholdMm ||
          hi < own[0] - MobilePrecisionSnapPolicy::kThresholdMm) {
        continue;  // every pairing lies beyond the threshold
      }
      const double coords[3] = {lo, lo + (hi - lo) / 2, hi};
      // Against another shape all nine pairings count, so a box can also sit edge to edge with it
      // or put an edge on its centre line.
      for (double mine : own) {
        for (double theirs : coords) {
          running.consider(theirs - mine, theirs);
        }
      }
    }
  }
  if (gridSnapping && std::isfinite(spacing) && spacing > 0) {
    // std::round takes halves away from zero.
    const double n = std::round(own[0] / spacing);
    // For a near edge at 3.4 and spacing 2, 1.7 rounds to 2, giving guide 4 and delta 0.6. With
    // spacing 5 the nearest line is 5, which is 1.6 away and beyond the threshold.
    running.consider(n * spacing - own[0], n * spacing);
  }
  return running.best;
}
}  // namespace

void MobilePrecisionSnapPolicy::_addMatchingAxisCandidates(const double (&own)[3], const double (&targets)[3],
                                                           std::vector<_SnapCandidate> &out) {
  for (int i = 0; i < 3; ++i) {
    out.push_back({targets[i] - own[i], targets[i]});
  }
}

void MobilePrecisionSnapPolicy::_addAxisCandidates(const double (&own)[3], const double (&references)[3],
                                                   std::vector<_SnapCandidate> &out) {
  for (double mine : own) {
    for (double theirs : references) {
      out.push_back({theirs - mine, theirs});
    }
  }
}

// Picks from a finished list by the rule RunningBest applies one candidate at a time; an empty
// list, or one with nothing in range, gives none.
std::optional<MobilePrecisionSnapPolicy::_SnapCandidate> MobilePrecisionSnapPolicy::_bestCandidate(
    const std::vector<_SnapCandidate> &candidates) {
  std::optional<_SnapCandidate> best;
  for (const auto &candidate : candidates) {
    const double distance = std::abs(candidate.delta);
    if (!(distance <= kThresholdMm)) {
      continue;
    }
    if (!best) {
      best = candidate;
      continue;
    }
    const double bestDistance = std::abs(best->delta);
    if (distance < bestDistance ||
        (distance == bestDistance && std::abs(candidate.guide) < std::abs(best->guide))) {
      best = candidate;
    }
  }
  return best;
}

MobileSnapResult MobilePrecisionSnapPolicy::snap(QSizeF labelSize, const QRectF &moving,
                                                 const std::vector<MobileSnapReference> &references,
                                                 bool gridSnapping, bool labelSnapping, bool objectSnapping,
                                                 double gridSpacingMm) {
  // bestOnAxis depends on this order: it takes element 0 as the near edge and element 2 as the far
  // edge.
  const double ownX[3] = {moving.left(), moving.left() + moving.width() / 2, moving.right()};
  const double ownY[3] = {moving.top(), moving.top() + moving.height() / 2, moving.bottom()};
  const auto x = bestOnAxis(ownX, labelSize.width(), references, true, gridSnapping, labelSnapping,
                            objectSnapping, gridSpacingMm);
  const auto y = bestOnAxis(ownY, labelSize.height(), references, false, gridSnapping, labelSnapping,
                            objectSnapping, gridSpacingMm);
  MobileSnapResult result;
  result.delta = QPointF(x ? x->delta : 0.0, y ? y->delta : 0.0);
  // A guide is set even when the delta is 0, which tells a box that is already aligned from one
  // that found no target.
  if (x) {
    result.verticalGuideX = x->guide;
  }
  if (y) {
    result.horizontalGuideY = y->guide;
  }
  return result;
}
