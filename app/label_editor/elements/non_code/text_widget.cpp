/*
 * Keeps a text element's box fitted to its text, paints the text and turns it into printer
 * commands. A style change is measured through _textSize, whose result becomes the box;
 * CustomTextPainter lays the text out again with the same font settings, so measuring and painting
 * have to change together. Dragging works the other way round: the new width gives the font size,
 * through the ratio kept in leastOffset. For printing, generateCommand chooses between a native
 * text line and a captured picture, and a text with an effective printer clock can go out only as
 * the native line.
 */
#include "label_editor/elements/non_code/text_widget.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/text_layout.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/dot_count.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/image_command_encoder.h"
#include "label_editor/services/printer_clock_link_segments.h"
#include "link/globals.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The shortest decimal text that reads back as the same double, with ".0" for whole ones.
QString textShortestDecimal(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // Only plain whole numbers get the suffix: 12 becomes "12.0", while 12.5, exponent forms, "nan"
  // and "inf" stay as they are.
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
      !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i')))
    text += QStringLiteral(".0");
  return text;
}

// Returns 0 for anything that is not a finite number above 0, and measuring and painting take 0 to
// mean that there is nothing to show. Spaces around the number are accepted, so " 12 " gives 12.
double textParsedSize(const QString &fontSize) {
  bool ok = false;
  const double size = fontSize.trimmed().toDouble(&ok);
  return ok && std::isfinite(size) && size > 0 ? size : 0;
}

}  // namespace

QFont TextLayoutStyle::font() const {
  QFont f;
  f.setFamilies({family, QString::fromLatin1(text_metrics::fallbackFamily)});
  const double pixelSize = fontSize * scale;
  // Converts pixels to points on the measuring device: at 96 dpi, 20 pixels are 15 points. QFont
  // refuses a point size of 0 or less, so a tiny one stands in for it.
  f.setPointSizeF(pixelSize > 0 ? pixelSize * 72.0 / textMeasureDevice().logicalDpiY() : 0.001);
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setItalic(italic);
  // The spacing is absolute and is not multiplied by the scale.
  f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setUnderline(underline);
  f.setStrikeOut(strikeThrough);
  f.setOverline(overline);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

// Puts each code point on a line of its own, so "AB" becomes "A", newline, "B". A surrogate pair
// stays together, because half a pair is not a character; a lone surrogate still gets its own
// line.
QString sidewaysColumnText(const QString &text) {
  QStringList points;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    points.append(text.mid(i, pair ? 2 : 1));
    if (pair)
      ++i;
  }
  return points.join(QLatin1Char('\n'));
}

// Sideways is tested before multi-line and so wins if both are set. The aspect ratio counts only
// for the single-line case.
QSizeF _textSize(const QString &text, const TextLayoutStyle &style, bool multiLine, double aspectRatio,
                 bool isSideways, double multiLineWidth) {
  if (!(style.fontSize > 0))
    return {0, 0};
  if (isSideways) {
    const TextLaidOut column = textLayOut(sidewaysColumnText(text), style, false, std::nullopt, true);
    // The column is painted turned by a quarter, so its height becomes the box width and its width
    // the box height.
    return {column.height, column.width};
  }
  if (multiLine) {
    const TextLaidOut block = textLayOut(text, style, false, multiLineWidth, false);
    // The width is an input here and comes back unchanged; only the height follows from the
    // wrapping.
    return {multiLineWidth, block.height};
  }
  const TextLaidOut line = textLayOut(text, style, true, std::nullopt, false);
  double width = line.width + 0.25 * double(text.size());
  if (aspectRatio > 0)
    width *= aspectRatio;
  return {width, line.height};
}

// Mirrors the whole content within its box: after the shift and the negative scale, x lands on
// width - x and y on height - y. The painter's state is restored, so whatever is drawn next is not
// mirrored.
void CustomTextPainter::paint(QPainter &painter, QSizeF size) const {
  const bool mirrored = mirrorHorizontal || mirrorVertical;
  if (mirrored) {
    painter.save();
    if (mirrorHorizontal) {
      painter.translate(size.width(), 0);
      painter.scale(-1, 1);
    }
    if (mirrorVertical) {
      painter.translate(0, size.height());
      painter.scale(1, -1);
    }
  }
  _paintContent(painter, size);
  if (mirrored)
    painter.restore();
}

// Draws one of three layouts, chosen in the same order as in _textSize. Each path restores the
// painter before it returns.
void CustomTextPainter::_paintContent(QPainter &painter, QSizeF size) const {
  if (!(style.fontSize > 0))
    return;
  painter.save();
  painter.setPen(color);
  if (sideways) {
    const TextLaidOut column = textLayOut(sidewaysColumnText(text), style, false, std::nullopt, true);
    // Moves the origin to the bottom left and turns a quarter anticlockwise, so a layout point (x,
    // y) lands on (y, height - x). The first character therefore ends up at the left of the box.
    painter.translate(0, size.height());
    painter.rotate(-90);
    column.layout->draw(&painter, QPointF(0, 0));
    painter.restore();
    return;
  }
  if (multiLine) {
    TextLayoutStyle block = style;
    // A spacing of exactly 1 keeps the font's natural line height instead of forcing the line to
    // the pixel size. measureStyle follows the same rule, which keeps the measured height equal to
    // the painted one.
    block.lineHeight = lineSpacing != 1.0 ? std::optional<double>(lineSpacing) : std::nullopt;
    const TextLaidOut laid = textLayOut(text, block, false, width, false);
    laid.layout->draw(&painter, QPointF(0, 0));
    painter.restore();
    return;
  }
  TextLayoutStyle plain = style;
  // The font's own lines are switched off because they are drawn by hand below. Left on, they
  // would appear twice and be stretched with the glyphs.
  plain.underline = plain.strikeThrough = plain.overline = false;
  plain.lineHeight.reset();
  const TextLaidOut line = textLayOut(text, plain, true, std::nullopt, false);
  double w = line.width;
  // Centres the line vertically; the value is negative when the box is lower than the text.
  const double y0 = (size.height() - line.height) / 2;
  // This inner save confines the horizontal stretch to the glyphs. The lines below are drawn
  // unstretched, which is why w has been multiplied by the ratio already.
  painter.save();
  if (aspectRatio > 0) {
    w *= aspectRatio;
    if (aspectRatio != 1.0)
      painter.scale(aspectRatio, 1);
  }
  line.layout->draw(&painter, QPointF(0, y0));
  painter.restore();
  // d is the distance from the line's top to its baseline and f the font size in pixels. With d =
  // 18 and f = 20 the underline sits at y0 + 18 and the strike-through at y0 + 18 - 7 = y0 + 11.
  const double d = line.ascent;
  const double f = style.fontSize * style.scale;
  QPen pen(color);
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  if (style.underline)
    painter.drawLine(QPointF(0, y0 + d), QPointF(w, y0 + d));
  if (style.strikeThrough)
    painter.drawLine(QPointF(0, y0 + d - 0.35 * f), QPointF(w, y0 + d - 0.35 * f));
  if (style.overline)
    painter.drawLine(QPointF(0, y0 + line.height - d), QPointF(w, y0 + line.height - d));
  painter.restore();
}

QString TextWidgetController::fontSizeText(double size) {
  return textShortestDecimal(size);
}

// A new element starts with a single constant link, so it has text to show at once. With an editor
// the link is registered through the editor's data linker; without one it is attached directly.
TextWidgetController::TextWidgetController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid) {
  setIcon(kIcon);
  setLabelWidgetType(LabelWidgetType::text);
  updateName(globals::isNonChineseLanguage ? QStringLiteral("Text") : QStringLiteral("文本控件"), false);
  auto constant = std::make_shared<ConstDataLinkInformation>(QStringLiteral("12345678"));
  if (editor)
    editor->dataLinker()->addLinker(this, constant);
  else
    appendDataLinker(constant);
  initializeDescriptionIndex();
  copyCurrentWidget = [this] { duplicate(); };
}

void TextWidgetController::duplicate() {
  addDuplicate([](LabelEditorController *editor, const QString &id) {
    return std::make_shared<TextWidgetController>(editor, id);
  });
}

// Both the native command and the picture take their resolution from here, so positions and sizes
// in dots agree. An element without an editor uses the printer profile's value.
int TextWidgetController::printDpi() const {
  LabelEditorController *editor = labelEditorController();
  return editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
}

// Stored values.

nlohmann::ordered_json TextWidgetController::returnCopyValues() const {
  // The keys have to match those read in updateAllValues. The line breaks remembered in
  // _savedMultiLineText are not among the fields added here.
  nlohmann::ordered_json values = buildCommonCopyValues();
  values["isTextUnderlined"] = _isTextUnderlined;
  values["isTextThroughLined"] = _isTextThroughLined;
  values["isTextBeyondLined"] = _isTextBeyondLined;
  values["isTextItalic"] = _isTextItalic;
  values["isTextBold"] = _isTextBold;
  values["isMultiLine"] = _isMultiLine;
  values["isSideways"] = _isSideways;
  values["letterSpacing"] = _letterSpacing;
  values["lineSpacing"] = _lineSpacing;
  values["aspectRatio"] = _aspectRatio;
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// An exception ends the reading, but what was read before it stays: the common values come first,
// then the flags, then the numbers. The refresh and the notification after the catch run either
// way. The text is not measured again here.
void TextWidgetController::updateAllValues(const nlohmann::ordered_json &values) {
  try {
    applyCommonValues(values);
    const std::pair<const char *, bool *> flags[] = {{"isTextUnderlined", &_isTextUnderlined},
                                                     {"isTextThroughLined", &_isTextThroughLined},
                                                     {"isTextBeyondLined", &_isTextBeyondLined},
                                                     {"isTextItalic", &_isTextItalic},
                                                     {"isTextBold", &_isTextBold},
                                                     {"isMultiLine", &_isMultiLine},
                                                     {"isSideways", &_isSideways}};
    for (const auto &[key, field] : flags)
      stored_values::readBool(values, key, *field);
    const std::pair<const char *, double *> numbers[] = {
        {"letterSpacing", &_letterSpacing}, {"lineSpacing", &_lineSpacing}, {"aspectRatio", &_aspectRatio}};
    for (const auto &[key, field] : numbers)
      stored_values::readDouble(values, key, *field);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("更新文字组件属性失败"), QString::fromUtf8(error.what()));
  }
  showAspectRatio();
  updateTextControllers();
  notifyListeners();
}

void TextWidgetController::showAspectRatio() {
  // Only the shown text is rounded: a ratio of 1.33 reads "1.3" while the field keeps 1.33.
  _aspectRatioTextController.setText(QString::number(_aspectRatio, 'f', 1));
}

// Measuring and the fit rule.

TextLayoutStyle TextWidgetController::measureStyle() const {
  TextLayoutStyle style;
  style.family = fontFamily();
  style.fontSize = textParsedSize(fontSize());
  style.bold = _isTextBold;
  style.italic = _isTextItalic;
  // contentPainter uses the same factor of 5; if the two differed, the painted text would no
  // longer fill the measured box.
  style.letterSpacing = 5 * _letterSpacing;
  if (_isMultiLine && _lineSpacing != 1.0)
    style.lineHeight = _lineSpacing;
  style.underline = _isTextUnderlined;
  style.strikeThrough = _isTextThroughLined;
  style.overline = _isTextBeyondLined;
  return style;
}

QSizeF TextWidgetController::getTextSize() const {
  // The 200 has no effect, because _textSize uses this width only for multi-line text.
  return _textSize(displayCharTemplateData(), measureStyle(), _isMultiLine, _aspectRatio, _isSideways,
                   _isMultiLine ? width() : 200);
}

// Stores the box size per unit of font size, measured at size 20: a text 100 wide at that size
// gives 5. addToDimensions divides by it to find the font size for a dragged width. Multi-line
// text stores zeros, which turns that off. Bold and italic are left out, so setStyleFlag has no
// need to refresh it.
void TextWidgetController::setLeastOffset() {
  if (_isMultiLine) {
    setLeastOffset(std::vector<double>{0.0, 0.0});
    return;
  }
  TextLayoutStyle plain;
  plain.family = fontFamily();
  plain.fontSize = 20;
  plain.letterSpacing = 5 * _letterSpacing;
  const QSizeF size = _textSize(displayCharTemplateData(), plain, false, _aspectRatio, _isSideways);
  setLeastOffset(std::vector<double>{size.width() / 20, size.height() / 20});
}

// Gives the width of an "M" at the current size and letter spacing in regular weight, or 0 when
// the font size is unusable.
double TextWidgetController::getMinCharWidth() const {
  TextLayoutStyle style;
  style.family = fontFamily();
  style.fontSize = textParsedSize(fontSize());
  style.letterSpacing = 5 * _letterSpacing;
  if (!(style.fontSize > 0))
    return 0;
  return textLayOut(QStringLiteral("M"), style, true, std::nullopt, false).width;
}

bool textBoxOutOfBounds(const WidgetSpecificController &element, double x, double y, double w, double h) {
  // Comparisons with NaN are false, so without this test a NaN position or size would pass as
  // inside.
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
  // The upper limit for y is 20, not 0, and either side may be 2.5 but no less. The rotation is
  // not taken into account.
  return !finite || x < 0 || y < 20 || x + w > element.getDesignAreaWidth() ||
         y + h > element.getDesignAreaHeight() || w < 2.5 || h < 2.5;
}

// More than a test: when the box is refused, the input fields are refreshed so that they show the
// values still held.
bool TextWidgetController::outOfBounds(double x, double y, double w, double h) {
  if (textBoxOutOfBounds(*this, x, y, w, h)) {
    updateTextControllers();
    return true;
  }
  return false;
}

// Writes the size with no bounds test, for preview copies.
void TextWidgetController::_applyPreviewDimensions(double w, double h) {
  setWidthValue(w);
  setHeightValue(h);
  updateTextControllers();
  notifyListeners();
}

void TextWidgetController::_updateDimensionsKeepCenter(double w, double h) {
  // Has to be worked out before the new width is stored. An element at x = 100 that grows from 40
  // to 60 wide moves to 100 - 10 = 90, so its centre stays at 120.
  const double newX = xPos() - (w - width()) / 2;
  // If the centred box does not fit, x is left alone and the size goes through the ordinary
  // update. Preview copies skip the test.
  if (!isPreviewCopy() && outOfBounds(newX, yPos(), w, h)) {
    updateDimensions(w, h, false);
    return;
  }
  setXPos(newX);
  setWidthValue(w);
  setHeightValue(h);
  updateTextControllers();
  notifyListeners();
}

void TextWidgetController::_applySingleLineDimensions(double w, double h) {
  if (expandFromCenter())
    _updateDimensionsKeepCenter(w, h);
  else if (isPreviewCopy())
    _applyPreviewDimensions(w, h);
  else
    updateDimensions(w, h, false);
}

// Fits the box after a change of data or page. Unlike measureAndApply, it respects growing from
// the centre (single-line only) and the direct path for preview copies.
void TextWidgetController::applyFit() {
  const QSizeF size = getTextSize();
  if (!_isMultiLine)
    _applySingleLineDimensions(size.width(), size.height());
  else if (isPreviewCopy())
    _applyPreviewDimensions(size.width(), size.height());
  else
    updateDimensions(size.width(), size.height(), false);
}

void TextWidgetController::measureAndApply() {
  const QSizeF size = getTextSize();
  // Passing false leaves the undo snapshot to the setter that called this, so one change does not
  // become two undo steps.
  updateDimensions(size.width(), size.height(), false);
}

void TextWidgetController::updateData(bool undo) {
  // The base has to refresh the data first, since the fit and the ratio are both measured from the
  // text now displayed.
  WidgetSpecificController::updateData(undo);
  applyFit();
  setLeastOffset();
}

void TextWidgetController::updatePageIndex(int page) {
  // Another page can show another text, so the box is fitted after the base has switched.
  WidgetSpecificController::updatePageIndex(page);
  applyFit();
}

// Takes the whole step or none of it, and records no undo snapshot.
void TextWidgetController::addToDimensions(double dw, double dh, double) {
  if (outOfBounds(xPos(), yPos(), width() + dw, height() + dh))
    return;
  setHeightValue(height() + dh);
  setWidthValue(width() + dw);
  // The font size follows the width alone: 150 wide at 5 per unit gives "30.0". Multi-line text
  // has a ratio of 0, so dragging changes only its box and the division by zero is avoided.
  if (leastOffset().size() >= 1 && leastOffset()[0] != 0)
    setFontSizeValue(textShortestDecimal(width() / leastOffset()[0]));
  updateTextControllers();
  notifyListeners();
}

// Font and style setters.

void TextWidgetController::updateFontFamily(const QString &family, bool undo) {
  WidgetSpecificController::updateFontFamily(family, undo);
  // The width per unit of font size differs between families, so it is measured again once the new
  // one is set.
  setLeastOffset();
  measureAndApply();
  notifyListeners();
}

void TextWidgetController::updateFontSize(const QString &text, bool undo) {
  // A text that does not parse as a font size changes nothing and notifies nobody. leastOffset
  // stays valid after a size change, because it is measured at a fixed size.
  if (!LabelEditorConfig::parseFontSize(text))
    return;
  WidgetSpecificController::updateFontSize(text, undo);
  measureAndApply();
  notifyListeners();
}

// The flag is a reference to one of the controller's own fields. Setting the value it already has
// returns early, which avoids an undo step that changes nothing; otherwise the snapshot has to be
// taken before the write.
void TextWidgetController::setStyleFlag(bool &flag, bool on, bool undo) {
  if (flag == on)
    return;
  if (undo)
    storeCurrentValues();
  flag = on;
  measureAndApply();
  notifyListeners();
}

void TextWidgetController::setIsTextBold(bool on, bool undo) {
  setStyleFlag(_isTextBold, on, undo);
}
void TextWidgetController::setIsTextItalic(bool on, bool undo) {
  setStyleFlag(_isTextItalic, on, undo);
}
void TextWidgetController::setIsTextUnderlined(bool on, bool undo) {
  setStyleFlag(_isTextUnderlined, on, undo);
}
void TextWidgetController::setIsTextBeyondLined(bool on, bool undo) {
  setStyleFlag(_isTextBeyondLined, on, undo);
}
void TextWidgetController::setIsTextThroughLined(bool on, bool undo) {
  setStyleFlag(_isTextThroughLined, on, undo);
}

void TextWidgetController::setLetterSpacing(double spacing, bool undo) {
  if (spacing == _letterSpacing)
    return;
  if (undo)
    storeCurrentValues();
  _letterSpacing = spacing;
  setLeastOffset();
  measureAndApply();
  notifyListeners();
}

// leastOffset needs no refresh: line spacing does not enter the single-line measure, and
// multi-line text keeps zeros there.
void TextWidgetController::setLineSpacing(double spacing) {
  if (spacing == _lineSpacing)
    return;
  storeCurrentValues();
  _lineSpacing = spacing;
  measureAndApply();
  notifyListeners();
}

void TextWidgetController::setAspectRatio(double ratio) {
  if (ratio == _aspectRatio)
    return;
  storeCurrentValues();
  _aspectRatio = ratio;
  showAspectRatio();
  setLeastOffset();
  // The ratio stretches only the width, so the height is kept as it is.
  updateDimensions(getTextSize().width(), height(), false);
  notifyListeners();
}

void TextWidgetController::setIsSideways(bool on) {
  if (on == _isSideways)
    return;
  storeCurrentValues();
  _isSideways = on;
  // Sideways and multi-line exclude each other; setIsMultiLine clears this flag in the same way.
  if (on)
    _isMultiLine = false;
  setLeastOffset();
  // False, because the snapshot was already taken above.
  updateData(false);
  notifyListeners();
}

void TextWidgetController::setIsMultiLine(bool on) {
  if (on == _isMultiLine)
    return;
  storeCurrentValues();
  // The text is rewritten only when the element has exactly one link and that link is a constant;
  // text from other or several links is left alone.
  ConstDataLinkInformation *constant =
      dataLinkers().size() == 1 ? qobject_cast<ConstDataLinkInformation *>(dataLinkers().front().get())
                                : nullptr;
  if (on) {
    _isSideways = false;
    // Multi-line text ignores the ratio, so the stretch is taken out of the width before the ratio
    // is reset: 150 at a ratio of 1.5 becomes 100. That width is then the one the text wraps at.
    if (_aspectRatio != 1.0 && _aspectRatio != 0)
      setWidthValue(width() / _aspectRatio);
    _aspectRatio = 1.0;
    showAspectRatio();
    // Brings the earlier line breaks back only if the text was not edited meanwhile. With "AB",
    // newline, "CD" remembered, a current "ABCD" gets its break back, while "ABCE" stays on one
    // line. The remembered text is dropped in both cases.
    if (_savedMultiLineText && constant) {
      QString joined = *_savedMultiLineText;
      joined.remove(QLatin1Char('\n'));
      if (constant->constData() == joined)
        constant->updateConstData(*_savedMultiLineText);
    }
    _savedMultiLineText.reset();
  } else if (constant && constant->constData().contains(QLatin1Char('\n'))) {
    // Remembered before the breaks are removed, so that switching multi-line on again can restore
    // them.
    _savedMultiLineText = constant->constData();
    QString joined = constant->constData();
    joined.remove(QLatin1Char('\n'));
    constant->updateConstData(joined);
  }
  _isMultiLine = on;
  setLeastOffset();
  updateData(false);
  notifyListeners();
}

// Painting and capture.

CustomTextPainter TextWidgetController::contentPainter() const {
  CustomTextPainter painter;
  painter.text = displayCharTemplateData();
  painter.style.family = fontFamily();
  painter.style.fontSize = textParsedSize(fontSize());
  painter.style.bold = _isTextBold;
  painter.style.italic = _isTextItalic;
  painter.style.letterSpacing = 5 * _letterSpacing;
  painter.style.underline = _isTextUnderlined;
  painter.style.strikeThrough = _isTextThroughLined;
  painter.style.overline = _isTextBeyondLined;
  // White suits the black box that paintContent fills first for a reversed text.
  painter.color = textBackReverse() ? Qt::white : Qt::black;
  painter.multiLine = _isMultiLine;
  painter.width = width();
  // Handed over apart from the style, whose lineHeight stays unset; the painter applies it to
  // multi-line text only.
  painter.lineSpacing = _lineSpacing;
  painter.aspectRatio = _aspectRatio;
  painter.mirrorHorizontal = isMirrorHorizontal();
  painter.mirrorVertical = isMirrorVertical();
  painter.sideways = _isSideways;
  return painter;
}

void TextWidgetController::paintContent(QPainter &painter) const {
  const QSizeF size(std::abs(width()), std::abs(height()));
  if (textBackReverse())
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::black);
  contentPainter().paint(painter, size);
}

// Renders, puts on white, turns, checks the size and encodes, in that order. Every failure ends as
// empty bytes, with exceptions logged, so the caller has to test for an empty result.
QByteArray TextWidgetController::getWidgetAreaImage(double pixelRatio, CaptureImageFormat format,
                                                    bool monochrome) const {
  try {
    const QImage content = renderContentImage(pixelRatio);
    if (content.isNull())
      return {};
    QImage image = content;
    // Transparent parts of the content become white. A reversed text is skipped because its box is
    // already filled with black.
    if (!textBackReverse()) {
      QImage onWhite(content.size(), QImage::Format_RGBA8888);
      onWhite.fill(Qt::white);
      QPainter painter(&onWhite);
      painter.drawImage(0, 0, content);
      painter.end();
      image = onWhite;
    }
    const QImage rotated = rotateImage(image);
    checkPrintImageSize(rotated.width(), rotated.height());
    // Only a monochrome PNG takes the separate encoder below; PCX goes through the general one
    // whatever the flag says.
    if (format == CaptureImageFormat::pcx || !monochrome)
      return encodeWidgetImage(rotated, format, monochrome);
    return ImageProcessingService::encodeMonochromePng(rotated);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("生成文字组件图像失败"), QString::fromUtf8(error.what()));
    return {};
  }
}

// Printing.

NativeTextStyle TextWidgetController::nativeTextStyle() const {
  // Passes the stored values as they are: the font size as text and the letter spacing without the
  // factor of 5 used for measuring and painting.
  NativeTextStyle style;
  style.fontFamily = fontFamily();
  style.fontSize = fontSize();
  style.mirrorHorizontal = isMirrorHorizontal();
  style.mirrorVertical = isMirrorVertical();
  style.aspectRatio = _aspectRatio;
  style.letterSpacing = _letterSpacing;
  style.rotation = rotation();
  style.multiLine = _isMultiLine;
  style.sideways = _isSideways;
  style.overLine = _isTextBeyondLined;
  style.bold = _isTextBold;
  style.italic = _isTextItalic;
  style.strikeThrough = _isTextThroughLined;
  style.underline = _isTextUnderlined;
  style.textBackReverse = textBackReverse();
  return style;
}

// A clock link counts only if the element is visible and would be printed by a native command.
// Without an editor the mode is taken to be image.
bool TextWidgetController::hasEffectivePrinterClock() const {
  const LabelEditorController *editor = labelEditorController();
  const BarcodePrintMode mode =
      editor ? editor->settingsManager()->barcodePrintMode : BarcodePrintMode::image;
  return isVisible() &&
         text_print_mode::shouldUseNativeTextCommand(fontFamily(), isFromMobileShape(), mode) &&
         printer_clock_link_segments::hasPrinterClockLink(dataLinkers());
}

// An empty result means that the page prints as ordinary text, while an exception means that the
// text has a clock which cannot be printed as asked.
std::optional<PrinterClockCombo> TextWidgetController::printerClockComboForPage(int page) const {
  if (!hasEffectivePrinterClock())
    return std::nullopt;
  // A record's copy prints by its source's plans: the job plans the document's texts.
  const auto *source = dynamic_cast<const TextWidgetController *>(recordSource());
  const std::map<int, PrinterClockCombo> &plans =
      source ? source->printerClockJobPlans : printerClockJobPlans;
  // A stored plan is returned at once, without the checks below.
  if (const auto stored = plans.find(page); stored != plans.end())
    return stored->second;
  const DataPipelineConfig p = dataPipelineConfig();
  const bool templated = enableCharTemplate() && !charTemplate().isEmpty();
  const bool processed = p.filterMode != 0 || p.trimLeftSpaces || p.trimRightSpaces || p.discardLeftEnabled ||
                         p.discardRightEnabled || p.keepLeftEnabled || p.keepRightEnabled ||
                         p.minCharCountEnabled || p.maxCharCountEnabled;
  // A character template or any of these processing steps rules out planning a clock here.
  if (templated || processed)
    throw PrinterClockPrintException(PrinterClockIssue::dataProcessing);
  const std::optional<PrinterClockCombo> combo = printer_clock_combo::planPrinterClockCombo(
      printer_clock_link_segments::printerClockLinkSegments(dataLinkers(), page));
  if (!combo)
    return std::nullopt;
  const QPointF anchor = nativeCommandAnchorMm();
  // A trial run with the combination's check text; the plan itself is discarded and
  // buildNativeTextCommand makes it again.
  if (!text_print_mode::planNativeTextCommand(combo->checkText, printDpi(), nativeTextStyle(), anchor.x(),
                                              anchor.y()))
    throw PrinterClockPrintException(PrinterClockIssue::unsupportedTextStyle);
  return combo;
}

QCoro::Task<QByteArray> TextWidgetController::generateCommand() {
  // An empty text leaves nothing on the label in either mode: no command, and no
  // picture to capture (a print without a screen has none). A reversed one still
  // prints its dark box.
  if (!textBackReverse() && !hasEffectivePrinterClock() && displayCharTemplateData().isEmpty())
    co_return QByteArray();
  const LabelEditorController *editor = labelEditorController();
  const BarcodePrintMode mode =
      editor ? editor->settingsManager()->barcodePrintMode : BarcodePrintMode::image;
  // The same test as in hasEffectivePrinterClock, so a text with an effective clock takes this
  // branch and not the picture one.
  if (text_print_mode::shouldUseNativeTextCommand(fontFamily(), isFromMobileShape(), mode)) {
    auto task = buildNativeTextCommand();
    co_return co_await std::move(task);
  }
  auto task = generateImageCommand();
  co_return co_await std::move(task);
}

// A clock is planned with its check text but printed through its expression, which goes out
// unquoted after its definitions.
QCoro::Task<QByteArray> TextWidgetController::buildNativeTextCommand() {
  const std::optional<PrinterClockCombo> combo = printerClockComboForPage(pageIndex());
  const QString text = combo ? combo->checkText : displayCharTemplateData();
  const int dpi = printDpi();
  const QPointF anchor = nativeCommandAnchorMm();
  const std::optional<TextNativeCommandParams> plan =
      text_print_mode::planNativeTextCommand(text, dpi, nativeTextStyle(), anchor.x(), anchor.y());
  // Ordinary text falls back to a picture when no native plan exists. A clock must not, since a
  // picture would show one fixed time.
  if (!plan) {
    if (combo)
      throw PrinterClockPrintException(PrinterClockIssue::unsupportedTextStyle);
    auto task = generateImageCommand();
    co_return co_await std::move(task);
  }
  const QString data = combo ? combo->expression : QLatin1Char('"') + text + QLatin1Char('"');
  // For x 40, y 60, rot 0, font 3, w and h 1 and the text ABC this gives T40,60,0,3,1,1,N,"ABC"
  // and a line end. The data is joined on after the placeholders are filled, so a "%1" inside the
  // text is not replaced.
  const QString line = QStringLiteral("T%1,%2,%3,%4,%5,%6,N,")
                           .arg(plan->x)
                           .arg(plan->y)
                           .arg(plan->rot, plan->font)
                           .arg(plan->w)
                           .arg(plan->h) +
                       data + QStringLiteral("\r\n");
  co_return ((combo ? combo->definitions : QString()) + line).toUtf8();
}

QCoro::Task<QByteArray> TextWidgetController::generateImageCommand() {
  const int dpi = printDpi();
  const CaptureImageFormat format =
      GlobalsPrinterProfile::legacyPrinter() ? CaptureImageFormat::pcx : CaptureImageFormat::png;
  // Printer dots per canvas unit, equal to dpi / (25.4 * perMm).
  const double ratio = 1 / (25.4 / dpi * canvas_units::perMm);
  QByteArray bytes;
  if (printImageOverride) {
    // A copy is held across the await, so the callable stays alive even if the member is replaced
    // meanwhile.
    const auto override = printImageOverride;
    bytes = co_await override(ratio);
  } else {
    bytes = getWidgetAreaImage(ratio, format, true);
  }
  if (bytes.isEmpty()) {
    // A box too small for one dot prints nothing; anything else that gives no picture
    // would lose the text from the label, so the job stops.
    const bool hasPixels =
        dot_count::ceilDots(displayWidth() * ratio) >= 1 && dot_count::ceilDots(displayHeight() * ratio) >= 1;
    if (!hasPixels)
      co_return QByteArray();
    throw ElementPrintError(name(), hasMountedView() || printImageOverride
                                        ? QStringLiteral("the text picture could not be made")
                                        : QStringLiteral("the text has no view to capture"));
  }
  // The picture is already turned, so the rotation offset is added to the element's position to
  // place it.
  const QPointF offset = rotationPositionOffset();
  co_return graphicCommandAt(bytes, displayXPos() + offset.x(), displayYPos() + offset.y(), dpi);
}
