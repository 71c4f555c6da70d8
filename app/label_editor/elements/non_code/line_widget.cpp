/*
 * Keeps a line as a start point plus a signed vector and turns it into text fields, stored values
 * and a printable picture. Length and angle are not stored but computed from the vector, so each
 * edit of them rewrites width and height together. The edits that move an end check the lock and
 * the design area first, then store the new geometry, refresh the text fields and notify the
 * listeners. Printing works from the end points in millimetres and draws into a picture just large
 * enough for the stroke. A separate painter draws the segment on the canvas and tests hits on it.
 */
#include "label_editor/elements/non_code/line_widget.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/dot_count.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/image_command_encoder.h"
#include "link/globals.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {
QPointF lineLabelPosition(const LabelEditorController *editor) {
  return editor ? editor->settingsManager()->getLabelPosition() : QPointF();
}
}  // namespace

// The vector must be set before the rotation, which keeps the current length and could only turn a
// zero vector into another zero vector. Here (200, 1) has a length of about 200.0025, and rotating
// to 0 makes it (200.0025, 0), a level line. The false arguments keep construction from storing
// undo values.
LineWidgetController::LineWidgetController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid) {
  setLabelWidgetType(LabelWidgetType::line);
  setIcon(kIcon);
  setWidthValue(200);
  setHeightValue(1);
  initTextControllers();
  updateBorder(3.56, false);
  updateLineRotation(0, false);
  updateName(globals::isNonChineseLanguage ? QStringLiteral("Line") : QStringLiteral("线条控件"), false);
  initializeDescriptionIndex();
  copyCurrentWidget = [this] { duplicate(); };
}

double LineWidgetController::length() const {
  return std::sqrt(width() * width() + height() * height());
}

double LineWidgetController::displayLength() const {
  return length() / canvas_units::perMm;
}

// Canvas y grows downwards, so positive angles turn clockwise on screen: the vector (0, 10) gives
// 90 and (10, -10) gives -45. A zero vector gives 0.
double LineWidgetController::lineAngle() const {
  return std::atan2(height(), width()) * 180 / M_PI;
}

double LineWidgetController::displayXPos() const {
  return (xPos() - labelOrigin().x()) / canvas_units::perMm;
}

double LineWidgetController::displayYPos() const {
  return (yPos() - labelOrigin().y()) / canvas_units::perMm;
}

double LineWidgetController::displayX1Pos() const {
  return (xPos() - labelOrigin().x() + width()) / canvas_units::perMm;
}

double LineWidgetController::displayY1Pos() const {
  return (yPos() - labelOrigin().y() + height()) / canvas_units::perMm;
}

// Not a pure test: a refusal also rewrites the text fields from the unchanged geometry, so a
// rejected entry does not stay visible. NaN is tested separately because it would pass the
// comparisons, each of which is false for it.
bool LineWidgetController::outOfBounds(double x, double y, double w, double h) {
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
  if (!finite || x < 0 || y < 45 || x + w > getDesignAreaWidth() || y + h > getDesignAreaHeight()) {
    updateTextControllers();
    return true;
  }
  return false;
}

void LineWidgetController::updateStartPoint(double dx, double dy) {
  if (isLocked() || outOfBounds(xPos() + dx, yPos() + dy, width() - dx, height() - dy))
    return;
  setXPos(xPos() + dx);
  setYPos(yPos() + dy);
  // The vector shrinks by the amount the start moves, which keeps the end point in place: start 10
  // with width 50 moved by 5 becomes 15 with 45, still ending at 60.
  setWidthValue(width() - dx);
  setHeightValue(height() - dy);
  markDocumentEdited();
  if (LabelEditorController *editor = labelEditorController())
    editor->draggingMultipleWidgets(uuid(), dx, dy);
  updateTextControllers();
  notifyListeners();
}

void LineWidgetController::updateEndPoint(double dx, double dy) {
  if (isLocked() || outOfBounds(xPos(), yPos(), width() + dx, height() + dy))
    return;
  setWidthValue(width() + dx);
  setHeightValue(height() + dy);
  markDocumentEdited();
  updateTextControllers();
  notifyListeners();
}

// The new length is in canvas units, like length(), not in the millimetres shown in the field.
void LineWidgetController::updateLineLength(double newLength) {
  if (isLocked())
    return;
  const double current = length();
  // A line of no length has no direction to keep; scaling it would store NaN.
  if (!(current > 0) || !std::isfinite(newLength)) {
    updateTextControllers();
    return;
  }
  // Scaling both parts by one factor keeps the direction: (30, 40) has length 50, and a new length
  // of 100 makes it (60, 80).
  const double factor = newLength / current;
  setWidthValue(width() * factor);
  setHeightValue(height() * factor);
  markDocumentEdited();
  updateTextControllers();
  notifyListeners();
}

// Turns the line about its start point. The length is read before either part is written, since it
// is computed from both.
void LineWidgetController::updateLineRotation(double degrees, bool storeUndo) {
  if (storeUndo)
    storeCurrentValues();
  const double l = length();
  const double radians = degrees * M_PI / 180;
  setWidthValue(l * std::cos(radians));
  setHeightValue(l * std::sin(radians));
  updateTextControllers();
  notifyListeners();
}

void LineWidgetController::updateBorder(double border, bool undo) {
  if (undo)
    storeCurrentValues();
  setBorderValue(border);
  updateTextControllers();
  notifyListeners();
}

void LineWidgetController::addToPosition(double dx, double dy, bool dragGroup) {
  if (isLocked() || outOfBounds(xPos() + dx, yPos() + dy, width(), height()))
    return;
  setXPos(xPos() + dx);
  setYPos(yPos() + dy);
  if (dragGroup && labelEditorController())
    labelEditorController()->draggingMultipleWidgets(uuid(), dx, dy);
  updateTextControllers();
  notifyListeners();
}

void LineWidgetController::addToDimensions(double dw, double dh, double) {
  if (outOfBounds(xPos(), yPos(), width() + dw, height() + dh))
    return;
  setWidthValue(width() + dw);
  setHeightValue(height() + dh);
  updateTextControllers();
  notifyListeners();
}

void LineWidgetController::initTextControllers() {
  WidgetSpecificController::initTextControllers();
  _lengthTextController.setText(formatValue(displayLength()));
  _x1TextController.setText(formatValue(displayX1Pos()));
  _y1TextController.setText(formatValue(displayY1Pos()));
  _lineRotationTextController.setText(formatValue(lineAngle()));
}

// A move changes the end point's coordinates but neither length nor angle, so those two fields are
// left alone here.
void LineWidgetController::updatePositionFields() {
  WidgetSpecificController::updatePositionFields();
  _x1TextController.setText(formatValue(displayX1Pos()));
  _y1TextController.setText(formatValue(displayY1Pos()));
}

void LineWidgetController::updateTextControllers() {
  WidgetSpecificController::updateTextControllers();
  _lengthTextController.setText(formatValue(displayLength()));
  _x1TextController.setText(formatValue(displayX1Pos()));
  _y1TextController.setText(formatValue(displayY1Pos()));
  _lineRotationTextController.setText(formatValue(lineAngle()));
}

nlohmann::ordered_json LineWidgetController::returnCopyValues() const {
  nlohmann::ordered_json values = buildCommonCopyValues();
  values["length"] = displayLength();
  values["displayX1Pos"] = displayX1Pos();
  values["displayY1Pos"] = displayY1Pos();
  values["lineRotation"] = lineAngle();
  // nlohmann turns a list of pairs that each begin with a string into an object, so this yields
  // three keys, not nested arrays.
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// A stored coordinate is in millimetres from the label's corner, so the label position is added
// back after conversion. A key that is missing or not a number leaves that coordinate as it was.
void LineWidgetController::_restoreSerializedStartPoint(const nlohmann::ordered_json &values) {
  const QPointF label = lineLabelPosition(labelEditorController());
  const auto x = values.find("displayXPos");
  if (x != values.end() && x->is_number())
    setXPos(label.x() + x->get<double>() * canvas_units::perMm);
  const auto y = values.find("displayYPos");
  if (y != values.end() && y->is_number())
    setYPos(label.y() + y->get<double>() * canvas_units::perMm);
}

void LineWidgetController::updateAllValues(const nlohmann::ordered_json &values) {
  applyCommonValues(values);
  _restoreSerializedStartPoint(values);
  updateTextControllers();
  notifyListeners();
}

void LineWidgetController::duplicate() {
  addDuplicate([](LabelEditorController *editor, const QString &id) {
    return std::make_shared<LineWidgetController>(editor, id);
  });
}

// Works in millimetres up to the final scaling by g, the dots per millimetre. A line without
// length prints nothing and is no error, whereas a picture that cannot be allocated or encoded
// throws.
QCoro::Task<QByteArray> LineWidgetController::generateCommand() {
  LabelEditorController *editor = labelEditorController();
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  const double g = dpi / 25.4;
  const double x0 = displayXPos();
  const double y0 = displayYPos();
  const double x1 = displayX1Pos();
  const double y1 = displayY1Pos();
  const double d = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
  if (!(d > 0))
    co_return QByteArray();
  // At least one dot thick, so that a very thin border still leaves a mark.
  const double t = std::max(border() / canvas_units::perMm, 1 / g);
  const double half = t / 2;
  // Half the thickness, at right angles to the line; adding and subtracting it at both ends gives
  // the stroke's four corners. From (0, 0) to (3, 4) with thickness 1 the offset is (-0.4, 0.3),
  // so the box runs from (-0.4, -0.3) to (3.4, 4.3).
  const double nx = -(y1 - y0) / d * half;
  const double ny = (x1 - x0) / d * half;
  const double minX = std::min({x0 + nx, x0 - nx, x1 + nx, x1 - nx});
  const double maxX = std::max({x0 + nx, x0 - nx, x1 + nx, x1 - nx});
  const double minY = std::min({y0 + ny, y0 - ny, y1 + ny, y1 - ny});
  const double maxY = std::max({y0 + ny, y0 - ny, y1 + ny, y1 - ny});
  const double w = dot_count::ceilDots((maxX - minX) * g);
  const double h = dot_count::ceilDots((maxY - minY) * g);
  if (!(w > 0) || !(h > 0))
    co_return QByteArray();
  // Checked while the sizes are still doubles, before they are cut to int and memory is requested.
  checkPrintImageSize(w, h);

  QImage picture(int(w), int(h), QImage::Format_RGBA8888);
  if (picture.isNull())
    throw ElementPrintError(name(), QStringLiteral("cannot allocate the line picture"));
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(t * g);
    // Flat caps end exactly at the end points, as the box assumes; a square cap would reach beyond
    // it and be cut off.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF((x0 - minX) * g, (y0 - minY) * g), QPointF((x1 - minX) * g, (y1 - minY) * g));
  }
  const CaptureImageFormat format =
      GlobalsPrinterProfile::legacyPrinter() ? CaptureImageFormat::pcx : CaptureImageFormat::png;
  const QByteArray bytes = encodeWidgetImage(picture, format, true);
  if (bytes.isEmpty())
    throw ElementPrintError(name(), QStringLiteral("the line picture could not be encoded"));
  // Placed at the box corner, not the start point, because the picture also holds half the stroke
  // beside the line.
  co_return graphicCommandAt(bytes, minX, minY, dpi);
}

void LinePainter::paint(QPainter &painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::black);
  pen.setWidthF(strokeWidth);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLine(start, end);
  painter.restore();
}

// Projects the point on the segment and measures to the nearest place on it. With a stroke of 4
// the reach is 4: for the segment (0, 0) to (10, 0), the point (12, 3) projects to t = 1.2, is
// clamped to the end and lies sqrt(13) away, a hit.
bool LinePainter::hitTest(QPointF point) const {
  const double r = strokeWidth / 2 + 2;
  const QPointF v = end - start;
  const double lengthSquared = v.x() * v.x() + v.y() * v.y();
  const QPointF fromStart = point - start;
  // A segment this short is treated as a dot, which avoids dividing by a length near zero.
  if (lengthSquared <= 1e-6)
    return fromStart.x() * fromStart.x() + fromStart.y() * fromStart.y() <= r * r;
  const double t = std::clamp((fromStart.x() * v.x() + fromStart.y() * v.y()) / lengthSquared, 0.0, 1.0);
  const QPointF nearest = start + t * v;
  const QPointF off = point - nearest;
  return off.x() * off.x() + off.y() * off.y() <= r * r;
}
