#pragma once

#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/printer_clock_combo.h"
#include "label_editor/models/text_print_mode.h"

#include <QFont>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <map>
#include <optional>

// The text scale: a font size f is drawn f x 2.42002 canvas units high.
namespace text_metrics {
inline constexpr double textScale = 2.42002;
inline constexpr const char *fallbackFamily = "noto sans";
}  // namespace text_metrics

// What a text is laid out with; sizes in canvas units before the text scale.
struct TextLayoutStyle {
  QString family;
  double fontSize = 16;  // the element's number; drawn at fontSize x scale
  double scale = text_metrics::textScale;
  bool bold = false;
  bool italic = false;
  double letterSpacing = 0;          // canvas units after each character
  std::optional<double> lineHeight;  // a factor of the font's own line height
  bool underline = false;
  bool strikeThrough = false;
  bool overline = false;
  // The font at the style's scale, measured on a fixed 96-dpi device.
  QFont font() const;
};

// One code point per line, joined by "\n".
QString sidewaysColumnText(const QString &text);
// The measured size of a text: sideways (a column, swapped), multi-line (wrapped at
// multiLineWidth, that width) or single-line (laid-out width + 0.25 per UTF-16 unit,
// times the aspect ratio when above 0).
QSizeF _textSize(const QString &text, const TextLayoutStyle &style, bool multiLine, double aspectRatio = 1.0,
                 bool isSideways = false, double multiLineWidth = 200);

// The bounds of the text kinds: the box stays in the design area below its top 20
// units and is at least 2.5 units a side; any non-finite operand is out.
bool textBoxOutOfBounds(const WidgetSpecificController &element, double x, double y, double w, double h);

// The text element's drawing in its own box: mirrored, then a sideways column turned
// a quarter turn counter-clockwise, wrapped lines, or one stretched line with its
// decorations drawn by hand.
struct CustomTextPainter {
  QString text;
  TextLayoutStyle style;  // decorations in style apply to sideways and multi-line text
  QColor color = Qt::black;
  bool multiLine = false;
  double width = 0;
  double lineSpacing = 1.0;
  double aspectRatio = 1.0;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  bool sideways = false;

  void paint(QPainter &painter, QSizeF size) const;
  void _paintContent(QPainter &painter, QSizeF size) const;
};

// The values one corner or border drag of a text works from.
struct TextDragStart {
  double width = 0;
  double height = 0;
  double x = 0;
  double y = 0;
  double aspectRatio = 1;
  double fontSize = 12;
};

// The text element: one line or one block of text whose box follows its measured size;
// resizing it changes the font size or the stretch. Prints as one text command in a
// printer font, with printer-clock fields where its date links use the printer's
// clock, or as a graphic of the rendered text.
class TextWidgetController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/pages/lab_editor/icon_textdetail_head.svg");

  TextWidgetController(LabelEditorController *editor, const QString &uuid);

  bool isTextUnderlined() const { return _isTextUnderlined; }
  bool isTextThroughLined() const { return _isTextThroughLined; }
  bool isTextBeyondLined() const { return _isTextBeyondLined; }
  bool isTextItalic() const { return _isTextItalic; }
  bool isTextBold() const { return _isTextBold; }
  bool isMultiLine() const { return _isMultiLine; }
  bool isSideways() const { return _isSideways; }
  double letterSpacing() const { return _letterSpacing; }
  double lineSpacing() const { return _lineSpacing; }
  double aspectRatio() const { return _aspectRatio; }
  ui_widgets::TextModel *aspectRatioTextController() { return &_aspectRatioTextController; }
  const std::optional<QString> &savedMultiLineText() const { return _savedMultiLineText; }
  // Per-page printer-clock plans of the print job being printed.
  std::map<int, PrinterClockCombo> printerClockJobPlans;

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;
  void updateData(bool undo = true) override;
  void updatePageIndex(int page) override;
  void updateFontFamily(const QString &family, bool undo = true) override;
  void updateFontSize(const QString &text, bool undo = true) override;
  void addToDimensions(double dw, double dh, double rotation) override;
  // The text's own bounds: the top limit is 20 canvas units.
  bool outOfBounds(double x, double y, double w, double h) override;

  // The style the element measures with (font size parsed, decorations as set).
  TextLayoutStyle measureStyle() const;
  QSizeF getTextSize() const;
  using WidgetSpecificController::setLeastOffset;
  // [0, 0] for multi-line text, else the plain text's size at font size 20, over 20.
  void setLeastOffset();
  double getMinCharWidth() const;

  void setIsTextBold(bool on, bool undo = true);
  void setIsTextItalic(bool on, bool undo = true);
  void setIsTextUnderlined(bool on, bool undo = true);
  void setIsTextBeyondLined(bool on, bool undo = true);
  void setIsTextThroughLined(bool on, bool undo = true);
  void setLetterSpacing(double spacing, bool undo = true);
  void setLineSpacing(double spacing);
  void setAspectRatio(double ratio);
  void setIsSideways(bool on);
  void setIsMultiLine(bool on);

  // Inline editing of a constant text on the canvas. Only a text whose data is exactly
  // one constant link is edited; the inline text replaces the constant on commit.
  bool isEditing() const { return _isEditing; }
  ui_widgets::TextModel *inlineTextController() { return &_inlineText; }
  bool hasSingleConstantLink() const;
  void startEditing();
  void stopEditing(bool commit);
  // While a multi-line text is edited: the box's height follows the typed lines.
  void _onInlineTextChanged();
  // Called on every change of the editing state; the canvas view rebuilds its handles.
  std::function<void()> onEditingChanged;
  // The inline field's stretch: the aspect ratio of a single-line text when above 0
  // and not 1.0, else 1.
  double inlineStretch() const;

  // Handle drags, from the values at the drag's start and the canvas movement since
  // then. A corner changes the font size in whole steps of leastOffset; a side
  // changes the wrap width (multi-line), the stretch (left, right) or the font size
  // keeping the width (top, bottom). The opposite corner or side stays put. No undo
  // entry: the drag's start records one.
  TextDragStart dragStart() const;
  void dragCorner(const TextDragStart &start, QPoint direction, QPointF canvasDelta);
  void dragBorder(const TextDragStart &start, QPoint direction, QPointF canvasDelta);
  // The shortest decimal text of a font size (".0" for whole numbers).
  static QString fontSizeText(double size);

  // The fit rule: the box takes the measured size (kept centred with expandFromCenter).
  void _applySingleLineDimensions(double w, double h);
  void _updateDimensionsKeepCenter(double w, double h);
  void _applyPreviewDimensions(double w, double h);

  QCoro::Task<QByteArray> generateCommand() override;
  QCoro::Task<QByteArray> buildNativeTextCommand();
  QCoro::Task<QByteArray> generateImageCommand();
  bool hasEffectivePrinterClock() const;
  // The stored plan of the page, else one planned now; throws PrinterClockPrintException.
  std::optional<PrinterClockCombo> printerClockComboForPage(int page) const;
  // The native-command rules' view of this text's style.
  NativeTextStyle nativeTextStyle() const;

  CustomTextPainter contentPainter() const;
  void paintContent(QPainter &painter) const override;
  // The capture at the pixel ratio: over white unless reverse, rotated, then a 1-bit
  // PNG (or encodeWidgetImage for PCX and colour); empty bytes on failure.
  QByteArray getWidgetAreaImage(double pixelRatio, CaptureImageFormat format = CaptureImageFormat::png,
                                bool monochrome = true) const;

 private:
  void applyFit();
  void measureAndApply();
  void setStyleFlag(bool &flag, bool on, bool undo);
  void showAspectRatio();
  void setFontSizeText(const QString &text);
  void duplicate();
  int printDpi() const;
  void applyDraggedBox(const TextDragStart &start, QPoint direction);

  bool _isTextUnderlined = false;
  bool _isTextThroughLined = false;
  bool _isTextBeyondLined = false;
  bool _isTextItalic = false;
  bool _isTextBold = false;
  bool _isMultiLine = false;
  bool _isSideways = false;
  double _letterSpacing = 0.0;
  double _lineSpacing = 1.0;
  double _aspectRatio = 1.0;
  ui_widgets::TextModel _aspectRatioTextController{QStringLiteral("1.0")};
  std::optional<QString> _savedMultiLineText;
  bool _isEditing = false;
  ui_widgets::TextModel _inlineText;
  QMetaObject::Connection _inlineTextListener;
};
