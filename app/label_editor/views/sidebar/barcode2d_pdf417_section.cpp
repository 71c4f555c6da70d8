// The PDF417's section: encoding, correction level, columns, rows, row height and
// module size.
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"
#include "label_editor/views/sidebar/barcode_dimension_row.h"

#include <cmath>

namespace barcode2d_section {

std::vector<Row> pdf417Rows(PDF417Controller &code) {
  // Entry 0 is automatic; entry i > 0 is i + 2 rows ("3" to "90").
  const std::function<void(int)> setRows = onElement(code, &PDF417Controller::updateRows);
  const int fixedRows = entryIn(code.rows(), 3, 90);
  ChoiceRow rowCount =
      typedRow(QStringLiteral("row"), code.rowsOptions(),
               code.rows() == 0 ? 0
               : fixedRows < 0  ? -1
                                : fixedRows + 1,
               code.rowsController(), QStringLiteral("^(?:[3-9]|[1-8][0-9]|90)?$"), 3, 90, setRows);
  rowCount.onPick = [setRows](int i) { setRows(i == 0 ? 0 : i + 2); };

  // Shown: the ratio cut to a whole number, one entry per module from 1.
  const double ratio = code.heightRatio();
  const QStringList &ratios = code.heightRatioOptions();
  const bool listed = std::isfinite(ratio) && ratio >= 1 && ratio < double(ratios.size() + 1);
  const auto setRatio = onElement(code, &PDF417Controller::updateHeightRatio);

  return {
      encodingRowOf(code, encoding_radio_groups::pdf417()),
      // Entry secureLevel: 0 automatic, else error correction secureLevel - 1.
      pickedRow(QStringLiteral("correctionLevel"), code.secureLevelOptions(),
                entryIn(code.secureLevel(), 0, int(code.secureLevelOptions().size()) - 1, 0),
                onElement(code, &PDF417Controller::updateSecure)),
      typedRow(QStringLiteral("column"), code.colsOptions(), entryIn(code.cols(), 0, 30),
               code.colsController(), BarcodeDimensionRow::kOneToThirtyFilter, 0, 30,
               onElement(code, &PDF417Controller::updateCols)),
      rowCount,
      pickedRow(QStringLiteral("row_height_ratio"), ratios, listed ? int(ratio) - 1 : -1,
                [setRatio](int i) { setRatio(double(i + 1)); }),
      moduleSizeRow(code, code.xDimensionOptions(), QStringLiteral("^(?:[1-9]|[1-9][0-9])?$")),
  };
}

}  // namespace barcode2d_section
