// The Data Matrix's section: encoding, size, module size, "Square Only" and "DMRE".
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

namespace barcode2d_section {

std::vector<Row> dataMatrixRows(DataMatrixController &code) {
  QPointer<DataMatrixController> matrix(&code);
  std::vector<Row> rows;
  rows.push_back(
      encodingRow(encoding_radio_groups::qrAndDataMatrix(), code.encodingMode(), [matrix](int mode) {
        if (matrix)
          matrix->updateEncodingMode(mode);
      }));

  const auto setSize = [matrix](int size) {
    if (matrix)
      matrix->updateVersionNumber(size);
  };
  ChoiceRow size;
  size.labelKey = QStringLiteral("qrVersion");
  size.entries = code.versionOptions();
  size.shownEntry = entryIn(code.versionNumber(), 0, int(size.entries.size()) - 1);
  size.typed = code.versionTextController();
  size.filterPattern = QStringLiteral("^(0|[1-9]|[1-3][0-9]|4[0-8])?$");
  size.onPick = setSize;
  size.onTyped = typedSetter(0, 48, setSize);
  rows.push_back(size);

  rows.push_back(moduleSizeRow(code, moduleSizeEntries(), QString::fromLatin1(kModuleSizePattern)));

  // The shapes apply to the automatic size only; a fixed size is one shape already.
  const bool automatic = code.versionNumber() == 0;
  rows.push_back(CheckRow{QStringLiteral("squareOnly"), code.forceSquare(), automatic, [matrix](bool on) {
                            if (matrix)
                              matrix->updateForceSquare(on);
                          }});
  rows.push_back(CheckRow{QStringLiteral("dmre"), code.enableDmre(), automatic && !code.forceSquare(),
                          [matrix](bool on) {
                            if (matrix)
                              matrix->updateDmre(on);
                          }});
  return rows;
}

}  // namespace barcode2d_section
