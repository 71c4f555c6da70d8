// The Data Matrix's section: encoding, size, module size, "Square Only" and "DMRE".
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

namespace barcode2d_section {

std::vector<Row> dataMatrixRows(DataMatrixController &code) {
  // The shapes apply to the automatic size only; a fixed size is one shape already.
  const bool automatic = code.versionNumber() == 0;
  return {
      encodingRowOf(code, encoding_radio_groups::qrAndDataMatrix()),
      typedRow(QStringLiteral("dataMatrixSymbolSize"), code.versionOptions(),
               entryIn(code.versionNumber(), 0, int(code.versionOptions().size()) - 1),
               code.versionTextController(), QStringLiteral("^(0|[1-9]|[1-3][0-9]|4[0-8])?$"), 0, 48,
               onElement(code, &DataMatrixController::updateVersionNumber)),
      moduleSizeRow(code, moduleSizeEntries(), QString::fromLatin1(kModuleSizePattern)),
      CheckRow{QStringLiteral("squareOnly"), code.forceSquare(), automatic,
               onElement(code, &DataMatrixController::updateForceSquare)},
      CheckRow{QStringLiteral("dmre"), code.enableDmre(), automatic && !code.forceSquare(),
               onElement(code, &DataMatrixController::updateDmre)},
  };
}

}  // namespace barcode2d_section
