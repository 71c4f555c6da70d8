#pragma once

// The draft list's size groups and its search: which drafts a query and a size chip let
// through. Sizes are millimetres.

#include "mobile_label_editor/drafts/label_draft_record.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// One size group of the drafts, or the drafts whose size is not set.
struct LabelDraftSizeFilter {
  std::optional<double> width;
  std::optional<double> height;
  bool isUnsetSize = false;

  static const LabelDraftSizeFilter unsetSize;

  // Exactly equal widths and heights (absent equals absent) and the same flag.
  friend bool operator==(const LabelDraftSizeFilter &, const LabelDraftSizeFilter &) = default;
  // Within 0.05 mm in both directions, strictly; the unset filter takes drafts without a size.
  bool matches(const LabelDraftRecord &draft) const;
};

size_t qHash(const LabelDraftSizeFilter &filter, size_t seed = 0);

namespace label_draft_filter {
// Two sizes closer than this in both directions are one group.
constexpr double kSameSizeMm = 0.05;

// The groups of the drafts, in their order: the first draft of a group fixes its values;
// sorted by width then height; the unset filter last when a draft has no size.
std::vector<LabelDraftSizeFilter> collectLabelDraftSizeFilters(const std::vector<LabelDraftRecord> &drafts);
// The drafts, in order, whose lower-cased name contains the trimmed, lower-cased query
// and that the filter (when given) matches.
std::vector<LabelDraftRecord> filterLabelDrafts(const std::vector<LabelDraftRecord> &drafts,
                                                const QString &query,
                                                const std::optional<LabelDraftSizeFilter> &filter);
}  // namespace label_draft_filter
