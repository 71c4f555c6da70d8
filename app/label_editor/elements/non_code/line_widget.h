#pragma once

#include "label_editor/elements/widget_specific_controller.h"

#include <QPointF>

#include <optional>

// A straight segment between two end points: the start point is (xPos, yPos) and
// (width, height) is the signed vector to the end point, canvas units; border is the
// stroke thickness. Rotation plays no part. Always prints as a graphic.
class LineWidgetController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/pages/lab_editor/icon_biasline.svg");

  LineWidgetController(LabelEditorController *editor, const QString &uuid);

  double length() const;
  double displayLength() const;
  // The line angle in degrees, in (-180, 180].
  double lineAngle() const;
  // The start point in mm from the label's corner, never shifted by a negative vector.
  double displayXPos() const override;
  double displayYPos() const override;
  double displayX1Pos() const;
  double displayY1Pos() const;

  void updateStartPoint(double dx, double dy);
  void updateEndPoint(double dx, double dy);
  // Keeps the start point and the direction; a line of no length stays as it is.
  void updateLineLength(double length);
  void updateLineRotation(double degrees, bool storeUndo = true);
  void updateBorder(double border, bool undo = true) override;
  void addToPosition(double dx, double dy, bool dragGroup = true) override;
  void addToDimensions(double dw, double dh, double rotation) override;
  bool outOfBounds(double x, double y, double w, double h) override;

  void initTextControllers() override;
  void updateTextControllers() override;
  void updatePositionFields() override;
  ui_widgets::TextModel *lengthTextController() { return &_lengthTextController; }
  ui_widgets::TextModel *x1TextController() {
    refreshStalePositionFields();
    return &_x1TextController;
  }
  ui_widgets::TextModel *y1TextController() {
    refreshStalePositionFields();
    return &_y1TextController;
  }
  ui_widgets::TextModel *lineRotationTextController() { return &_lineRotationTextController; }

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;
  void _restoreSerializedStartPoint(const nlohmann::ordered_json &values);

  QCoro::Task<QByteArray> generateCommand() override;

  bool isAngleSnapped = false;
  std::optional<double> snappedAngle;

 private:
  void duplicate();

  ui_widgets::TextModel _lengthTextController;
  ui_widgets::TextModel _x1TextController;
  ui_widgets::TextModel _y1TextController;
  ui_widgets::TextModel _lineRotationTextController;
};

// The canvas painter of a line: one segment, and the hit test of its view.
struct LinePainter {
  QPointF start;
  QPointF end;
  double strokeWidth = 0;

  void paint(QPainter &painter) const;
  bool shouldRepaint(const LinePainter &old) const {
    return start.x() != old.start.x() || start.y() != old.start.y() || end.x() != old.end.x() ||
           end.y() != old.end.y() || strokeWidth != old.strokeWidth;
  }
  // Within strokeWidth / 2 + 2 of the segment, the ends rounded.
  bool hitTest(QPointF point) const;
};
