// The table's printer lines: bars ("LO") for a table that is not turned, segments
// ("LS") between turned end points otherwise. The frame's side lines run on by half a
// line at both ends, so that they meet its top and bottom lines in square corners, as
// the canvas draws them.
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/models/rotation_pivot.h"
#include "label_editor/services/globals_printer_profile.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace {

// A table seen as the canvas shows it: a negative extent mirrors the order of that
// axis's columns (rows) and of the merges over them.
struct SheetPrintGrid {
  std::vector<double> columnFractions;
  std::vector<double> rowFractions;
  sheet_widget::SheetMerges merges;
};

SheetPrintGrid sheetMirroredGrid(const SheetWidgetController &sheet, bool mirrorColumns, bool mirrorRows) {
  SheetPrintGrid grid{sheet.columnFractions(), sheet.rowFractions(), sheet.merges()};
  if (mirrorColumns)
    std::reverse(grid.columnFractions.begin(), grid.columnFractions.end());
  if (mirrorRows)
    std::reverse(grid.rowFractions.begin(), grid.rowFractions.end());
  for (sheet_widget::SheetMerge &merge : grid.merges) {
    if (merge.size() < 4)
      continue;
    if (mirrorColumns)
      merge[1] = sheet.cols() - merge[1] - merge[3];
    if (mirrorRows)
      merge[0] = sheet.rows() - merge[0] - merge[2];
  }
  return grid;
}

}  // namespace

QByteArray SheetWidgetController::commandLines(int dpi) const {
  constexpr double perMm = canvas_units::perMm;
  // Millimetres to dots, nearest, halves away from zero; a length no label can hold
  // stops the print instead of overflowing.
  const auto dots = [this, dpi](double mm) {
    const double value = std::round(mm * dpi / 25.4);
    if (!(std::abs(value) < 1e9))
      throw ElementPrintError(name(), QStringLiteral("the table lies beyond any label"));
    return static_cast<long long>(value);
  };
  const double w = displayWidth() / perMm;
  const double h = displayHeight() / perMm;
  const long long t = std::max<long long>(dots(border() / perMm), 1);
  const QPointF anchor = nativeCommandAnchorMm();
  const bool mirrorColumns = width() < 0;
  const bool mirrorRows = height() < 0;

  QByteArray out;
  const auto line = [&out](const char *command, std::initializer_list<long long> fields) {
    out += command;
    bool first = true;
    for (const long long field : fields) {
      if (!first)
        out += ',';
      out += QByteArray::number(field);
      first = false;
    }
    out += "\r\n";
  };

  if (rotation() == 0) {
    const SheetPrintGrid grid = sheetMirroredGrid(*this, mirrorColumns, mirrorRows);
    const std::vector<double> colOff = sheet_widget::_cumulative(grid.columnFractions, w);
    const std::vector<double> rowOff = sheet_widget::_cumulative(grid.rowFractions, h);
    const sheet_widget::_GridSegments segments =
        sheet_widget::_computeInternalGridSegments(_rows, _cols, grid.merges);
    const long long x0 = dots(anchor.x()), y0 = dots(anchor.y());
    const long long wd = dots(w), hd = dots(h), half = t / 2;
    // Each boundary is converted by itself and added to the converted anchor.
    const auto cx = [&](int k) { return dots(colOff[size_t(k)]); };
    const auto ry = [&](int k) { return dots(rowOff[size_t(k)]); };
    for (const int k : {0, _cols})
      line("LO", {x0 + cx(k) - half, y0 - half, t, hd + t});
    for (const int k : {0, _rows})
      line("LO", {x0, y0 + ry(k) - half, wd, t});
    for (const sheet_widget::GridSegment &s : segments.vertical)
      line("LO", {x0 + cx(s[0]) - half, y0 + ry(s[1]), t, ry(s[2]) - ry(s[1])});
    for (const sheet_widget::GridSegment &s : segments.horizontal)
      line("LO", {x0 + cx(s[1]), y0 + ry(s[0]) - half, cx(s[2]) - cx(s[1]), t});
    return out;
  }

  // Turned: about the origin corner, which for a negative extent lies on the far side
  // of the anchor; the table extends from it against that axis, as on the canvas.
  const std::vector<double> colOff = sheet_widget::_cumulative(_columnFractions, w);
  const std::vector<double> rowOff = sheet_widget::_cumulative(_rowFractions, h);
  const sheet_widget::_GridSegments segments =
      sheet_widget::_computeInternalGridSegments(_rows, _cols, _merges);
  const double ox = anchor.x() - (mirrorColumns ? width() / perMm : 0);
  const double oy = anchor.y() - (mirrorRows ? height() / perMm : 0);
  const double sx = mirrorColumns ? -1 : 1;
  const double sy = mirrorRows ? -1 : 1;
  const double c = rotation_pivot::_cosDeg(rotation());
  const double s = rotation_pivot::_sinDeg(rotation());
  const auto ls = [&](double u1, double v1, double u2, double v2) {
    const auto px = [&](double u, double v) { return ox + sx * u * c - sy * v * s; };
    const auto py = [&](double u, double v) { return oy + sx * u * s + sy * v * c; };
    line("LS", {dots(px(u1, v1)), dots(py(u1, v1)), t, dots(px(u2, v2)), dots(py(u2, v2))});
  };
  // Half a line, in millimetres of the dots it is printed with.
  const double halfMm = double(t / 2) * 25.4 / dpi;
  for (const int k : {0, _cols})
    ls(colOff[size_t(k)], -halfMm, colOff[size_t(k)], h + halfMm);
  for (const int k : {0, _rows})
    ls(0, rowOff[size_t(k)], w, rowOff[size_t(k)]);
  for (const sheet_widget::GridSegment &g : segments.vertical)
    ls(colOff[size_t(g[0])], rowOff[size_t(g[1])], colOff[size_t(g[0])], rowOff[size_t(g[2])]);
  for (const sheet_widget::GridSegment &g : segments.horizontal)
    ls(colOff[size_t(g[1])], rowOff[size_t(g[0])], colOff[size_t(g[2])], rowOff[size_t(g[0])]);
  return out;
}

QCoro::Task<QByteArray> SheetWidgetController::generateCommand() {
  LabelEditorController *editor = labelEditorController();
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  co_return commandLines(dpi);
}
