/*
 * Turns row and column proportions into usable track sizes and back. Fractions are first
 * normalised to sum to 1, and bad input falls back to equal shares, so the later steps can rely on
 * one positive entry per track. Resizing converts the fractions to millimetres, moves room between
 * tracks without going below a shared minimum, and divides by the total again. A changed track
 * count trims or extends the list and renormalises it, while merges are checked separately against
 * the new grid. Nothing is kept between calls except one shared "unchanged" marker.
 */
#include "mobile_label_editor/table/mobile_table_track_size_policy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace {

bool positiveFinite(double v) {
  return std::isfinite(v) && v > 0;
}

}  // namespace

// The function-local static is built once, on first use, and returned by reference, so comparing
// pointers is enough to recognise an unchanged answer.
const std::shared_ptr<const MobileTableStructureUpdateResult> &MobileTableStructureUpdateResult::unchanged() {
  static const auto instance = std::make_shared<const MobileTableStructureUpdateResult>();
  return instance;
}

std::vector<double> uniformMobileTableFractions(int count) {
  if (count < 1) {
    return {};
  }
  return std::vector<double>(std::size_t(count), 1.0 / count);
}

// The input is used only if it has exactly count entries, all finite and above zero. {1, 3} for
// two tracks gives {0.25, 0.75}, but {1, 0} gives {0.5, 0.5}.
std::vector<double> normalizeMobileTableFractions(const std::vector<double> &fractions, int count) {
  if (count < 1) {
    return {};
  }
  if (int(fractions.size()) == count && std::all_of(fractions.begin(), fractions.end(), positiveFinite)) {
    const double sum = std::accumulate(fractions.begin(), fractions.end(), 0.0);
    // Finite entries can still add up to infinity, and dividing by that would turn every share
    // into zero.
    if (positiveFinite(sum)) {
      std::vector<double> out;
      out.reserve(fractions.size());
      for (double f : fractions) {
        out.push_back(f / sum);
      }
      return out;
    }
  }
  return uniformMobileTableFractions(count);
}

double mobileTableMinimumTrackMm(int count, double extentMm) {
  if (!positiveFinite(extentMm) || count < 1) {
    return 0;
  }
  // The cap decides on large tables: 100 mm over 4 tracks gives 6.25, cut to 1 mm. 8 mm over 4
  // tracks gives 0.5 mm. All the minimums together take at most a quarter of the extent, so they
  // always fit.
  return std::min(extentMm / count * kMobileTableMinimumTrackShare, kMobileTableMinimumTrackCapMm);
}

std::vector<double> mobileTableTrackSizesMm(int count, const std::vector<double> &fractions,
                                            double extentMm) {
  const std::vector<double> f = normalizeMobileTableFractions(fractions, count);
  if (!positiveFinite(extentMm)) {
    // A negative count is raised to zero first, since the cast to an unsigned size would make it
    // huge.
    return std::vector<double>(std::size_t(std::max(count, 0)), 0.0);
  }
  std::vector<double> sizes;
  sizes.reserve(f.size());
  for (double v : f) {
    sizes.push_back(v * extentMm);
  }
  return sizes;
}

std::vector<double> _allocateProportionallyWithMinimum(const std::vector<double> &weights, double minimumMm,
                                                       double totalMm) {
  const std::size_t n = weights.size();
  if (n == 0) {
    return {};
  }
  std::vector<double> w(n);
  std::transform(weights.begin(), weights.end(), w.begin(),
                 [](double v) { return positiveFinite(v) ? v : 1.0; });
  std::vector<double> out(n, 0.0);
  std::vector<bool> open(n, true);
  double remaining = totalMm;
  const auto openWeight = [&] {
    double sum = 0;
    int openCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (open[i]) {
        sum += w[i];
        ++openCount;
      }
    }
    return positiveFinite(sum) ? sum : double(openCount);
  };
  for (;;) {
    if (std::none_of(open.begin(), open.end(), [](bool o) { return o; })) {
      return out;  // every track holds the minimum
    }
    const double total = openWeight();
    // The short tracks are collected before any is pinned, so that one round judges them all
    // against the same remaining room and weight.
    std::vector<std::size_t> below;
    for (std::size_t i = 0; i < n; ++i) {
      if (open[i] && remaining * w[i] / total < minimumMm - kMobileTableTolerance) {
        below.push_back(i);
      }
    }
    if (below.empty()) {
      break;
    }
    for (std::size_t i : below) {
      out[i] = minimumMm;
      open[i] = false;
      remaining -= minimumMm;
    }
  }
  const double total = openWeight();
  for (std::size_t i = 0; i < n; ++i) {
    if (open[i]) {
      out[i] = remaining * w[i] / total;
    }
  }
  return out;
}

MobileTableTrackResizeResult resizeMobileTableTrack(int count, const std::vector<double> &fractions,
                                                    int index, double targetMm, double totalMm) {
  const std::vector<double> f = normalizeMobileTableFractions(fractions, count);
  if (count <= 0 || index < 0 || index > count - 1 || !positiveFinite(totalMm) || !positiveFinite(targetMm)) {
    return {f, false};
  }
  if (count == 1) {
    return {{1.0}, true};
  }
  const std::vector<double> sizes = mobileTableTrackSizesMm(count, f, totalMm);
  const double min = mobileTableMinimumTrackMm(count, totalMm);
  const int last = count - 1;
  const double max = totalMm - last * min;
  // std::clamp needs its lower bound to be no greater than its upper one, which the inner max
  // ensures.
  const double t = std::clamp(targetMm, min, std::max(min, max));
  std::vector<double> next = sizes;
  next[std::size_t(index)] = t;
  // With no track after the last one, the others split the rest by their old proportions: {0.25,
  // 0.25, 0.5} of 100 mm with the last set to 80 leaves 10 mm each.
  if (index == last) {
    const std::vector<double> shared =
        _allocateProportionallyWithMinimum(std::vector<double>(f.begin(), f.end() - 1), min, totalMm - t);
    std::copy(shared.begin(), shared.end(), next.begin());
  } else {
    double d = t - sizes[std::size_t(index)];
    // Sizes {40, 30, 30} with the first set to 80 need 40 mm: the last gives 29 and stops at the 1
    // mm minimum, the middle gives 11, and the result is {80, 19, 1}.
    if (d > kMobileTableTolerance) {
      // The tracks at the far end give up their room first.
      for (int i = last; i >= 0 && d > kMobileTableTolerance; --i) {
        if (i == index) {
          continue;
        }
        const double room = next[std::size_t(i)] - min;
        if (room > kMobileTableTolerance) {
          const double take = std::min(room, d);
          next[std::size_t(i)] -= take;
          d -= take;
        }
      }
    } else if (d < -kMobileTableTolerance) {
      // Room freed by shrinking goes to the last track alone; those between stay as they are.
      next[std::size_t(last)] += -d;
    }
  }
  const double r = totalMm - std::accumulate(next.begin(), next.end(), 0.0);
  if (std::abs(r) > kMobileTableTolerance) {
    // The rounding remainder goes to a track other than the resized one, which keeps its clamped
    // size.
    next[std::size_t(index == last ? last - 1 : last)] += r;
  }
  for (double &v : next) {
    v /= totalMm;
  }
  return {std::move(next), true};
}

bool mobileTableFractionsAlmostEqual(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The negated comparison makes a NaN difference count as unequal.
    if (!(std::abs(a[i] - b[i]) <= kMobileTableTolerance)) {
      return false;
    }
  }
  return true;
}

std::vector<double> resizeMobileTableTrackCount(const std::vector<double> &fractions, int newCount,
                                                int oldCount) {
  if (newCount < 1) {
    return {};
  }
  if (oldCount < 1) {
    return uniformMobileTableFractions(newCount);
  }
  std::vector<double> f = normalizeMobileTableFractions(fractions, oldCount);
  // Dropped tracks leave their room to the rest in proportion: {0.5, 0.25, 0.25} cut to two
  // becomes {2/3, 1/3}.
  if (newCount < oldCount) {
    f.resize(std::size_t(newCount));
  } else if (newCount > oldCount) {
    // New tracks take the size of an equal old track.
    f.insert(f.end(), std::size_t(newCount - oldCount), 1.0 / oldCount);
  }
  // After normalising, each added track holds 1 / newCount: {0.75, 0.25} grown to three becomes
  // {1/2, 1/6, 1/3}.
  return normalizeMobileTableFractions(f, newCount);
}

MobileTableMergeRetentionResult retainMobileTableMerges(int cols, const std::vector<std::vector<int>> &merges,
                                                        int rows) {
  MobileTableMergeRetentionResult result;
  if (rows < 1 || cols < 1) {
    result.droppedCount = int(merges.size());
    return result;
  }
  std::vector<bool> occupied(std::size_t(rows) * std::size_t(cols), false);
  const auto cell = [&](long long r, long long c) {
    return std::size_t(r) * std::size_t(cols) + std::size_t(c);
  };
  // Earlier merges win. In a 3 x 3 grid {0, 0, 2, 2} is kept, and a following {1, 1, 2, 2} is
  // dropped because cell (1, 1) is taken.
  for (const std::vector<int> &m : merges) {
    bool keep = m.size() >= 4;
    long long row = 0, col = 0, rowSpan = 0, colSpan = 0;
    if (keep) {
      // 64-bit sums: a span near the 32-bit limit must not wrap into the grid.
      row = m[0];
      col = m[1];
      rowSpan = m[2];
      colSpan = m[3];
      keep = row >= 0 && col >= 0 && rowSpan >= 1 && colSpan >= 1 && row + rowSpan <= rows &&
             col + colSpan <= cols && !(rowSpan == 1 && colSpan == 1);
    }
    for (long long r = row; keep && r < row + rowSpan; ++r) {
      for (long long c = col; keep && c < col + colSpan; ++c) {
        keep = !occupied[cell(r, c)];
      }
    }
    if (!keep) {
      ++result.droppedCount;
      continue;
    }
    // Cells are marked only once the whole merge has passed, so a dropped one blocks nothing after
    // it.
    for (long long r = row; r < row + rowSpan; ++r) {
      for (long long c = col; c < col + colSpan; ++c) {
        occupied[cell(r, c)] = true;
      }
    }
    result.merges.push_back({int(row), int(col), int(rowSpan), int(colSpan)});
  }
  return result;
}
