#pragma once

#include "core/json_fwd.h"
#include "mobile_label_editor/print/print_symbol_sizes.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MobileShape;

enum class PrintQualitySeverity { warning };

// The findings of the print-quality check, each shown with its own sentence.
enum class PrintQualityIssueCode {
  moduleTooSmall,         // narrowest bar or module below 2 dots
  moduleCritical,         // 2 dots or more but below 3
  clipped,                // partly outside the label
  quietZoneInsufficient,  // a 2D code closer to an edge than its quiet zone
  textTooSmall,           // a text lower than 4 printer dots
  invalidData,            // a record's data breaks the symbology's rules
  doesNotFit,             // a record's 2D symbol exceeds its box even at one dot a module
};

struct PrintQualityIssue {
  PrintQualityIssueCode code;
  PrintQualitySeverity severity = PrintQualitySeverity::warning;
  // Position in the element list; the number of elements for the legacy text layer.
  int shapeIndex = 0;
  QString component;
  QString detail;
  // invalidData and doesNotFit only: the record, from 0.
  std::optional<int> recordIndex;
};

struct PrintQualityReport {
  std::vector<PrintQualityIssue> issues;
  int barcodeCount = 0;
  // Record findings beyond the first 100: counted, not listed.
  int suppressedCount = 0;

  int warningCount() const { return suppressedCount + int(issues.size()); }
  bool hasWarnings() const { return suppressedCount > 0 || !issues.empty(); }
};

class PrintQualityRecordCheck;

// Risks of printing a phone label at a printer's resolution: text the printer cannot
// resolve, bars or modules of one or two dots, codes off the label or inside their
// quiet zone, and record data a symbology cannot hold. A pure function of its inputs.
class PrintQualityPreflight {
 public:
  using DataForRecord = std::function<QString(const MobileShape &, int record)>;

  static PrintQualityReport evaluate(const std::vector<std::shared_ptr<const MobileShape>> &shapes,
                                     double labelWidthMm, double labelHeightMm, int dpi,
                                     std::optional<double> textLayerFontSizeMm, int recordCount,
                                     const DataForRecord &dataForRecord);
  // The same check with the shapes' findings made and the records' still to check, a slice
  // at a time (PrintQualityRecordCheck::runFor): what evaluate runs to its end. The
  // symbol sizes come from and go to `sizes` (a memo of the check's own when none).
  static PrintQualityRecordCheck begin(const std::vector<std::shared_ptr<const MobileShape>> &shapes,
                                       double labelWidthMm, double labelHeightMm, int dpi,
                                       std::optional<double> textLayerFontSizeMm, int recordCount,
                                       DataForRecord dataForRecord,
                                       std::shared_ptr<PrintSymbolSizes> sizes = nullptr);

  // "1 dot", "N dots", or two decimals and " dots".
  static QString _formatModuleDots(double dots);
  static QString _componentName(const MobileShape &shape);
  static double _moduleDots(const MobileShape &shape, double mmPerDot);
  // 17 + 4 x the version: the stored one, else the least whose byte-mode capacity
  // holds the processed data at the error-correction level; 21 on any failure.
  static int _qrModuleCount(const MobileShape &shape);
  // Left, top, right, bottom of the turned box, mm.
  static std::array<double, 4> _rotatedBounds(const MobileShape &shape);
  static int _quietZoneModules(const MobileShape &shape);
  // A 2D symbol's size in modules for that data (PDF417 rows counted at their height
  // ratio); none when it cannot be encoded.
  static std::optional<std::pair<double, double>> _symbolModules(const MobileShape &shape,
                                                                 const QString &data);
  // Data codewords of a QR version (1..40) at a level (0 L .. 3 H); 0 outside.
  static int qrDataCodewords(int version, int level);
};

// The records' part of the check: each record's data of each visible code checked
// against its symbology, and each 2D symbol's size against its box. A symbol's size is
// worked out once per distinct datum of a code's encoding (records often repeat a value;
// a memo shared with earlier checks may hold it already), and the records are taken a
// slice at a time, so that a page checks any number of records without holding its
// thread past a frame.
class PrintQualityRecordCheck {
 public:
  using SymbolSize = PrintSymbolSizes::SymbolSize;

  PrintQualityRecordCheck(std::vector<std::shared_ptr<const MobileShape>> shapes, int dpi, int recordCount,
                          PrintQualityPreflight::DataForRecord dataForRecord, PrintQualityReport report,
                          std::shared_ptr<PrintSymbolSizes> sizes = nullptr);

  // Checks records until every one is checked or budgetNs nanoseconds have passed (at
  // least one code's datum is checked); true once every record is.
  bool runFor(qint64 budgetNs);
  bool done() const;
  int checkedRecords() const { return _record; }
  int recordCount() const { return _recordCount; }
  const PrintQualityReport &report() const { return _report; }
  PrintQualityReport takeReport() { return std::move(_report); }
  // The symbol sizes this check worked out: one per distinct datum of each 2D code's
  // encoding that its memo did not hold yet.
  int symbolSizesComputed() const { return _sizes->computed() - _computedBefore; }

 private:
  void _checkOne(int shapeIndex);

  std::vector<std::shared_ptr<const MobileShape>> _shapes;
  std::vector<int> _codes;  // the visible codes' indexes in _shapes
  double _mmPerDot = 0;
  int _recordCount = 0;
  PrintQualityPreflight::DataForRecord _dataForRecord;
  PrintQualityReport _report;
  std::shared_ptr<PrintSymbolSizes> _sizes;
  std::vector<QString> _encodings;  // of each code in _codes
  int _computedBefore = 0;
  int _record = 0;
  size_t _code = 0;  // the next code of _record to check
  int _listed = 0;
};

// A digest of one prepared print state: content, resolution and print settings, in
// canonical form (keys in code-unit order at every level), SHA-256 in lowercase hex.
class PreparedPrintFingerprint {
 public:
  static QString create(const nlohmann::ordered_json &content, int dpi,
                        const nlohmann::ordered_json &settings);
};
