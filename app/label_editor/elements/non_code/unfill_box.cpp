/*
 * Holds a bordered box in one of four shapes, with an optional fill, and handles its editing,
 * storage, drawing and printing. A negative width or height marks a box dragged past its own edge:
 * drawing and printing take the absolute size through displayWidth and displayHeight, and
 * normalizeFlipState turns the signs back into a position. The setters for colour, radius and
 * shape store the current values before they change anything. Printing tries a native line command
 * first, then a supplied picture, then a capture of the box, and draws the box directly when the
 * capture fails.
 */
#include "label_editor/elements/non_code/unfill_box.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/models/dot_count.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/image_command_encoder.h"
#include "link/globals.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace box_shape_type {

QString key(BoxShapeType shape) {
  switch (shape) {
    case BoxShapeType::rectangle:
      return QStringLiteral("rectangle");
    case BoxShapeType::roundedRectangle:
      return QStringLiteral("roundedRectangle");
    case BoxShapeType::ellipse:
      return QStringLiteral("ellipse");
    case BoxShapeType::circle:
      return QStringLiteral("circle");
  }
  return {};
}

QString englishText(BoxShapeType shape) {
  switch (shape) {
    case BoxShapeType::rectangle:
      return QStringLiteral("Rectangle");
    case BoxShapeType::roundedRectangle:
      return QStringLiteral("Rounded Rectangle");
    case BoxShapeType::ellipse:
      return QStringLiteral("Ellipse");
    case BoxShapeType::circle:
      return QStringLiteral("Circle");
  }
  return {};
}

// The range test comes before the cast, so a stored number outside 0 to 3 never becomes an enum
// value that the switches do not handle.
std::optional<BoxShapeType> fromIndex(long long index) {
  if (index < 0 || index > 3)
    return std::nullopt;
  return static_cast<BoxShapeType>(index);
}

}  // namespace box_shape_type

namespace {

using BoxJson = nlohmann::ordered_json;

// A stored real; an integer of the same value is accepted.
std::optional<double> boxStoredDouble(const BoxJson &values, const char *key) {
  // A missing key and a null both count as absent, which lets callers supply a default with
  // value_or. A value of another type throws, and updateAllValues catches it.
  const auto it = values.find(key);
  if (it == values.end() || it->is_null())
    return std::nullopt;
  if (!it->is_number())
    throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
  return stored_values::withinRange(it->get<double>(), key);
}

std::optional<long long> boxStoredInteger(const BoxJson &values, const char *key) {
  const auto it = values.find(key);
  if (it == values.end() || it->is_null())
    return std::nullopt;
  // Stricter than the reader for reals: 2.0 is refused here because JSON holds it as a
  // floating-point number.
  if (!it->is_number_integer())
    throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
  return it->get<long long>();
}

// The outline of a W x H box with the radius, anti-aliased shapes as the canvas draws them.
QPainterPath boxRoundedPath(const QRectF &rect, double radius) {
  QPainterPath path;
  if (radius > 0)
    path.addRoundedRect(rect, radius, radius);
  else
    path.addRect(rect);
  return path;
}

}  // namespace

FillBoxesController::FillBoxesController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid) {
  setLabelWidgetType(LabelWidgetType::unfilledBox);
  setIcon(kIcon);
  updateName(globals::isNonChineseLanguage ? QStringLiteral("Unfilled Box") : QStringLiteral("空心矩形框"),
             false);
  initializeDescriptionIndex();
  updateBorder(3.56, false);
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  // Pixels per canvas unit for the printed pictures, so they are rendered at the printer's
  // resolution. updateAllValues can replace it with a stored scale.
  _imageScale = dotsPerCanvasUnit(dpi);
  copyCurrentWidget = [this] { duplicate(); };
}

// The size without its flip sign and never below 1: -40 gives 40 and 0.3 gives 1. NaN is passed
// on, and _renderBoxToPngBytes then returns no bytes for it.
double FillBoxesController::displayWidth() const {
  const double w = std::abs(width());
  return std::isnan(w) ? w : std::max(w, 1.0);
}

double FillBoxesController::displayHeight() const {
  const double h = std::abs(height());
  return std::isnan(h) ? h : std::max(h, 1.0);
}

bool FillBoxesController::outOfBounds(double x, double y, double w, double h) {
  return outOfDesignArea(x, y, w, h);
}

void FillBoxesController::addToPosition(double dx, double dy, bool dragGroup) {
  moveWithinDesignArea(dx, dy, dragGroup);
}

void FillBoxesController::updateDimensions(double w, double h, bool) {
  const double signX = w < 0 ? -1.0 : 1.0;
  const double signY = h < 0 ? -1.0 : 1.0;
  const double newW = std::max(std::abs(w), 1.0);
  const double newH = std::max(std::abs(h), 1.0);
  // Tested with the clamped size and before storeCurrentValues, so a refused size changes nothing
  // and stores nothing.
  if (outOfBounds(xPos(), yPos(), newW, newH))
    return;
  storeCurrentValues();
  setWidthValue(newW);
  setHeightValue(newH);
  _scaleX = signX;
  _scaleY = signY;
  updateTextControllers();
  notifyListeners();
}

// Works on signed sizes without a minimum, so a drag can carry a side through zero into a
// negative, flipped size. It stores no values itself.
void FillBoxesController::addToDimensions(double dw, double dh, double) {
  if (_boxShape == BoxShapeType::circle) {
    // A circle follows the larger movement on both sides: dw = 3 and dh = -5 shrink both by 5.
    const double delta = std::abs(dh) > std::abs(dw) ? dh : dw;
    dw = delta;
    dh = delta;
  }
  if (outOfBounds(xPos(), yPos(), width() + dw, height() + dh))
    return;
  setWidthValue(width() + dw);
  setHeightValue(height() + dh);
  updateTextControllers();
  notifyListeners();
}

void FillBoxesController::normalizeFlipState() {
  if (isFlipped()) {
    // The absolute size and the shifts px and py are all taken before the setters run, because the
    // setters erase the signs they depend on.
    const double w = displayWidth();
    const double h = displayHeight();
    const double px = width() < 0 ? w : 0;
    const double py = height() < 0 ? h : 0;
    setWidthValue(w);
    setHeightValue(h);
    if (rotation() != 0) {
      // The shift is turned with the box before it is subtracted. A width of -40 at 90 degrees
      // leaves x alone and lowers y by 40; without rotation it lowers x by 40.
      const double a = rotation() * M_PI / 180;
      const double c = std::cos(a);
      const double s = std::sin(a);
      setXPos(xPos() - (px * c - py * s));
      setYPos(yPos() - (px * s + py * c));
    } else {
      setXPos(xPos() - px);
      setYPos(yPos() - py);
    }
    _scaleX = 1;
    _scaleY = 1;
  } else {
    _scaleX = width() < 0 ? -1 : 1;
    _scaleY = height() < 0 ? -1 : 1;
  }
  updateTextControllers();
  notifyListeners();
}

void FillBoxesController::updateFillColor(QRgb color) {
  // An unchanged value returns before anything is stored, so it adds no stored state; the radius
  // and shape setters do the same.
  if (color == _fillColor)
    return;
  storeCurrentValues();
  _fillColor = color;
  notifyListeners();
}

void FillBoxesController::updateCornerRadius(double radius) {
  if (radius == _cornerRadius)
    return;
  storeCurrentValues();
  _cornerRadius = radius;
  notifyListeners();
}

void FillBoxesController::updateBoxShape(BoxShapeType shape) {
  if (shape == _boxShape)
    return;
  storeCurrentValues();
  // Comes after storeCurrentValues, so the stored state still has the unequal sides. Leaving the
  // circle shape later does not bring them back by itself.
  if (shape == BoxShapeType::circle)
    _enforceEqualSides();
  _boxShape = shape;
  notifyListeners();
}

void FillBoxesController::_enforceEqualSides() {
  // The shorter side wins, with a minimum of 1, and each side keeps its flip sign: -60 by 30
  // becomes -30 by 30.
  const double side = std::max(std::min(std::abs(width()), std::abs(height())), 1.0);
  setWidthValue(width() < 0 ? -side : side);
  setHeightValue(height() < 0 ? -side : side);
  updateTextControllers();
}

nlohmann::ordered_json FillBoxesController::returnCopyValues() const {
  nlohmann::ordered_json values = buildCommonCopyValues();
  // Sizes are written unsigned with their signs apart, so a width of -40 is saved as 40 with
  // scaleX -1. updateAllValues joins them again.
  values["width"] = std::abs(width());
  values["height"] = std::abs(height());
  values["scaleX"] = width() < 0 ? -1.0 : 1.0;
  values["scaleY"] = height() < 0 ? -1.0 : 1.0;
  values["boxShape"] = static_cast<int>(_boxShape);
  // Written as an unsigned number, so an opaque colour, whose top bit is set, does not come out
  // negative.
  values["fillColor"] = static_cast<quint32>(_fillColor);
  values["cornerRadius"] = _cornerRadius;
  values["imageScale"] = _imageScale;
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// An invalid value ends the reading at that point: what was applied before it stays, the rest
// keeps its old value, and the error is logged instead of reaching the caller. Controls and
// listeners are refreshed either way.
void FillBoxesController::updateAllValues(const nlohmann::ordered_json &values) {
  try {
    applyCommonValues(values);
    // A missing size keeps the current one, whereas a missing scale, shape, fill, radius or image
    // scale falls back to a fixed default.
    const double w = std::abs(boxStoredDouble(values, "width").value_or(width()));
    const double h = std::abs(boxStoredDouble(values, "height").value_or(height()));
    _scaleX = boxStoredDouble(values, "scaleX").value_or(1.0);
    _scaleY = boxStoredDouble(values, "scaleY").value_or(1.0);
    // Only the sign of the stored scale counts, with zero as unflipped; its amount is dropped when
    // it is reduced to 1 or -1 below.
    setWidthValue(_scaleX >= 0 ? w : -w);
    setHeightValue(_scaleY >= 0 ? h : -h);
    _scaleX = _scaleX >= 0 ? 1.0 : -1.0;
    _scaleY = _scaleY >= 0 ? 1.0 : -1.0;
    const long long shapeIndex = boxStoredInteger(values, "boxShape").value_or(0);
    const std::optional<BoxShapeType> shape = box_shape_type::fromIndex(shapeIndex);
    if (!shape)
      throw std::invalid_argument("\"boxShape\" " + std::to_string(shapeIndex) + " is not a shape");
    _boxShape = *shape;
    // The mask keeps the low 32 bits, so a colour saved as a negative number gives the same ARGB
    // bits: -1 becomes 0xFFFFFFFF.
    _fillColor = static_cast<QRgb>(boxStoredInteger(values, "fillColor").value_or(0) & 0xFFFFFFFFll);
    _cornerRadius = boxStoredDouble(values, "cornerRadius").value_or(10.0);
    _imageScale = boxStoredDouble(values, "imageScale").value_or(1.0);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("应用盒子属性值失败"), QString::fromStdString(error.what()));
  }
  updateTextControllers();
  notifyListeners();
}

void FillBoxesController::duplicate() {
  addDuplicate([](LabelEditorController *editor, const QString &id) {
    return std::make_shared<FillBoxesController>(editor, id);
  });
}

double FillBoxesController::_getBorderRadius() const {
  const double w = displayWidth();
  const double h = displayHeight();
  switch (_boxShape) {
    case BoxShapeType::rectangle:
      return 0;
    case BoxShapeType::roundedRectangle:
      // The radius is held in millimetres and converted to canvas units here. Half the shorter
      // side is the limit, so a box of 60 by 20 gets at most 10.
      return std::min(_cornerRadius * canvas_units::perMm, std::min(w, h) / 2);
    case BoxShapeType::ellipse:
    case BoxShapeType::circle:
      return std::min(w, h) / 2;
  }
  return 0;
}

void FillBoxesController::paintContent(QPainter &painter) const {
  const double w = displayWidth();
  const double h = displayHeight();
  const double radius = _getBorderRadius();
  const QRectF outer(0, 0, w, h);
  const QPainterPath outerPath = boxRoundedPath(outer, radius);
  painter.save();
  painter.setPen(Qt::NoPen);
  // The fill is painted over the full outline first, and the border then covers its edge.
  if (qAlpha(_fillColor) != 0)
    painter.fillPath(outerPath, QColor::fromRgba(_fillColor));
  const double stroke = border();
  if (stroke > 0) {
    QPainterPath ring = outerPath;
    // A hole is cut only if the border leaves room on both axes. With a border of 5, a box of 10
    // by 30 has no inside left and is painted solid black.
    if (2 * stroke < w && 2 * stroke < h) {
      const QRectF inner = outer.adjusted(stroke, stroke, -stroke, -stroke);
      // The inner radius shrinks by the border's thickness, which keeps the border even around the
      // corners; a border thicker than the radius gives a square inner corner.
      ring = outerPath.subtracted(boxRoundedPath(inner, std::max(0.0, radius - stroke)));
    }
    painter.fillPath(ring, Qt::black);
  }
  painter.restore();
}

QByteArray FillBoxesController::getWidgetAreaImage(double pixelRatio, CaptureImageFormat format,
                                                   bool monochrome) const {
  const QImage rotated = renderTurnedOnWhite(pixelRatio);
  // Empty bytes tell generateCommand that the capture failed, and it then draws the box itself.
  if (rotated.isNull())
    return {};
  checkPrintImageSize(rotated.width(), rotated.height());
  return encodeWidgetImage(rotated, format, monochrome);
}

QByteArray FillBoxesController::_renderBoxToPngBytes(CaptureImageFormat format, bool monochrome) const {
  const double w = displayWidth() * _imageScale;
  const double h = displayHeight() * _imageScale;
  // Written as a negated comparison so that NaN is caught along with zero and negative sizes.
  if (!(w > 0) || !(h > 0))
    return {};
  const double dotsW = dot_count::ceilDots(w);
  const double dotsH = dot_count::ceilDots(h);
  // The check works on the real numbers, ahead of the casts to int and the allocation.
  checkPrintImageSize(dotsW, dotsH);
  QImage picture(int(dotsW), int(dotsH), QImage::Format_RGBA8888);
  if (picture.isNull())
    throw std::runtime_error("cannot allocate the box picture");
  // A new QImage has undefined pixels, and a partly transparent fill needs white beneath it to
  // blend with.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool oval = _boxShape == BoxShapeType::ellipse || _boxShape == BoxShapeType::circle;
  const double radius = _cornerRadius * _imageScale;
  if (_fillColor != 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(_fillColor));
    const QRectF all(0, 0, w, h);
    if (oval)
      painter.drawEllipse(all);
    else if (_boxShape == BoxShapeType::roundedRectangle)
      painter.drawRoundedRect(all, radius, radius);
    else
      painter.drawRect(all);
  }
  const double stroke = border() * _imageScale;
  if (stroke > 0) {
    QPen pen(Qt::black);
    pen.setWidthF(stroke);
    // Qt's default bevel join would cut off the rectangle's corners.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the stroke. A stroke of 4 on a
    // width of 100 runs from 2 to 98 and inks exactly 0 to 100.
    const QRectF inset(stroke / 2, stroke / 2, w - stroke, h - stroke);
    if (oval) {
      painter.drawEllipse(inset);
    } else if (_boxShape == BoxShapeType::roundedRectangle) {
      // Reduced by the same half stroke, so the border's outer edge keeps the full radius.
      const double r = std::max(0.0, radius - stroke / 2);
      painter.drawRoundedRect(inset, r, r);
    } else {
      painter.drawRect(inset);
    }
  }
  // Painting has to be finished before the picture is read for encoding.
  painter.end();
  return encodeWidgetImage(picture, format, monochrome);
}

std::optional<QByteArray> FillBoxesController::nativeBoxCommand(int dpi) const {
  // The line command carries only two corners and a thickness, so other shapes, fills and rotated
  // boxes return nullopt and are printed as pictures.
  if (_boxShape != BoxShapeType::rectangle || _fillColor != 0 || rotation() != 0)
    return std::nullopt;
  const QPointF anchor = nativeCommandAnchorMm();
  // Fractions of a dot are cut off, not rounded: 10 mm at 203 dpi is 79.9 dots and becomes 79. The
  // far corner is converted from its own millimetre sum, so the losses of position and size do not
  // add up.
  const auto dotsOf = [dpi](double mm) { return QString::number(static_cast<long long>(mm * dpi / 25.4)); };
  const QString line = QStringLiteral("X") + dotsOf(anchor.x()) + ',' + dotsOf(anchor.y()) + ',' +
                       dotsOf(border() / canvas_units::perMm) + ',' +
                       dotsOf(anchor.x() + displayWidth() / canvas_units::perMm) + ',' +
                       dotsOf(anchor.y() + displayHeight() / canvas_units::perMm) + QStringLiteral("\r\n");
  return line.toUtf8();
}

QCoro::Task<QByteArray> FillBoxesController::generateCommand() {
  LabelEditorController *editor = labelEditorController();
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  if (std::optional<QByteArray> native = nativeBoxCommand(dpi))
    co_return *native;

  if (printImageOverride) {
    // The phone's line: its picture alone, and nothing at all for a line without
    // extent or thickness (never the box's own drawing).
    const auto override = printImageOverride;
    // Called through the local copy, which lives in the coroutine's frame, so replacing the member
    // during the wait cannot destroy the function while it runs.
    const QByteArray picture = co_await override(_imageScale);
    if (picture.isEmpty())
      co_return QByteArray();
    const QPointF offset = rotationPositionOffset();
    co_return graphicCommandAt(picture, displayXPos() + offset.x(), displayYPos() + offset.y(), dpi);
  }

  const bool legacy = GlobalsPrinterProfile::legacyPrinter();
  // Legacy printers get a monochrome PCX; the others get a PNG with its colours kept.
  const CaptureImageFormat format = legacy ? CaptureImageFormat::pcx : CaptureImageFormat::png;
  const bool monochrome = legacy;
  QByteArray bytes;
  try {
    bytes = getWidgetAreaImage(_imageScale, format, monochrome);
    // An empty capture is turned into an exception so that it takes the same path as a thrown one:
    // logged, cleared and followed by the direct drawing.
    if (bytes.isEmpty())
      throw std::runtime_error(hasMountedView() ? "the capture gave no bytes" : "the box has no view");
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("Error capturing filled box image: ") + QString::fromUtf8(error.what()),
                  QString::fromUtf8(error.what()));
    bytes.clear();
  }
  if (bytes.isEmpty()) {
    try {
      bytes = _renderBoxToPngBytes(format, monochrome);
    } catch (const std::exception &error) {
      Logger::error(QStringLiteral("Error rendering box to PNG: ") + QString::fromUtf8(error.what()));
      throw ElementPrintError(name(), QString::fromUtf8(error.what()));
    }
    // No bytes are acceptable only when the scaled box has no extent, as with an image scale of 0,
    // and the result is then an empty command. For a box with pixels it is an error that names the
    // element.
    const bool hasPixels = displayWidth() * _imageScale > 0 && displayHeight() * _imageScale > 0;
    if (bytes.isEmpty() && hasPixels)
      throw ElementPrintError(name(), QStringLiteral("the box picture could not be encoded"));
  }
  if (bytes.isEmpty())
    co_return QByteArray();

  const QPointF offset = rotationPositionOffset();
  co_return graphicCommandAt(bytes, displayXPos() + offset.x(), displayYPos() + offset.y(), dpi);
}
