// The setters of the label setup controller: each keeps its value within the limits of
// the printers' paper and tells the user when it had to adjust one.
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor/setup/mobile_multi_column_limits.h"

#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"

#include <algorithm>

namespace {
// This bound is inclusive, so a side of exactly 2 is accepted. The two limits below are exclusive.
constexpr double kMinLabelSideMm = 2;
constexpr double kCornerRadiusLimitMm = 50;
constexpr double kLeftMarginLimitMm = 300;

// The largest gap beside a label side: just under half of it.
double maxGapFor(double side) {
  // A side of 100 gives 49.9. From a side of 0.2 downwards the result is 0, so it is never
  // negative and can serve as the upper bound of std::clamp, which needs its bounds in order.
  return side / 2 > 0.1 ? side / 2 - 0.1 : 0.0;
}
}  // namespace

// Used in notices only. The fields stay in millimetres whichever unit is shown.
QString MobileLabelEditorController::_unitText() const {
  return EditorUnitPreference::instance().unit() == EditorUnit::mm ? QStringLiteral("mm")
                                                                   : QStringLiteral("in");
}

QString MobileLabelEditorController::_lengthText(double mm) const {
  return EditorUnitConverter::compactDisplayText(EditorUnitPreference::instance().unit(), mm);
}

// Expects a finished, translated text; the setters fill in the numbers and the unit before they
// call it.
void MobileLabelEditorController::_showAdjustedDialog(const QString &message) {
  PhoneNotices::ConfirmRequest request;
  request.message = message;
  request.title = i18n::tr(QStringLiteral("layoutOverflow"));
  request.confirmText = i18n::tr(QStringLiteral("confirm"));
  request.cancelText = QString();  // told, with its one button
  request.iconType = DialogIconType::warning;
  phoneNotices().confirm(std::move(request));  // told, not asked: nothing waits for the choice
}

// A width under 2, or NaN, is dropped without a notice and the old one stays. An accepted width
// marks the size as the user's, even when it equals the current one, which keeps a recent-sizes
// load still under way from replacing it. Gap, columns and paper width are not recalculated here.
void MobileLabelEditorController::setLabelWidth(double mm) {
  if (mm >= kMinLabelSideMm) {
    _sizeEditedByUser = true;
    assignLabelWidth(mm);
  }
}

void MobileLabelEditorController::setLabelHeight(double mm) {
  if (mm >= kMinLabelSideMm) {
    _sizeEditedByUser = true;
    assignLabelHeight(mm);
  }
}

// Out-of-range input is ignored, not clamped: 50 leaves the old radius in place. The left margin
// below treats 300 the same way.
void MobileLabelEditorController::setLabelCornerRadius(double mm) {
  if (mm >= 0 && mm < kCornerRadiusLimitMm) {
    assignLabelCornerRadius(mm);
  }
}

void MobileLabelEditorController::setPaperLeftMargin(double mm) {
  if (mm >= 0 && mm < kLeftMarginLimitMm) {
    assignPaperLeftMargin(mm);
  }
}

void MobileLabelEditorController::setPaperWidth(double mm) {
  // A paper width of 0 means that none is set; setColumns leaves such a 0 alone.
  if (!(mm > 0)) {  // NaN too: not set
    assignPaperWidth(0);
    return;
  }
  // 600 is stored as 499.9 and the user is told; 499.9 itself passes without a notice.
  const double width = std::min(mm, kMaxPaperWidthMm);
  if (width != mm) {
    _showAdjustedDialog(
        i18n::tr(QStringLiteral("mobileLabelEditorPaperWidthAdjusted"),
                 {{QStringLiteral("limit"), _lengthText(mobile_multi_column_limits::kPaperLimitMm)},
                  {QStringLiteral("value"), _lengthText(width)},
                  {QStringLiteral("unit"), _unitText()}}));
  }
  assignPaperWidth(width);
}

void MobileLabelEditorController::setColGap(double mm) {
  // The limit follows the current label width: at 40 mm a gap of 25 becomes 19.9 and a negative
  // one becomes 0, both with a notice.
  const double gap = std::clamp(mm, 0.0, maxGapFor(_labelFormat.labelWidth));
  if (gap != mm) {
    _showAdjustedDialog(
        i18n::tr(QStringLiteral("mobileLabelEditorColGapAdjusted"),
                 {{QStringLiteral("value"), _lengthText(gap)}, {QStringLiteral("unit"), _unitText()}}));
  }
  assignLabelGap(gap);
}

void MobileLabelEditorController::setRowGap(double mm) {
  // Measured against the label height, since rows are stacked: a height of 30 allows at most 14.9.
  const double gap = std::clamp(mm, 0.0, maxGapFor(_labelFormat.labelHeight));
  if (gap != mm) {
    _showAdjustedDialog(
        i18n::tr(QStringLiteral("mobileLabelEditorRowGapAdjusted"),
                 {{QStringLiteral("value"), _lengthText(gap)}, {QStringLiteral("unit"), _unitText()}}));
  }
  assignRowsGaps(gap);
}

// The steps build on each other: the gap is corrected first because the column limit is worked out
// from it, and the paper width comes last because it needs the final column count.
void MobileLabelEditorController::setColumns(int count) {
  // A count outside 1 to 12 is brought into range without a notice, as the later comparison is
  // with this value and not with the one passed in.
  const int wanted = std::clamp(count, 1, kMaxColumns);
  if (_labelFormat.colsGaps >= _labelFormat.labelWidth / 2) {
    // A gap kept from a wider label; never below 0, whatever a stored label format held.
    assignLabelGap(_labelFormat.labelWidth / 2 > 0 ? std::max(_labelFormat.labelWidth / 2 - 0.1, 0.0) : 0.0);
  }
  const int columns =
      std::min(wanted, mobile_multi_column_limits::maxColumnsForPaperLimit(
                           _labelFormat.colsGaps, _labelFormat.labelWidth, _labelFormat.paperLeftMargin));
  assignLabelColumns(columns);
  if (columns != wanted) {
    _showAdjustedDialog(
        i18n::tr(QStringLiteral("mobileLabelEditorColumnsLimited"),
                 {{QStringLiteral("limit"), _lengthText(mobile_multi_column_limits::kPaperLimitMm)},
                  {QStringLiteral("unit"), _unitText()},
                  {QStringLiteral("value"), QString::number(columns)}}));
  }
  // A single column keeps no paper width, so an earlier one is cleared.
  if (columns == 1) {
    assignPaperWidth(0);
    return;
  }
  if (_labelFormat.paperWidth > 0) {
    // The margin counts on both sides and there is one gap fewer than columns. Three columns of 40
    // with a gap of 2 and a margin of 2 give 4 + 120 + 4 = 128.
    const double paper = 2 * _labelFormat.paperLeftMargin + columns * _labelFormat.labelWidth +
                         (columns - 1) * _labelFormat.colsGaps;
    assignPaperWidth(std::clamp(paper, 0.0, kMaxPaperWidthMm));
  }
}
