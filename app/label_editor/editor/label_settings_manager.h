#pragma once

#include "core/text_model.h"
#include "label_editor/repositories/font_repository.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

class SystemFontService;

// How barcodes (and with other conditions texts) reach the printer.
enum class BarcodePrintMode { image, command };

// Canvas scale and size shared by the editor: canvas units per millimetre, and the
// 10000 x 10000 design area centred on (5000, 5000).
namespace canvas_units {
inline constexpr double perMm = 7.115384615384615;
inline constexpr double designAreaSize = 10000.0;
inline constexpr double centre = 5000.0;
}  // namespace canvas_units

// The label, paper and print settings of the document in front of the editor: the one
// place where they are validated, shown in the editor's text fields, written to the
// document and read back with repairs. It also owns the editor's font list.
class LabelSettingsManager : public QObject {
  Q_OBJECT

 public:
  // Starts the font load of the fonts folder and the installed families.
  explicit LabelSettingsManager(QObject *parent = nullptr);
  // Uses this listing of the installed families instead of the platform's.
  LabelSettingsManager(std::unique_ptr<SystemFontService> systemFonts, QObject *parent = nullptr);
  ~LabelSettingsManager() override;

  // The shared instance, made on first use when none is installed.
  static LabelSettingsManager &shared();
  // A new instance that becomes the shared one (the editor controller's).
  static std::unique_ptr<LabelSettingsManager> owned(QObject *parent = nullptr);
  static LabelSettingsManager *existingShared();

  // Whether a new manager starts its font load at once. On for the application; the
  // editor's own tests turn it off where they do not look at fonts.
  static void setStartsFontLoad(bool starts);
  static bool startsFontLoad();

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

  // The fields the settings are shown and typed in.
  ui_widgets::TextModel _labelWidthTextController;
  ui_widgets::TextModel _labelHeightTextController;
  ui_widgets::TextModel _paperWidthTextController;
  ui_widgets::TextModel _paperHeightTextController;  // shows the label height
  ui_widgets::TextModel _paperLeftMarginTextController;
  ui_widgets::TextModel _labelRowGapTextController;
  ui_widgets::TextModel _labelColumnGapTextController;
  ui_widgets::TextModel _paperCornerRadiusTextController;
  ui_widgets::TextModel _printAmountController;
  ui_widgets::TextModel _printCopiesController;
  ui_widgets::TextModel _printDensityController;
  ui_widgets::TextModel _printSpeedController;
  ui_widgets::TextModel _offsetTopController;
  ui_widgets::TextModel _offsetLeftController;

  // Where the canvas has laid out the label view and the design area, while they are on
  // screen; the canvas sets and clears them.
  std::optional<QPointF> laidOutLabelPosition;
  std::optional<QSizeF> laidOutDesignAreaSize;

  // The 21 settings in their stored order.
  nlohmann::ordered_json toJson() const;
  // The label's top-left corner on the design area, canvas units.
  QPointF getLabelPosition() const;

  // Replaces every setting from a stored map: a value that is missing or not accepted
  // gives the setting's default (logged and listed when it was present). Refreshes the
  // fields and notifies once.
  void fromJson(const nlohmann::ordered_json &map);
  // The keys the last fromJson replaced by defaults.
  QStringList lastNormalizedSettingKeys() const { return _lastNormalizedSettingKeys; }

  // The label of a new document: 104 x 75 mm, one column, column gap 3; the other
  // settings stay. Refreshes the fields and notifies once.
  void resetLabelLayout();

  // Validating setters: true when stored (field shows the value, listeners notified);
  // false when refused (field shows the current value again, nobody notified).
  bool updateLabelWidth(double value);
  bool updateLabelHeight(double value);
  bool updatePaperWidth(double value);
  bool updatePaperLeftMargin(double value);
  bool updatePaperCornerRadius(double value);
  bool updateRowGap(double value);
  bool updateColGap(double value);
  // Steps the size; a sum outside 2..5000 is not kept. Notifies either way.
  void addLabelWidth(double delta);
  void addLabelHeight(double delta);

  void updatePrintAmount(int amount);
  void updatePrintCopies(int copies);
  void updateOffsetTop(double value);
  void updateOffsetLeft(double value);
  void updatePaperShape(int shape);
  void updateBarcodePrintMode(BarcodePrintMode mode);
  // Normalised onto the darkness / speed grid, the current value as fallback.
  void updatePrintDensity(double value);
  void updatePrintSpeed(double value);
  // Stores and notifies only on a change.
  void updateManualPaperSize(bool manual);
  // Counts of 1..100 (what a stored document may hold); others are refused (false) and
  // the old count stays. An empty gap field is filled with the gap.
  bool updateRowNum(int rows);
  bool updateColNum(int cols);

  // Values from another document model: finite and >= 0 (the paper width > 0), without
  // the interactive limits; a refused value changes nothing, the field included.
  bool applyLoadedRowGap(double value);
  bool applyLoadedColGap(double value);
  bool applyLoadedPaperLeftMargin(double value);
  bool applyLoadedPaperCornerRadius(double value);
  bool applyLoadedPaperWidth(double value);

  // The font list a saved document names: the preloaded families alone.
  QStringList serializableFonts() const;
  FontRepository &fontRepository() { return *_fontRepository; }
  const FontRepository &fontRepository() const { return *_fontRepository; }

  // The initial font load: the preloaded families, the fonts folder, then the installed
  // families; logs and notifies (fontsChanged) at the end.
  QCoro::Task<> loadUserAndSystemFonts();
  // Starts loadUserAndSystemFonts and keeps it until it is done.
  void startFontLoad();
  bool fontsReady() const { return _fontsReady; }
  // Managers whose initial font load is running.
  static int pendingFontLoadCount();
  // Imports font files the user picked; the number of families added.
  QCoro::Task<int> loadUserFont(QList<PickedFontFile> files);

  // Two decimals without trailing zeros or point: 104, 2.5, 1.23.
  static QString _formatValue(double value);
  // A number's plain text with at least one decimal: 10.0, 12.3.
  static QString plainNumberText(double value);

 signals:
  // A setting changed.
  void changed();
  // The font list grew.
  void fontsChanged();

 private:
  QCoro::Task<> _loadSystemFonts();
  void refreshTextFields();
  // Stores a validated value: field and notification, or the field reset.
  bool applyChecked(double &field, double value, bool accepted, ui_widgets::TextModel &text);
  void fillEmptyGapField(ui_widgets::TextModel &text, double gap);
  // A value from another document model: finite, >= 0 (> 0 unless zeroAllowed).
  bool applyLoaded(double &field, double value, bool zeroAllowed, ui_widgets::TextModel &text);

  QStringList _lastNormalizedSettingKeys;
  std::unique_ptr<FontRepository> _fontRepository;
  std::unique_ptr<SystemFontService> _systemFontService;
  bool _fontsReady = false;
  bool _fontLoadRunning = false;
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

// The label setup dialog's view model: keeps the paper width in step with the label
// layout unless the paper size is set by hand.
class LabelSettingsDialogViewModel {
 public:
  explicit LabelSettingsDialogViewModel(LabelSettingsManager &settings) : _settings(settings) {}

  void onLabelWidthChanged() { recomputePaperWidth(); }
  void onLeftMarginChanged() { recomputePaperWidth(); }
  void onColGapChanged() { recomputePaperWidth(); }
  void onColumnCountChanged(int columns);
  void onManualPaperSizeChanged(bool manual);
  // 2 x margin + n x width + (n - 1) x gap, through the validating setter; false when
  // refused or when the size is manual.
  bool recomputePaperWidth();

 private:
  LabelSettingsManager &_settings;
};
