#pragma once

#include "label_editor/elements/widget_specific_controller.h"

#include <QColor>
#include <QRgb>

#include <optional>

// Shapes of the box element, stored by index.
enum class BoxShapeType { rectangle = 0, roundedRectangle = 1, ellipse = 2, circle = 3 };

namespace box_shape_type {
// The panel's text key of a shape ("rectangle", "roundedRectangle", ...).
QString key(BoxShapeType shape);
QString englishText(BoxShapeType shape);
std::optional<BoxShapeType> fromIndex(long long index);
}  // namespace box_shape_type

// An outlined, optionally filled rectangle, rounded rectangle, ellipse or circle.
// A negative width or height is a flip in progress (a resize gesture). Prints as one
// native box line when it is a plain unfilled unrotated rectangle, else as a graphic.
class FillBoxesController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/label_editor/unfilled_box.svg");

  FillBoxesController(LabelEditorController *editor, const QString &uuid);

  double scaleX() const { return _scaleX; }
  double scaleY() const { return _scaleY; }
  BoxShapeType boxShape() const { return _boxShape; }
  QRgb fillColor() const { return _fillColor; }
  double cornerRadius() const { return _cornerRadius; }
  // Printer dots per canvas unit, fixed when the box is made or restored.
  double imageScale() const { return _imageScale; }

  // |width| and |height|, at least 1 (NaN stays NaN).
  double displayWidth() const override;
  double displayHeight() const override;
  bool outOfBounds(double x, double y, double w, double h) override;
  void addToPosition(double dx, double dy, bool dragGroup = true) override;
  void updateDimensions(double w, double h, bool storeUndo = true) override;
  void addToDimensions(double dw, double dh, double rotation) override;
  // Guides solve a dragged corner or border of the box.
  bool usesBoxHandleSnapping() const override { return true; }
  bool isFlipped() const { return width() < 0 || height() < 0; }
  void normalizeFlipState();

  void updateFillColor(QRgb color);
  void updateCornerRadius(double radius);
  void updateBoxShape(BoxShapeType shape);
  void _enforceEqualSides();

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;

  QCoro::Task<QByteArray> generateCommand() override;
  // Fill, then the border drawn inside the W x H rectangle, corners by _getBorderRadius.
  void paintContent(QPainter &painter) const override;
  // The corner radius on the canvas, canvas units.
  double _getBorderRadius() const;
  // The capture for printing at the pixel ratio, over white, rotated, encoded; empty
  // bytes without a mounted view.
  QByteArray getWidgetAreaImage(double pixelRatio, CaptureImageFormat format, bool monochrome) const;
  // The print image drawn without the canvas (not rotated); empty for no pixels.
  QByteArray _renderBoxToPngBytes(CaptureImageFormat format, bool monochrome) const;
  // The native box line, or none when the box prints as a graphic.
  std::optional<QByteArray> nativeBoxCommand(int dpi) const;

 private:
  void duplicate();

  double _scaleX = 1;
  double _scaleY = 1;
  BoxShapeType _boxShape = BoxShapeType::rectangle;
  QRgb _fillColor = 0;
  double _cornerRadius = 5;
  double _imageScale = 1;
};
