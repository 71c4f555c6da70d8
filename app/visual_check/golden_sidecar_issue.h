#pragma once

#include "visual_check/golden_baseline.h"

#include <QString>

enum class GoldenSidecarIssueKind { missing, unreadable, shaMismatch };

// A golden side file that could not be used; its feature then counts as having no golden.
struct GoldenSidecarIssue {
  GoldenFeature feature = GoldenFeature::ocr;
  GoldenSidecarIssueKind kind = GoldenSidecarIssueKind::missing;
  QString detail;
  // "contentShift:shaMismatch".
  QString shortLabel() const;
  // The short label and "(detail)".
  QString toString() const;
  friend bool operator==(const GoldenSidecarIssue &, const GoldenSidecarIssue &) = default;
};
