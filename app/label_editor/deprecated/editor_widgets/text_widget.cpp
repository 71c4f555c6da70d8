/*
 * Runs a text element of the label editor, from measuring and resizing to the picture sent to the
 * printer. Changes of data, page, font or style measure the text again and fit the box to it,
 * while a resize goes the other way and derives the font size from the new width. That step relies
 * on the least offsets, the text's width and height per unit of font size, which setLeastOffset
 * must refresh when the text or the family changes. For printing, generateCommand takes an
 * override's picture or the rendered content, falls back to a picture laid out here, and places
 * the result as a named graphic.
 */
#include "label_editor/deprecated/editor_widgets/text_widget.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/non_code/text_layout.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/image_command_encoder.h"
#include "link/globals.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace deprecated {

namespace {

// The whole trimmed string must be a finite number above zero: "12" gives 12, while "12pt", "0",
// "inf" and an empty string give the fallback.
double olderParsedSize(const QString &fontSize, double fallback) {
  bool ok = false;
  const double size = fontSize.trimmed().toDouble(&ok);
  return ok && std::isfinite(size) && size > 0 ? size : fallback;
}

// A key that differs between the elements of one run: a random start, then counting.
QString olderNextElementKey() {
  // The counter is atomic, so two threads cannot draw the same value. The mask keeps five
  // hexadecimal digits, so keys repeat only after 1048576 elements.
  static std::atomic<quint32> next{QRandomGenerator::global()->bounded(0x100000u)};
  const quint32 key = next.fetch_add(1) & 0xFFFFF;
  return QStringLiteral("[#%1]").arg(key, 5, 16, QLatin1Char('0'));
}

// The non-negative remainder of a turn; 0 for a whole number of turns.
bool olderIsTurned(double degrees) {
  if (degrees == 0 || !std::isfinite(degrees))
    return false;
  // fmod keeps the sign of its first argument, so -90 becomes 270.
  double rest = std::fmod(degrees, 360.0);
  if (rest < 0)
    rest += 360.0;
  return rest != 0;
}

}  // namespace

// Measures text without drawing it: a multi-line text is laid out against a width of 200, a single
// line without a limit. The negated comparison also catches a font size that is not a number, and
// gives an empty size.
QSizeF _textSize(const QString &text, const TextLayoutStyle &style, bool multiLine, double scale) {
  TextLayoutStyle scaled = style;
  scaled.scale = scale;
  if (!(scaled.fontSize > 0))
    return {0, 0};
  const TextLaidOut laid =
      textLayOut(text, scaled, !multiLine, multiLine ? std::optional<double>(200) : std::nullopt, false);
  // The width gets a quarter unit of slack per UTF-16 unit, so 12 Latin letters add 3.
  return {laid.width + 0.25 * double(text.size()), laid.height};
}

void CustomTextPainter::paint(QPainter &painter, QSizeF) const {
  if (!(style.fontSize > 0))
    return;
  TextLayoutStyle plain = style;
  // The layout must not draw these lines itself, since they are drawn by hand below at adjustable
  // distances.
  plain.underline = plain.strikeThrough = plain.overline = false;
  const TextLaidOut laid =
      textLayOut(text, plain, !multiLine, multiLine ? std::optional<double>(width) : std::nullopt, false);
  painter.save();
  painter.setPen(color);
  laid.layout->draw(&painter, QPointF(0, 0));
  const double f = style.fontSize;
  QPen pen(color);
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  const double w = laid.width;
  const double h = laid.height;
  if (style.underline) {
    // A larger distance moves the line down: height 24, font size 20 and distance 3 give 24 - 2 +
    // 3 = 25.
    const double y = h - 0.1 * f + underlineDistance;
    painter.drawLine(QPointF(0, y), QPointF(w, y));
  }
  if (style.strikeThrough)
    painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
  if (style.overline) {
    // Here a larger distance moves the line up: font size 20 and distance 3 give 2 - 3 = -1, just
    // above the box.
    const double y = 0.1 * f - overlineDistance;
    painter.drawLine(QPointF(0, y), QPointF(w, y));
  }
  painter.restore();
}

// Compares field by field. A property that is added to the drawing needs a term here too, or two
// painters that differ only in it compare equal.
bool CustomTextPainter::operator==(const CustomTextPainter &o) const {
  const TextLayoutStyle &a = style;
  const TextLayoutStyle &b = o.style;
  return text == o.text && color == o.color && underlineDistance == o.underlineDistance &&
         overlineDistance == o.overlineDistance && multiLine == o.multiLine && width == o.width &&
         a.family == b.family && a.fontSize == b.fontSize && a.scale == b.scale && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline && a.strikeThrough == b.strikeThrough &&
         a.overline == b.overline;
}

// Returns the image itself when there is nothing to turn; otherwise the result is large enough for
// the turned corners, and the areas the image leaves free keep the background.
QImage turnedAboutCentre(const QImage &image, double degrees, const QColor &background) {
  if (!olderIsTurned(degrees) || image.isNull())
    return image;
  const double r = qDegreesToRadians(degrees);
  const double c = std::abs(std::cos(r));
  const double n = std::abs(std::sin(r));
  const int w = image.width();
  const int h = image.height();
  // The bounding box of the turned rectangle, rounded up: 100 by 40 at 30 degrees needs 86.6 + 20
  // by 50 + 34.6, so 107 by 85 pixels.
  const int turnedW = int(std::ceil(w * c + h * n));
  const int turnedH = int(std::ceil(w * n + h * c));
  QImage turned(std::max(turnedW, 1), std::max(turnedH, 1), QImage::Format_ARGB32);
  turned.fill(background);
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Whole-pixel centres, so that a quarter turn maps pixels onto pixels.
  painter.translate(turned.width() / 2, turned.height() / 2);
  painter.rotate(degrees);
  painter.drawImage(QPoint(-w / 2, -h / 2), image);
  painter.end();
  return turned;
}

TextWidgetController::TextWidgetController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid), _elementKeyText(olderNextElementKey()) {
  setIcon(kIcon);
  setLabelWidgetType(LabelWidgetType::text);
  updateName(globals::isNonChineseLanguage ? QStringLiteral("Text") : QStringLiteral("文本控件"), false);
  initializeDescriptionIndex();
  // A starting value from the printer's resolution; updateAllValues can replace it with a stored
  // one.
  _imageScale = dotsPerCanvasUnit(printDpi());
  // The closure holds a bare this, so it must not be called after the controller is gone.
  copyCurrentWidget = [this] {
    addDuplicate([](LabelEditorController *e, const QString &id) {
      return std::make_shared<TextWidgetController>(e, id);
    });
  };
}

const QStringList &TextWidgetController::fontSizeOptions() {
  static const QStringList sizes{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "12",
                                 "15", "16", "18", "20", "21", "24", "28", "32", "36", "40", "44"};
  return sizes;
}

const QStringList &TextWidgetController::alignmentNames() {
  static const QStringList names{QStringLiteral("Text Align Center Left"),
                                 QStringLiteral("Text Align Center"),
                                 QStringLiteral("Text Align Center Right")};
  return names;
}

int TextWidgetController::printDpi() const {
  LabelEditorController *editor = labelEditorController();
  // Without an editor the resolution comes from the global printer profile.
  return editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
}

void TextWidgetController::setAlignment(OlderTextAlign alignment) {
  _alignment = alignment;
  notifyListeners();
}

// Builds the graphic's name from the page and the ASCII letters and digits of the key, dropping
// brackets and the hash sign: page 2 with [#0002a] gives text20002a.
QString TextWidgetController::graphicName(int page, const QString &keyText) {
  QString key;
  for (const QChar c : keyText)
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      key += c;
  return QStringLiteral("text") + QString::number(page) + key;
}

// Stored values.

nlohmann::ordered_json TextWidgetController::returnCopyValues() const {
  // The keys written here are the ones updateAllValues reads, so a key must be added or renamed in
  // both.
  nlohmann::ordered_json values = buildCommonCopyValues();
  values["scale"] = _scale;
  values["ratio"] = _ratio;
  values["imageScale"] = _imageScale;
  values["leastOffsetX"] = _leastOffsetX;
  values["leastOffsetY"] = _leastOffsetY;
  values["isTextUnderlined"] = _isTextUnderlined;
  values["isTextThroughLined"] = _isTextThroughLined;
  values["isTextBeyondLined"] = _isTextBeyondLined;
  values["isTextItalic"] = _isTextItalic;
  values["isTextBold"] = _isTextBold;
  values["isMultiLine"] = _isMultiLine;
  values["underlineDistance"] = _underlineDistance;
  values["overlineDistance"] = _overlineDistance;
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// Restores what returnCopyValues stored. An exception is logged and ends the reading, but fields
// already read keep their new values, and the steps after the catch still run so that offsets,
// text controllers and listeners follow whatever was restored.
void TextWidgetController::updateAllValues(const nlohmann::ordered_json &values) {
  try {
    applyCommonValues(values);
    const std::pair<const char *, double *> leading[] = {{"scale", &_scale},
                                                         {"ratio", &_ratio},
                                                         {"imageScale", &_imageScale},
                                                         {"leastOffsetX", &_leastOffsetX},
                                                         {"leastOffsetY", &_leastOffsetY}};
    for (const auto &[key, field] : leading)
      stored_values::readDouble(values, key, *field);
    // "textBackReverse" is a common key, restored with them.
    const std::pair<const char *, bool *> flags[] = {{"isTextUnderlined", &_isTextUnderlined},
                                                     {"isTextThroughLined", &_isTextThroughLined},
                                                     {"isTextBeyondLined", &_isTextBeyondLined},
                                                     {"isTextItalic", &_isTextItalic},
                                                     {"isTextBold", &_isTextBold},
                                                     {"isMultiLine", &_isMultiLine}};
    for (const auto &[key, field] : flags)
      stored_values::readBool(values, key, *field);
    stored_values::readDouble(values, "underlineDistance", _underlineDistance);
    stored_values::readDouble(values, "overlineDistance", _overlineDistance);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("更新文字组件属性失败"), QString::fromUtf8(error.what()));
  }
  setLeastOffset(std::vector<double>{_leastOffsetX, _leastOffsetY, _leastOffsetX, _leastOffsetY});
  updateTextControllers();
  notifyListeners();
}

// Measuring.

TextLayoutStyle TextWidgetController::measureStyle() const {
  TextLayoutStyle style;
  style.family = fontFamily();
  // A size that cannot be parsed becomes 0, for which _textSize gives an empty size and the
  // painter draws nothing.
  style.fontSize = olderParsedSize(fontSize(), 0);
  style.scale = _scale;
  style.bold = _isTextBold;
  style.italic = _isTextItalic;
  style.underline = _isTextUnderlined;
  style.strikeThrough = _isTextThroughLined;
  style.overline = _isTextBeyondLined;
  return style;
}

QSizeF TextWidgetController::getTextSize() const {
  return deprecated::_textSize(displayData(), measureStyle(), _isMultiLine, _scale);
}

// Measures the text in a plain style at font size 20 and divides by 20, which leaves the extent
// per unit of font size. A width of 90 gives 4.5, and addToDimensions later turns a width of 108
// into font size 108 / 4.5 = 24.
void TextWidgetController::setLeastOffset() {
  TextLayoutStyle plain;
  plain.family = fontFamily();
  plain.fontSize = 20;
  const QSizeF size = deprecated::_textSize(displayData(), plain, _isMultiLine, _scale);
  _leastOffsetX = size.width() / 20;
  _leastOffsetY = size.height() / 20;
  setLeastOffset(std::vector<double>{_leastOffsetX, _leastOffsetY, _leastOffsetX, _leastOffsetY});
}

void TextWidgetController::fitToText() {
  const QSizeF size = getTextSize();
  updateDimensions(size.width(), size.height(), false);
}

bool TextWidgetController::outOfBounds(double x, double y, double w, double h) {
  if (textBoxOutOfBounds(*this, x, y, w, h)) {
    updateTextControllers();
    return true;
  }
  return false;
}

void TextWidgetController::updateData(bool undo) {
  // The base class goes first, so that the measuring below sees the state it leaves.
  WidgetSpecificController::updateData(undo);
  fitToText();
  setLeastOffset();
}

void TextWidgetController::updatePageIndex(int page) {
  WidgetSpecificController::updatePageIndex(page);
  fitToText();
  setLeastOffset();
}

// Turns a size change by the rotation before adding it: at 0 degrees dw goes to the width, at 90
// degrees dh does. The bounds are checked on the new size before anything is set, so a refused
// change leaves width, height and font size as they were.
void TextWidgetController::addToDimensions(double dw, double dh, double rotation) {
  const double a = qDegreesToRadians(rotation);
  const double w = width() + dw * std::cos(a) + dh * std::sin(a);
  const double h = height() + dw * std::sin(a) + dh * std::cos(a);
  if (outOfBounds(xPos(), yPos(), w, h))
    return;
  setWidthValue(w);
  setHeightValue(h);
  // A text without width has a zero offset, which cannot be divided by; the font size then stays.
  if (_leastOffsetX != 0)
    setFontSizeValue(::TextWidgetController::fontSizeText(width() / _leastOffsetX));
  updateTextControllers();
  notifyListeners();
}

void TextWidgetController::updateFontFamily(const QString &family, bool undo) {
  WidgetSpecificController::updateFontFamily(family, undo);
  // The extent per unit of font size depends on the family, so it is measured again here.
  setLeastOffset();
  fitToText();
}

void TextWidgetController::updateFontSize(const QString &text, bool undo) {
  // Unusable input is dropped before the base class sees it. The least offsets need no update
  // afterwards, since they are measured at a fixed size.
  if (!(olderParsedSize(text, 0) > 0))
    return;
  WidgetSpecificController::updateFontSize(text, undo);
  fitToText();
}

// The shared path of the style setters; flag refers to one of this object's own members. The
// current values are stored before the flag changes, as the old state would be lost otherwise.
// Setting the value it already has does nothing, so it neither stores values nor notifies
// listeners.
void TextWidgetController::setStyleFlag(bool &flag, bool on) {
  if (flag == on)
    return;
  storeCurrentValues();
  flag = on;
  fitToText();
  notifyListeners();
}

void TextWidgetController::setIsTextBold(bool on) {
  setStyleFlag(_isTextBold, on);
}
void TextWidgetController::setIsTextItalic(bool on) {
  setStyleFlag(_isTextItalic, on);
}
void TextWidgetController::setIsTextUnderlined(bool on) {
  setStyleFlag(_isTextUnderlined, on);
}
void TextWidgetController::setIsTextBeyondLined(bool on) {
  setStyleFlag(_isTextBeyondLined, on);
}
void TextWidgetController::setIsTextThroughLined(bool on) {
  setStyleFlag(_isTextThroughLined, on);
}

// Painting and the print picture.

CustomTextPainter TextWidgetController::contentPainter() const {
  CustomTextPainter painter;
  painter.text = displayData();
  painter.style = measureStyle();
  // Reversed text is white, and relies on paintContent to fill the black ground first.
  painter.color = textBackReverse() ? Qt::white : Qt::black;
  painter.underlineDistance = _underlineDistance;
  painter.overlineDistance = _overlineDistance;
  painter.multiLine = _isMultiLine;
  painter.width = width();
  return painter;
}

void TextWidgetController::paintContent(QPainter &painter) const {
  // The absolute values keep the filled area in place for a negative width or height.
  const QSizeF size(std::abs(width()), std::abs(height()));
  if (textBackReverse())
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::black);
  contentPainter().paint(painter, size);
}

// Renders the content, turns it about its centre and encodes it as PNG. A failure is logged and
// gives empty bytes, which generateCommand takes as the sign to use _renderTextToPngBytes.
QByteArray TextWidgetController::getWidgetAreaImage(double pixelRatio) const {
  try {
    const QImage content = renderContentImage(pixelRatio);
    if (content.isNull())
      return {};
    checkPrintImageSize(content.width(), content.height());
    QImage image(content.size(), QImage::Format_ARGB32);
    image.fill(textBackReverse() ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, content);
    painter.end();
    // The print place keeps the element's centre for a turned text (generateCommand),
    // so the picture is turned about its centre as the drawn one is.
    const QImage turned = turnedAboutCentre(image, rotation(), textBackReverse() ? Qt::black : Qt::white);
    // Checked a second time because turning enlarges the picture.
    checkPrintImageSize(turned.width(), turned.height());
    return ImageProcessingService::encode(turned, CaptureImageFormat::png, false);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("生成文字组件图像失败"), QString::fromUtf8(error.what()));
    return {};
  }
}

// Gives the factor that fits the text into the canvas without ever enlarging it. Text of 300 by 50
// on 200 by 20 first gets 0.667 for the width; the height would still be 33.3, so the factor drops
// to 20 / 50 = 0.4, at which both sides fit.
double TextWidgetController::_fitScale(double textWidth, double textHeight, double canvasWidth,
                                       double canvasHeight) {
  double s = 1;
  if (textWidth > canvasWidth && textWidth > 0)
    s = canvasWidth / textWidth;
  if (textHeight * s > canvasHeight && textHeight > 0)
    s = canvasHeight / textHeight;
  return std::clamp(s, 0.001, 1.0);
}

QByteArray TextWidgetController::_renderTextToPngBytes() const {
  try {
    const bool reverse = textBackReverse();
    TextLayoutStyle style = measureStyle();
    // Unlike measureStyle, this picture falls back to size 16, so an unreadable font size still
    // prints.
    style.fontSize = olderParsedSize(fontSize(), 16);
    style.scale = _imageScale;
    // No wrapping width is given even for multi-line text; a layout that is too wide is scaled
    // down below.
    const TextLaidOut laid = textLayOut(displayData(), style, !_isMultiLine, std::nullopt, false);
    // At least one pixel a side, so an element without extent still gives a valid image.
    const double canvasW = std::max(1.0, width() * _imageScale);
    const double canvasH = std::max(1.0, height() * _imageScale);
    checkPrintImageSize(canvasW, canvasH);
    QImage image(std::max(1, int(canvasW)), std::max(1, int(canvasH)), QImage::Format_ARGB32);
    image.fill(reverse ? Qt::black : Qt::white);
    const double s = _fitScale(laid.width, laid.height, canvasW, canvasH);
    double x = 0;
    if (_alignment == OlderTextAlign::center)
      x = (canvasW - laid.width * s) / 2;
    else if (_alignment == OlderTextAlign::centerRight)
      x = canvasW - laid.width * s;
    const double y = (canvasH - laid.height * s) / 2;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(reverse ? Qt::white : Qt::black);
    // Moving before scaling keeps x and y in canvas pixels; in the other order they would shrink
    // by s as well.
    painter.translate(x, y);
    if (s < 1)
      painter.scale(s, s);
    laid.layout->draw(&painter, QPointF(0, 0));
    // The outline below is given in picture pixels, so the text's offset and scale must be gone.
    painter.resetTransform();
    if (!reverse) {
      // The outline lies on the picture's edge pixels.
      painter.setRenderHint(QPainter::Antialiasing, false);
      QPen pen(Qt::black);
      pen.setWidth(1);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
    }
    painter.end();
    const QImage turned = turnedAboutCentre(image, rotation(), reverse ? Qt::black : Qt::white);
    checkPrintImageSize(turned.width(), turned.height());
    return ImageProcessingService::encode(turned, CaptureImageFormat::png, false);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("生成文字组件图像失败"), QString::fromUtf8(error.what()));
    return {};
  }
}

QCoro::Task<QByteArray> TextWidgetController::generateCommand() {
  const int dpi = printDpi();
  // Nothing to print gives no command; a text whose picture cannot be made stops the
  // print (a graphic of no bytes is never sent).
  if (displayData().isEmpty())
    co_return QByteArray();
  QByteArray bytes;
  if (printImageOverride) {
    // The copy lives in the coroutine's frame, so the callable outlasts the suspension even if
    // printImageOverride is replaced meanwhile.
    const auto override = printImageOverride;
    bytes = co_await override(_imageScale);
  } else {
    bytes = getWidgetAreaImage(_imageScale);
  }
  // Covers both an override that returned nothing and a content picture that failed.
  if (bytes.isEmpty())
    bytes = _renderTextToPngBytes();
  if (bytes.isEmpty())
    throw ElementPrintError(name(), QStringLiteral("the text picture could not be made"));
  double x = displayXPos();
  double y = displayYPos();
  // The turned picture has a larger or smaller box, so its top left corner moves to keep the
  // centre. An element of 50 by 20 mm at 90 degrees shifts by 25 - 10 = 15 in x and 10 - 25 = -15
  // in y.
  if (olderIsTurned(rotation())) {
    const double r = qDegreesToRadians(rotation());
    const double w = width() / canvas_units::perMm;
    const double h = height() / canvas_units::perMm;
    const double c = std::abs(std::cos(r));
    const double n = std::abs(std::sin(r));
    x += w / 2 - (w * c + h * n) / 2;
    y += h / 2 - (w * n + h * c) / 2;
  }
  // Page and element key together keep the names of different elements and pages apart.
  co_return graphicCommandAt(bytes, x, y, dpi, graphicName(pageIndex(), _elementKeyText));
}

}  // namespace deprecated
