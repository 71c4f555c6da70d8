#pragma once

#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QImage;

// The earlier text element that phone labels print through: one style (family, size,
// bold, italic, three lines, reversed box), measured at its own text scale, always
// printed as a colour PNG graphic under a name of its own ("text" + page + key).
namespace deprecated {

inline constexpr double kOlderTextScale = 2.50454;

// The three box alignments of the text in its print picture.
enum class OlderTextAlign { centerLeft = 0, center = 1, centerRight = 2 };

// The measured size of a text at a text scale: (laid-out width + 0.25 per character,
// laid-out height); one line, or wrapped at 200 canvas units when multi-line.
QSizeF _textSize(const QString &text, const TextLayoutStyle &style, bool multiLine, double scale);

// The element's drawing: the text laid out without decorations at the top-left, then
// the underline, strike-through and over-line drawn across its width.
struct CustomTextPainter {
  QString text;
  TextLayoutStyle style;  // at the element's scale; the three lines are drawn by hand
  QColor color = Qt::black;
  double underlineDistance = 0;
  double overlineDistance = 0;
  bool multiLine = false;
  double width = 0;

  void paint(QPainter &painter, QSizeF size) const;
  bool operator==(const CustomTextPainter &other) const;
};

class TextWidgetController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/pages/lab_editor/icon_textdetail_head.svg");

  TextWidgetController(LabelEditorController *editor, const QString &uuid);

  // The font-size list (22 entries) and the alignment names, in list order.
  static const QStringList &fontSizeOptions();
  static const QStringList &alignmentNames();

  double scale() const { return _scale; }
  double ratio() const { return _ratio; }
  double imageScale() const { return _imageScale; }
  double leastOffsetX() const { return _leastOffsetX; }
  double leastOffsetY() const { return _leastOffsetY; }
  bool isTextUnderlined() const { return _isTextUnderlined; }
  bool isTextThroughLined() const { return _isTextThroughLined; }
  bool isTextBeyondLined() const { return _isTextBeyondLined; }
  bool isTextItalic() const { return _isTextItalic; }
  bool isTextBold() const { return _isTextBold; }
  bool isMultiLine() const { return _isMultiLine; }
  double underlineDistance() const { return _underlineDistance; }
  double overlineDistance() const { return _overlineDistance; }
  OlderTextAlign alignment() const { return _alignment; }
  // Sets the alignment and notifies, without an undo entry.
  void setAlignment(OlderTextAlign alignment);

  // The element's key in its text form, "[#" + five hexadecimal digits + "]".
  const QString &elementKeyText() const { return _elementKeyText; }
  // "text" + page + the key's letters and digits.
  static QString graphicName(int page, const QString &keyText);

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;
  void updateData(bool undo = true) override;
  void updatePageIndex(int page) override;
  void addToDimensions(double dw, double dh, double rotation) override;
  bool outOfBounds(double x, double y, double w, double h) override;
  void updateFontFamily(const QString &family, bool undo = true) override;
  void updateFontSize(const QString &text, bool undo = true) override;

  void setIsTextBold(bool on);
  void setIsTextItalic(bool on);
  void setIsTextUnderlined(bool on);
  void setIsTextBeyondLined(bool on);
  void setIsTextThroughLined(bool on);

  QSizeF getTextSize() const;
  using WidgetSpecificController::setLeastOffset;
  // The display text's size at font size 20, over 20, as (x, y, x, y).
  void setLeastOffset();
  // The size follows the text: measured and set without an undo entry.
  void fitToText();

  CustomTextPainter contentPainter() const;
  void paintContent(QPainter &painter) const override;
  // The captured view at the ratio over white (unless reversed), turned about its
  // centre by the rotation, as PNG; empty without a view or on failure.
  QByteArray getWidgetAreaImage(double pixelRatio) const;
  // The picture drawn from the model alone; empty on failure.
  QByteArray _renderTextToPngBytes() const;
  // The scale of the text in that picture: down to fit the width, then the height,
  // never up, never below 0.001.
  static double _fitScale(double textWidth, double textHeight, double canvasWidth, double canvasHeight);
  QCoro::Task<QByteArray> generateCommand() override;

 private:
  void setStyleFlag(bool &flag, bool on);
  TextLayoutStyle measureStyle() const;
  int printDpi() const;

  double _scale = kOlderTextScale;
  double _ratio = 0;
  double _imageScale = 1;
  double _leastOffsetX = 0;
  double _leastOffsetY = 0;
  bool _isTextUnderlined = false;
  bool _isTextThroughLined = false;
  bool _isTextBeyondLined = false;
  bool _isTextItalic = false;
  bool _isTextBold = false;
  bool _isMultiLine = false;
  double _underlineDistance = 0;
  double _overlineDistance = 0;
  OlderTextAlign _alignment = OlderTextAlign::center;
  QString _elementKeyText;
};

// A picture turned by degrees about its centre onto a canvas of the turned box
// (sides rounded up), filled with the background; the picture itself when the turn is
// a whole number of turns.
QImage turnedAboutCentre(const QImage &image, double degrees, const QColor &background);

}  // namespace deprecated
