#pragma once

// The state of the phone's label setup screen: the label's name, size, shape, paper and
// column layout, a few print settings and the printer resolution. It keeps each value
// within its limits (telling the user when it had to adjust one), turns the values into
// the draft's label-format snapshot and back, and keeps the recently used label sizes.
// Lengths are millimetres whatever the display unit.

// Qt headers come before <coroutine>: moc cannot parse <concepts> alone.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include "core/json_fwd.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

// One remembered label size, in mm.
struct MobileLabelSizePreset {
  double width = 0;
  double height = 0;

  nlohmann::ordered_json toJson() const;
  // A size a label can have: both sides finite numbers of at least 2 mm.
  bool isUsable() const;
  // A preset when value is an object whose "width" and "height" are numbers of at least
  // 2; none when one is absent or smaller, or value is no object. Throws when "width" or
  // "height" holds something other than a number.
  static std::optional<MobileLabelSizePreset> fromJson(const nlohmann::ordered_json &value);
};

class MobileLabelEditorController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString labelName READ labelName WRITE setLabelName NOTIFY labelNameChanged)
  Q_PROPERTY(double labelWidth READ labelWidth WRITE setLabelWidth NOTIFY labelWidthChanged)
  Q_PROPERTY(double labelHeight READ labelHeight WRITE setLabelHeight NOTIFY labelHeightChanged)
  Q_PROPERTY(double labelGap READ labelGap WRITE setColGap NOTIFY labelGapChanged)
  Q_PROPERTY(int labelColumns READ labelColumns WRITE setColumns NOTIFY labelColumnsChanged)
  Q_PROPERTY(int numRows READ numRows NOTIFY numRowsChanged)
  Q_PROPERTY(double rowsGaps READ rowsGaps WRITE setRowGap NOTIFY rowsGapsChanged)
  Q_PROPERTY(double paperWidth READ paperWidth WRITE setPaperWidth NOTIFY paperWidthChanged)
  Q_PROPERTY(
      double paperLeftMargin READ paperLeftMargin WRITE setPaperLeftMargin NOTIFY paperLeftMarginChanged)
  Q_PROPERTY(int labelShape READ labelShape WRITE setLabelShape NOTIFY labelShapeChanged)
  Q_PROPERTY(double labelCornerRadius READ labelCornerRadius WRITE setLabelCornerRadius NOTIFY
                 labelCornerRadiusChanged)
  Q_PROPERTY(bool isContinuousPaper READ isContinuousPaper WRITE setIsContinuousPaper NOTIFY
                 isContinuousPaperChanged)
  Q_PROPERTY(int printCopies READ printCopies NOTIFY printCopiesChanged)
  Q_PROPERTY(double printSpeed READ printSpeed NOTIFY printSpeedChanged)
  Q_PROPERTY(double printDensity READ printDensity NOTIFY printDensityChanged)
  Q_PROPERTY(int dpi READ dpi NOTIFY dpiChanged)
  Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges WRITE setHasUnsavedChanges NOTIFY
                 hasUnsavedChangesChanged)

 public:
  static inline const QString kRecentSizesKey = QStringLiteral("mobile_recent_label_sizes");
  static constexpr int kMaxRecentSizes = 10;
  static constexpr double kMaxPaperWidthMm = 499.9;
  static constexpr int kMaxColumns = 12;
  static constexpr int kDefaultDpi = 203;

  explicit MobileLabelEditorController(QObject *parent = nullptr);
  ~MobileLabelEditorController() override;

  // Reads the printer resolution and the current draft's label format, starts the recent-sizes
  // load and watches for changes. A label format that cannot be applied is logged; the values
  // taken before the failure stay.
  void onInit();
  void onClose();

  nlohmann::ordered_json createSpecSnapshot() const;
  // Takes the values of a label format or content snapshot as they are (no setter limits).
  // Throws on a value of the wrong type; the values set before it keep their new values.
  void applySpecSnapshot(const nlohmann::ordered_json &snapshot);
  // An opened document's label format and print settings, without the setters' limits.
  void applyDocumentValues(const MobileLabelFormat &format, const MobilePrintSettings &print);

  const QString &labelName() const { return _labelFormat.labelName; }
  double labelWidth() const { return _labelFormat.labelWidth; }
  double labelHeight() const { return _labelFormat.labelHeight; }
  double labelGap() const { return _labelFormat.colsGaps; }
  int labelColumns() const { return _labelFormat.numCols; }
  int numRows() const { return _labelFormat.numRows; }
  double rowsGaps() const { return _labelFormat.rowsGaps; }
  double paperWidth() const { return _labelFormat.paperWidth; }
  double paperLeftMargin() const { return _labelFormat.paperLeftMargin; }
  int labelShape() const { return _labelFormat.labelShape; }
  double labelCornerRadius() const { return _labelFormat.labelCornerRadius; }
  bool isContinuousPaper() const { return _labelFormat.isContinuousPaper; }
  int printCopies() const { return _printSettings.printCopies; }
  double printSpeed() const { return _printSettings.printSpeed; }
  double printDensity() const { return _printSettings.printDensity; }
  int dpi() const { return _dpi; }
  const std::vector<MobileLabelSizePreset> &recentLabelSizes() const { return _recentLabelSizes; }
  bool hasUnsavedChanges() const { return _hasUnsavedChanges; }
  bool hasSavedSpec() const { return _hasSavedSpec; }
  bool isClosed() const { return _closed; }

  // Set by the page as they are.
  void setLabelName(const QString &name);
  void setLabelShape(int shape);
  void setIsContinuousPaper(bool continuous);
  void setHasUnsavedChanges(bool changed);

  // Values in mm; those that adjust a value tell the user and store the adjusted value.
  void setLabelWidth(double mm);
  void setLabelHeight(double mm);
  void setLabelCornerRadius(double mm);
  void setPaperLeftMargin(double mm);
  void setPaperWidth(double mm);
  void setColGap(double mm);
  void setRowGap(double mm);
  void setColumns(int count);

  // The current size first in the recent sizes; ends when it is stored (a failing store
  // is ignored).
  QCoro::Task<> rememberCurrentLabelSize();
  QCoro::Task<> loadRecentLabelSizes();
  void applyRecentLabelSize(const MobileLabelSizePreset &preset);
  QCoro::Task<> clearRecentLabelSizes();

 signals:
  void labelNameChanged();
  void labelWidthChanged();
  void labelHeightChanged();
  void labelGapChanged();
  void labelColumnsChanged();
  void numRowsChanged();
  void rowsGapsChanged();
  void paperWidthChanged();
  void paperLeftMarginChanged();
  void labelShapeChanged();
  void labelCornerRadiusChanged();
  void isContinuousPaperChanged();
  void printCopiesChanged();
  void printSpeedChanged();
  void printDensityChanged();
  void dpiChanged();
  void recentLabelSizesChanged();
  void hasUnsavedChangesChanged();

 private:
  void _initializeFromGlobals();
  void _startChangeWatcher();
  void _stopChangeWatcher();
  void _onWatchedFieldChanged();
  // The adjustment notice: the message key with its parameters filled in the display unit.
  void _showAdjustedDialog(const QString &message);
  QString _unitText() const;
  QString _lengthText(double mm) const;
  void _setRecentLabelSizes(std::vector<MobileLabelSizePreset> sizes);

  void assignLabelWidth(double value);
  void assignLabelHeight(double value);
  void assignLabelGap(double value);
  void assignLabelColumns(int value);
  void assignNumRows(int value);
  void assignRowsGaps(double value);
  void assignPaperWidth(double value);
  void assignPaperLeftMargin(double value);
  void assignLabelCornerRadius(double value);
  void assignPrintCopies(int value);
  void assignPrintSpeed(double value);
  void assignPrintDensity(double value);
  void assignDpi(int value);

  // The label format and the three print settings the page shows; the page's columns
  // start 2 mm apart.
  MobileLabelFormat _labelFormat{.colsGaps = 2.0};
  MobilePrintSettings _printSettings;
  int _dpi = kDefaultDpi;
  std::vector<MobileLabelSizePreset> _recentLabelSizes;
  bool _hasUnsavedChanges = false;

  bool _hasSavedSpec = false;
  bool _isApplyingSnapshot = false;
  bool _sizeEditedByUser = false;
  bool _closed = false;
  QList<QMetaObject::Connection> _changeWatcher;
};
