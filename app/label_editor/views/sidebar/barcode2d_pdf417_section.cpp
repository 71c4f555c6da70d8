// The PDF417's section: encoding, correction level, columns, rows, row height and
// module size.
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"
#include "label_editor/views/sidebar/code_panel_input_filter.h"

#include <cmath>

namespace barcode2d_section {

std::vector<Row> pdf417Rows(PDF417Controller &code) {
  QPointer<PDF417Controller> pdf(&code);
  std::vector<Row> rows;
  rows.push_back(encodingRow(encoding_radio_groups::pdf417(), code.encodingMode(), [pdf](int mode) {
    if (pdf)
      pdf->updateEncodingMode(mode);
  }));

  // Entry secureLevel: 0 automatic, else error correction secureLevel - 1.
  ChoiceRow secure;
  secure.labelKey = QStringLiteral("correctionLevel");
  secure.entries = code.secureLevelOptions();
  secure.shownEntry = entryIn(code.secureLevel(), 0, int(secure.entries.size()) - 1, 0);
  secure.onPick = [pdf](int i) {
    if (pdf)
      pdf->updateSecure(i);
  };
  rows.push_back(secure);

  const auto setCols = [pdf](int cols) {
    if (pdf)
      pdf->updateCols(cols);
  };
  ChoiceRow cols;
  cols.labelKey = QStringLiteral("column");
  cols.entries = code.colsOptions();
  cols.shownEntry = entryIn(code.cols(), 0, 30);
  cols.typed = code.colsController();
  cols.filterPattern = QString::fromLatin1(code_panel_input_filter::kOneToThirty);
  cols.onPick = setCols;
  cols.onTyped = typedSetter(0, 30, setCols);
  rows.push_back(cols);

  // Entry 0 is automatic; entry i > 0 is i + 2 rows ("3" to "90").
  const auto setRows = [pdf](int count) {
    if (pdf)
      pdf->updateRows(count);
  };
  ChoiceRow rowCount;
  rowCount.labelKey = QStringLiteral("row");
  rowCount.entries = code.rowsOptions();
  const int fixedRows = entryIn(code.rows(), 3, 90);
  rowCount.shownEntry = code.rows() == 0 ? 0 : fixedRows < 0 ? -1 : fixedRows + 1;
  rowCount.typed = code.rowsController();
  rowCount.filterPattern = QStringLiteral("^(?:[3-9]|[1-8][0-9]|90)?$");
  rowCount.onPick = [setRows](int i) { setRows(i == 0 ? 0 : i + 2); };
  rowCount.onTyped = typedSetter(3, 90, setRows);
  rows.push_back(rowCount);

  // Shown: the ratio cut to a whole number, one entry per module from 1.
  const double ratio = code.heightRatio();
  ChoiceRow height;
  height.labelKey = QStringLiteral("row_height_ratio");
  height.entries = code.heightRatioOptions();
  const bool listed = std::isfinite(ratio) && ratio >= 1 && ratio < double(height.entries.size() + 1);
  height.shownEntry = listed ? int(ratio) - 1 : -1;
  height.onPick = [pdf](int i) {
    if (pdf)
      pdf->updateHeightRatio(double(i + 1));
  };
  rows.push_back(height);

  rows.push_back(moduleSizeRow(code, code.xDimensionOptions(), QStringLiteral("^(?:[1-9]|[1-9][0-9])?$")));
  return rows;
}

}  // namespace barcode2d_section
