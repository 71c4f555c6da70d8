#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// How barcodes (and with other conditions texts) reach the printer.
enum class BarcodePrintMode { image, command };

// Canvas scale and size shared by the editor: canvas units per millimetre, and the
// 10000 x 10000 design area centred on (5000, 5000).
namespace canvas_units {
inline constexpr double perMm = 7.115384615384615;
inline constexpr double designAreaSize = 10000.0;
inline constexpr double centre = 5000.0;
}  // namespace canvas_units

// The label, paper and print settings of the document in front of the editor.
class LabelSettingsManager : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isContinuousPaper = true;
  int labelSeparateType = 0;
  int printMode = 0;
  int numRows = 1;
  int numCols = 1;
  double rowsGaps = 2;
  double colsGaps = 3;
  int paperShape = 0;
  double paperCornerRadius = 1;
  double labelWidth = 104;
  double labelHeight = 75;
  double paperWidth = 108;
  bool manualPaperSize = false;
  double paperLeftMargin = 2;
  double printDensity = 10;
  double printSpeed = 4;
  int printAmount = 1;
  int printCopies = 1;
  double offsetTop = 0;
  double offsetLeft = 0;
  BarcodePrintMode barcodePrintMode = BarcodePrintMode::image;

  // Where the canvas has laid out the label view and the design area, while they are on
  // screen; the canvas sets and clears them.
  std::optional<QPointF> laidOutLabelPosition;
  std::optional<QSizeF> laidOutDesignAreaSize;

  // The document's font list as stored under "fonts" (JSON text of an array), kept
  // from the loaded settings and written back by the save.
  QByteArray serializableFonts = QByteArrayLiteral("[]");

  // The 21 settings in their stored order.
  nlohmann::ordered_json toJson() const;
  // The label's top-left corner on the design area, canvas units.
  QPointF getLabelPosition() const;

  // Replaces every setting from a stored map: a value that is missing or not accepted
  // gives the setting's default. Notifies.
  void fromJson(const nlohmann::ordered_json &map);
  // Stores the mode and notifies.
  void updateBarcodePrintMode(BarcodePrintMode mode);

 signals:
  void changed();
};

// Static helpers for sizes and font sizes.
class LabelEditorConfig {
 public:
  static bool isValidLabelSize(double value) { return value >= 2 && value <= 5000; }
  // The trimmed text as a number when it is finite and 1..500.
  static std::optional<double> parseFontSize(const QString &text);
  // The trimmed text as a number rounded to a whole one (halves away from zero); 1 when
  // it does not read as a finite number.
  static QString fontSizeDisplayText(const QString &text);
};
