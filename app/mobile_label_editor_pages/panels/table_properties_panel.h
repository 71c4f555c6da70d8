#pragma once

#include "mobile_label_editor_pages/panels/queued_rebuild.h"

#include <qcoro/qcorotask.h>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class MobileLabelContentEditorController;
class MobileShape;
class QVBoxLayout;

// The table tool's bottom panel: adds a 3 x 3 table and, for the selected table, sets its
// row and column counts (asking first when merged areas would be dropped), its line
// width and its merged cells. Every change goes through the editor controller, which
// records the undo states; the panel is built again from it.
class TablePropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kPanelHeight = 420;
  static constexpr double kBottomMargin = 56;
  static constexpr int kMaxCount = 50;

  // "1" to "50", the items of both count drop-downs.
  static const QStringList &_countItems();
  // The control width of a row of the given width: min(200 units, 58 %), at most 260.
  static double responsiveControlWidth(double rowWidth, double unitsPerPixel = 1);

  explicit TablePropertiesPanel(QWidget *parent = nullptr);

  // The controls' actions, as a tap or an entry runs them.
  void add();
  QCoro::Task<> _updateTableRows(int count);
  QCoro::Task<> _updateTableColumns(int count);
  void enterLineWidth(double mm);
  void _showMergeDialog();
  // Opens the size editor unless it is open already; true when the table changed.
  QCoro::Task<bool> _openTrackSizeEditor();
  bool isChangingStructure() const { return _structureBusy; }

  void rebuild();
  // A body row by its name ("hint", "rows", "columns", "trackSize", "lineWidth",
  // "merge"), or null.
  QWidget *row(const QString &name) const;
  QWidget *content() const { return _content; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  const MobileShape *_selectedSheet() const;
  QCoro::Task<> updateCount(bool rows, int count);
  void scheduleRebuild();
  QWidget *buildBody();

  QPointer<MobileLabelContentEditorController> _controller;
  QPointer<QWidget> _content;
  QueuedRebuild _rebuild;
  bool _structureBusy = false;
  bool _editorBusy = false;
};

// Asks whether count merged areas may be dropped; true at once when there are none.
QCoro::Task<bool> _confirmDroppedMerges(QWidget *context, int count);

// The merge dialog: the table's cells as a grid of squares; two taps select an area,
// Merge or Unmerge applies to it at once (widened over the merges it touches), Done
// closes. There is no cancel: what was applied stays.
class TableMergeDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr double kCellSide = 30;
  static constexpr unsigned kSelectedColour = 0xFF516685;
  static constexpr unsigned kPlainColour = 0xFF1C1C1C;
  static constexpr unsigned kMergedColour = 0xFF3A4A63;

  TableMergeDialog(MobileLabelContentEditorController &controller, const MobileShape &table,
                   QWidget *parent = nullptr);

  void _tapCell(int row, int column);
  bool _inSelection(int row, int column) const;
  void _apply(bool merge);
  const std::vector<std::vector<int>> &merges() const { return _merges; }
  // The colour a cell is drawn in now.
  unsigned cellColour(int row, int column) const;
  QWidget *grid() const { return _grid; }

 private:
  QPointer<MobileLabelContentEditorController> _controller;
  int _rows;
  int _columns;
  std::vector<std::vector<int>> _merges;
  std::optional<std::pair<int, int>> _anchor;
  std::optional<std::pair<int, int>> _end;
  QWidget *_grid = nullptr;
};
