#pragma once

// Row heights and column widths of a phone table: fractions of the table's extent that
// sum to 1, sizes in millimetres, resizing one track against the others, changing the
// number of tracks, and the merges that still fit a changed grid. Stateless; bad counts
// or extents give empty lists, zero sizes, equal fractions or an unchanged result.

#include <memory>
#include <vector>

inline constexpr int kMobileTableMaxTracks = 50;
inline constexpr int kMobileTableMinTracks = 1;
inline constexpr double kMobileTableMinimumTrackShare = 0.25;
inline constexpr double kMobileTableMinimumTrackCapMm = 1.0;
inline constexpr double kMobileTableTolerance = 1e-9;

struct MobileTableTrackResizeResult {
  std::vector<double> fractions;
  bool changed = false;
};

struct MobileTableMergeRetentionResult {
  std::vector<std::vector<int>> merges;
  int droppedCount = 0;
};

// Carries nothing: the count setters answer with the shared instance when nothing changed
// and with a new one after a change, so callers can tell the two apart by identity.
struct MobileTableStructureUpdateResult {
  static const std::shared_ptr<const MobileTableStructureUpdateResult> &unchanged();
};
using MobileTableStructureUpdateResultPtr = std::shared_ptr<const MobileTableStructureUpdateResult>;

std::vector<double> uniformMobileTableFractions(int count);
std::vector<double> normalizeMobileTableFractions(const std::vector<double> &fractions, int count);
double mobileTableMinimumTrackMm(int count, double extentMm);
std::vector<double> mobileTableTrackSizesMm(int count, const std::vector<double> &fractions, double extentMm);
MobileTableTrackResizeResult resizeMobileTableTrack(int count, const std::vector<double> &fractions,
                                                    int index, double targetMm, double totalMm);
std::vector<double> _allocateProportionallyWithMinimum(const std::vector<double> &weights, double minimumMm,
                                                       double totalMm);
bool mobileTableFractionsAlmostEqual(const std::vector<double> &a, const std::vector<double> &b);
std::vector<double> resizeMobileTableTrackCount(const std::vector<double> &fractions, int newCount,
                                                int oldCount);
MobileTableMergeRetentionResult retainMobileTableMerges(int cols, const std::vector<std::vector<int>> &merges,
                                                        int rows);
