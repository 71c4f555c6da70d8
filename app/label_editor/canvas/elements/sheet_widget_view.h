#pragma once

#include "label_editor/canvas/element_item.h"
#include "label_editor/elements/non_code/sheet_grid.h"

#include <QPainterPath>
#include <QPicture>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class SheetWidgetController;

// Which points of a table's own frame (origin at the unturned, unflipped top-left)
// belong to the table: nothing outside its box; inside, everywhere while the table is
// highlighted, else only within max(line width / 2, 3) of its border or of a visible
// stretch of an inner line, so that clicks between the lines reach what lies below.
struct SheetLinesHitTest {
  sheet_widget::SheetGridPicture grid;
  QSizeF size;
  bool hitWholeArea = false;

  double tolerance() const;
  bool hitTest(QPointF p) const;
  bool _isOnAnyLine(QPointF p) const;
  // The hit area as rectangles inside the box (the bands of the lines, or the box).
  std::vector<QRectF> hitAreas() const;
};

// Whether the drawn lines of a table change from one grid to the other: counts, line
// width (a width that is not a number always counts as changed), shares or merges.
bool sheetGridNeedsRepaint(const sheet_widget::SheetGridPicture &old,
                           const sheet_widget::SheetGridPicture &now);

// The table's face on the canvas and its drag area: the grid lines (a cached picture,
// redrawn only when they change), hit on its lines until it is selected, moved by its
// body with the editor's snapping, resized by four corner and four border handles that
// keep the opposite corner or side in place also when turned, and one handle over each
// inner column and row boundary that trades size between the two tracks beside it.
class SheetWidget : public ElementItem {
  Q_OBJECT

 public:
  // The geometry of a border or grid-line handle: centre on the canvas, the size of its
  // unturned rectangle (canvas units) and its turn (radians).
  struct HandleInfo {
    QPointF position;
    QSizeF size;
    double angle = 0;
  };
  // Signed size and origin of the table, as stored.
  struct SheetBox {
    double width = 0;
    double height = 0;
    double xPos = 0;
    double yPos = 0;
    bool operator==(const SheetBox &) const = default;
  };

  // Corner directions: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  static constexpr std::array<QPoint, 4> kCornerDirections{QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1),
                                                           QPoint(-1, 1)};
  // Border sides in handle order, and their directions.
  static constexpr std::array<const char *, 4> kBorderSides{"left", "right", "top", "bottom"};
  static constexpr std::array<QPoint, 4> kBorderDirections{QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1),
                                                           QPoint(0, 1)};
  // No side of a table gets smaller than this by a corner or border drag.
  static constexpr double kMinDragSide = 10;
  // Handles are this many screen pixels across.
  static constexpr double kHandlePixels = 8;

  SheetWidget(SheetWidgetController *sheet, bool inPreview);

  SheetWidgetController *sheet() const { return _sheet; }

  // A canvas movement along the table's own axes (unchanged at exactly 0 degrees).
  static QPointF _transformDeltaToLocal(QPointF delta, double degrees);
  // The table a corner (corner true) or border drag in direction D gives from the box
  // at the drag's start and the whole movement since then along the table's axes: each
  // side at least 10, the opposite corner or side kept in place under the rotation.
  static SheetBox resizedBox(const SheetBox &start, QPoint direction, bool corner, QPointF localMovement,
                             double rotationDegrees);

  // Corner i of the table on the canvas, less (4, 4).
  QPointF _calculateCornerPosition(int i) const;
  HandleInfo _calculateBorderInfo(const QString &side) const;
  // The handle over the boundary after column (row) `index`, along its whole length.
  HandleInfo _calculateGridLineInfo(bool isVertical, int index) const;

  SheetLinesHitTest linesHitTest() const;
  bool hitTestLocal(QPointF local) const;
  QPainterPath canvasShape() const override;
  bool canvasContains(const QPointF &point) const override;

  // The handles (made when the table is first highlighted): corners 0..3, borders
  // left, right, top, bottom, and the grid lines, column boundaries first.
  HandleItem *cornerHandle(int i) const;
  HandleItem *borderHandle(int i) const;
  HandleItem *gridLineHandle(bool isVertical, int index) const;
  int gridLineHandleCount() const { return int(_gridLines.size()); }
  // The corners the snapping pass marks (canvas points).
  std::vector<QPointF> snapMarks() const override;

  // Body-drag movement held back while a guide holds the table; kept between drags.
  double snapCarryX() const { return _pendingSnapX; }
  double snapCarryY() const { return _pendingSnapY; }
  // How many times the line picture was drawn anew.
  int linePictureRecords() const { return _linePictureRecords; }

  // Registers the view with the canvas's view factory.
  static void registerKind();

 protected:
  void paintElement(QPainter *painter) override;
  void createHandles() override;
  void layoutHandles() override;
  bool acceptsPressAt(QPointF scenePos) const override;
  void onPanStart(QPointF scenePos) override;
  void onPanUpdate(QPointF delta) override;

 private:
  QPointF toLocal(QPointF scenePos) const;
  QPointF canvasCorner(int i) const;
  HandleItem *makeResizeHandle(bool corner, QPoint direction);
  void rebuildGridLineHandles();
  void resizePanStart();
  void resizePanUpdate(QPoint direction, bool corner, QPointF sceneDelta);
  void resizePanEnd();
  void gridLinePanStart(bool isVertical, int index);
  void gridLinePanUpdate(bool isVertical, int index, QPointF sceneDelta);
  void gridLinePanEnd();

  SheetWidgetController *_sheet;
  std::array<HandleItem *, 4> _corners{};
  std::array<HandleItem *, 4> _borders{};
  // Column boundaries 0..cols-2, then row boundaries 0..rows-2.
  std::vector<HandleItem *> _gridLines;
  int _gridLineCols = 0;
  int _gridLineRows = 0;

  // Drag state of the corner and border handles.
  bool _resizing = false;
  SheetBox _resizeStart;
  QPointF _resizeMovement;
  // Drag state of the grid-line handles.
  bool _gridDragging = false;
  double _gridLeading = 0;
  double _gridPair = 0;
  QPointF _gridMovement;

  // The drawn lines in the table's own frame.
  QPicture _linePicture;
  std::optional<sheet_widget::SheetGridPicture> _pictureGrid;
  QSizeF _pictureSize;
  int _linePictureRecords = 0;
};
