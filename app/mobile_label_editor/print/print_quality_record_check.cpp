/*
 * Checks the records' data against the visible codes in a way that can stop and resume. _record
 * and _code form the cursor: runFor checks one code's datum, steps to the next code and, after the
 * last, to the next record, so record 0 is finished for all codes before record 1 begins. Findings
 * are added to the report that came in with the shape findings.
 */
#include "mobile_label_editor/print/print_quality_preflight.h"

#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QElapsedTimer>

#include <cmath>

PrintQualityRecordCheck::PrintQualityRecordCheck(std::vector<std::shared_ptr<const MobileShape>> shapes,
                                                 int dpi, int recordCount,
                                                 PrintQualityPreflight::DataForRecord dataForRecord,
                                                 PrintQualityReport report,
                                                 std::shared_ptr<PrintSymbolSizes> sizes)
    : _shapes(std::move(shapes)),
      _mmPerDot(25.4 / (dpi < 1 ? 203 : dpi)),
      _recordCount(std::max(recordCount, 0)),
      _dataForRecord(std::move(dataForRecord)),
      _report(std::move(report)),
      _sizes(sizes ? std::move(sizes) : std::make_shared<PrintSymbolSizes>()),
      _computedBefore(_sizes->computed()) {
  for (int i = 0; i < int(_shapes.size()); ++i) {
    const MobileShape &s = *_shapes[size_t(i)];
    if (s.isVisible && mobile_label_content_editor_controller::isMobileBarcodeShapeType(s)) {
      // _codes and _encodings grow together because _checkOne uses one position for both.
      _codes.push_back(i);
      // Linear codes are checked by their data alone.
      _encodings.push_back(s.type == MobileShapeType::barcode ? QString() : PrintSymbolSizes::encodingOf(s));
    }
  }
  // Without codes the records count as checked from the start; otherwise runFor would index an
  // empty _codes.
  if (_codes.empty())
    _record = _recordCount;
}

bool PrintQualityRecordCheck::done() const {
  return _record >= _recordCount;
}

bool PrintQualityRecordCheck::runFor(qint64 budgetNs) {
  QElapsedTimer slice;
  slice.start();
  while (!done()) {
    _checkOne(int(_code));
    if (++_code == _codes.size()) {
      _code = 0;
      ++_record;
    }
    if (slice.nsecsElapsed() >= budgetNs)
      break;
  }
  return done();
}

// code is a position in _codes; the shape's own index, which the issues carry, is looked up from
// it.
void PrintQualityRecordCheck::_checkOne(int code) {
  const int i = _codes[size_t(code)];
  const MobileShape &s = *_shapes[size_t(i)];
  const int k = _record;
  const QString data = _dataForRecord(s, k);
  const auto note = [&](PrintQualityIssueCode issue, QString detail) {
    // The cap covers record findings only: 250 of them become 100 listed and 150 counted, whatever
    // begin has already listed.
    if (_listed < 100) {
      ++_listed;
      _report.issues.push_back(PrintQualityIssue{issue, PrintQualitySeverity::warning, i,
                                                 PrintQualityPreflight::_componentName(s), std::move(detail),
                                                 k});
    } else {
      ++_report.suppressedCount;
    }
  };
  if (!mobile_label_content_editor_controller::isMobileBarcodeDataValid(s, data)) {
    note(PrintQualityIssueCode::invalidData, data.isEmpty() ? QStringLiteral("empty") : data);
    return;
  }
  // The printed symbol takes the module size that fits its box for each record; at one
  // dot a module it can grow no smaller.
  if (s.type == MobileShapeType::barcode)
    return;
  const SymbolSize &modules = _sizes->sizeOf(s, _encodings[size_t(code)], data);
  // The box in dots is also the number of modules it holds at one dot each. A 5 mm square at 203
  // dpi has 39.96 dots a side, so a 41-module QR code is noted as "41 × 41 modules, 39 × 39 dots".
  const double boxW = std::abs(s.width) / _mmPerDot;
  const double boxH = std::abs(s.height) / _mmPerDot;
  if (modules && (modules->first > boxW + 0.01 || modules->second > boxH + 0.01))
    note(PrintQualityIssueCode::doesNotFit, QStringLiteral("%1 × %2 modules, %3 × %4 dots")
                                                .arg(std::ceil(modules->first))
                                                .arg(std::ceil(modules->second))
                                                .arg(std::floor(boxW + 0.01))
                                                .arg(std::floor(boxH + 0.01)));
}
