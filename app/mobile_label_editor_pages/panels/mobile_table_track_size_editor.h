#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class MobileLabelContentEditorController;
class MobileShape;
class QVBoxLayout;

// What the size editor answers on Done: both axes' working fractions.
struct MobileTableTrackSizeEditResult {
  std::vector<double> rowFractions;
  std::vector<double> columnFractions;
};

// The bottom sheet that sets a table's row heights and column widths in mm. The table's
// outer size stays: one track's change is taken from the others. Only working copies are
// edited; Done hands both axes back to be applied as one undoable change.
class MobileTableTrackSizeEditor : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kMaxWidth = 600;
  static constexpr double kPreviewMaxHeight = 150;
  static constexpr double kFieldStep = 0.5;

  explicit MobileTableTrackSizeEditor(const MobileShape &table, QWidget *parent = nullptr);

  // "12.5" for 12.50, "12" for 12.00, "0.25" for 0.25.
  static QString _formatMm(double value);

  bool editingRows() const { return _editingRows; }
  void setEditingRows(bool rows);
  int _trackCount() const;
  double _totalMm() const;
  double _minimumMm() const;
  double _maximumMm() const;
  std::vector<double> _sizes() const;
  const std::vector<double> &rowFractions() const { return _rowFractions; }
  const std::vector<double> &columnFractions() const { return _columnFractions; }

  void _resizeTrack(int index, double mm);
  void _distributeEvenly();
  void _complete();
  void _dismiss();
  bool isClosing() const { return _closing; }

 private:
  std::vector<double> &fractions() { return _editingRows ? _rowFractions : _columnFractions; }
  const std::vector<double> &fractions() const { return _editingRows ? _rowFractions : _columnFractions; }
  void rebuild();
  void closeSheet(bool withResult);

  int _rows;
  int _columns;
  double _width;
  double _height;
  std::vector<std::vector<int>> _merges;
  std::vector<double> _rowFractions;
  std::vector<double> _columnFractions;
  bool _editingRows = true;
  bool _closing = false;
  QVBoxLayout *_body = nullptr;
  QPointer<QWidget> _shown;
  QWidget *_preview = nullptr;
  QWidget *_scroll = nullptr;
};

// Opens the size editor for table; false at once for a locked or non-table shape, and
// false when dismissed. Done's fractions are applied while the controller lives: true
// when the table changed.
QCoro::Task<bool> showMobileTableTrackSizeEditor(QWidget *context,
                                                 MobileLabelContentEditorController *controller,
                                                 const MobileShape *table);
