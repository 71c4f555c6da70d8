/*
 * Groups drafts by label size and picks those that a search text and a size group let through.
 * Grouping and matching share one tolerance test, while operator== and qHash go by a filter's
 * exact values, so two filters that take the same drafts can still be different keys.
 */
#include "mobile_label_editor/drafts/label_draft_filter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

const LabelDraftSizeFilter LabelDraftSizeFilter::unsetSize{std::nullopt, std::nullopt, true};

namespace {
bool sameDraftSize(double a, double b) {
  return std::abs(a - b) < label_draft_filter::kSameSizeMm;
}

size_t hashOptionalSize(const std::optional<double> &value, size_t seed) {
  return value ? qHash(*value, seed) : qHash(-1, seed);
}
}  // namespace

bool LabelDraftSizeFilter::matches(const LabelDraftRecord &draft) const {
  const std::optional<double> w = draft.width();
  const std::optional<double> h = draft.height();
  if (isUnsetSize) {
    return !w || !h;
  }
  // A filter without both sizes and without the unset flag matches no draft.
  return w && h && width && height && sameDraftSize(*w, *width) && sameDraftSize(*h, *height);
}

size_t qHash(const LabelDraftSizeFilter &filter, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, filter.isUnsetSize);
  seed = hashOptionalSize(filter.width, seed);
  return hashOptionalSize(filter.height, seed);
}

std::vector<LabelDraftSizeFilter> label_draft_filter::collectLabelDraftSizeFilters(
    const std::vector<LabelDraftRecord> &drafts) {
  std::vector<LabelDraftSizeFilter> filters;
  bool anyUnset = false;
  for (const LabelDraftRecord &draft : drafts) {
    const std::optional<double> w = draft.width();
    const std::optional<double> h = draft.height();
    if (!w || !h) {
      anyUnset = true;
      continue;
    }
    // Compared with the group's first draft, not its latest: at equal heights, after 50.00 a width
    // of 50.04 joins the group, but 50.08 is 0.08 away and starts its own.
    const bool grouped = std::any_of(filters.begin(), filters.end(), [&](const LabelDraftSizeFilter &f) {
      return sameDraftSize(*f.width, *w) && sameDraftSize(*f.height, *h);
    });
    if (!grouped) {
      filters.push_back({w, h, false});
    }
  }
  // Sorted before the unset filter is added, as the comparison dereferences both sizes.
  std::stable_sort(filters.begin(), filters.end(),
                   [](const LabelDraftSizeFilter &a, const LabelDraftSizeFilter &b) {
                     return *a.width != *b.width ? *a.width < *b.width : *a.height < *b.height;
                   });
  if (anyUnset) {
    filters.push_back(LabelDraftSizeFilter::unsetSize);
  }
  return filters;
}

std::vector<LabelDraftRecord> label_draft_filter::filterLabelDrafts(
    const std::vector<LabelDraftRecord> &drafts, const QString &query,
    const std::optional<LabelDraftSizeFilter> &filter) {
  // A query of spaces ends up empty and lets every name through.
  const QString needle = query.trimmed().toLower();
  std::vector<LabelDraftRecord> passing;
  for (const LabelDraftRecord &draft : drafts) {
    if (!needle.isEmpty() && !draft.name.toLower().contains(needle)) {
      continue;
    }
    if (filter && !filter->matches(draft)) {
      continue;
    }
    passing.push_back(draft);
  }
  return passing;
}
