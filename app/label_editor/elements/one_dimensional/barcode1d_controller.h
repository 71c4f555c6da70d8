#pragma once

#include "label_editor/elements/auto_fit_mixin.h"
#include "label_editor/elements/support/code_painter.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "zint/zint_api.h"
#include "zint/zint_request.h"

#include <QByteArray>
#include <QPointF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>

// What every linear barcode element shares: the module size in printer dots, the
// human-readable text settings, the last zint result and the rules that keep the box
// as wide as the symbol. A symbology adds its options and its zint request.
class Barcode1DController : public WidgetSpecificController, public AutoFitMixin {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/label_editor/barcode_widget.svg");
  static constexpr int kXDimUpperBound = 30;

  Barcode1DController(LabelEditorController *editor, const QString &uuid);

  // The request for the present data and options.
  virtual ZintRequest buildZintRequest() const = 0;

  int xDimension() const { return _xDimension; }
  // The module size the present record's bars are drawn and printed at: the designed
  // one, or the largest whole one at which the bars fit the box (at least 1). The box
  // is the one the element was designed with from a record change or a restore on.
  int printedModule() const;
  // The present record's bars do not fit that box even at one dot a module.
  bool recordOverflowsBox() const;
  // A new record under the same design: the bars are fitted into the kept box.
  void refreshRecordData() override;
  // A preview copy keeps its source's designed box.
  void adoptRecordDesign(const WidgetSpecificController &source) override;
  double imageScale() const { return _imageScale; }
  double ratio() const { return _ratio; }
  double hrtVerticalOffset() const { return _hrtVerticalOffset; }
  bool showHumanReadableText() const { return _showHumanReadableText; }
  bool textAboveBarcode() const { return _textAboveBarcode; }
  const std::optional<QString> &cachedError() const { return _cachedError; }
  const std::shared_ptr<const zint::VectorOutput> &cachedVector() const { return _cachedVector; }
  const QString &widgetKey() const { return _widgetKey; }
  const QString &hrtKey() const { return _hrtKey; }
  bool keepCenterOnRegenerate() const { return _keepCenterOnRegenerate; }
  ui_widgets::TextModel *xDimensionController() { return &_xDimensionController; }
  ui_widgets::TextModel *hrtVerticalOffsetController() { return &_hrtVerticalOffsetController; }
  static const QStringList &xDimensionOptions();

  // Set by the phone print adapter only.
  bool mobileUseNativeCommand = false;
  bool mobileCenterBars = false;
  bool isMobilePrintElement = false;
  std::function<QCoro::Task<QByteArray>(double)> hrtImageProvider;  // awaited, as printImageOverride

  // The symbol's width at one dot per module, canvas units; 0 before the first
  // successful encoding.
  double unitWidth() const;
  bool usesSegmentedHrt() const;
  CodeTextStyle hrtTextStyle() const;
  // zint's texts of the symbol with the character template, or the element's own text
  // while no symbol is cached.
  virtual QString displayHrtText() const;
  double hrtTextWidth() const;
  double minAllowedWidth() const;
  double minAllowedHeight() const;
  int xDimUpperBound() const override { return kXDimUpperBound; }
  QString hrtVerticalOffsetMmText() const;

  // Encoding. No error of a zint run leaves these: a request that cannot be built or a
  // library failure is logged and kept in cachedError like a refused encoding.
  virtual zint::BarcodeResult generateBarcodeFromZint();
  zint::BarcodeResult runZintAndCache();
  // Re-encodes; on success the box takes the symbol's width at the module size.
  void regenerateBarcodeForDimension();
  void regenerateAfterAutoFit() override;
  double componentWidthForXDim(int xDimension) const;

  // Setters.
  void updateXDimension(int xDimension, bool undo = true);
  void addToDimensions(double dw, double dh, double rotation = 0) override;
  void updateDimensions(double w, double h, bool undo = true) override;
  void updateData(bool undo = true) override;
  void updatePageIndex(int page) override;
  void updateShowHumanReadableText(bool show, bool undo = true);
  void updateTextAboveBarcode(bool above);
  void updateTextAlign(TextAlign align, bool undo = true) override;
  void updateFontFamily(const QString &family, bool undo = true) override;
  void updateFontSize(const QString &text, bool undo = true) override;
  void updateHrtVerticalOffset(double offset);

  void initTextControllers() override;
  void updateTextControllers() override;

  // Printing. Lengths in canvas units unless named otherwise.
  // The printed bars: the symbol's width at the module size, at most the box.
  double barsWidth() const;
  // The bars' left edge in the box on paper: centred unless a phone element asks not to.
  double barsOffsetX() const;
  // The human-readable text row is captured for the printer (Code 128, Code 39).
  virtual bool hasHrtCapture() const { return false; }
  // The data fits a quoted command field: no double quote, no line break or other
  // control character (each would end the field).
  bool nativeCommandDataIsExpressible() const;
  // The data of the printer's own barcode line as the printer's type holds it, or none
  // where that type cannot hold it (the element then prints as a graphic). The base:
  // the display data.
  virtual std::optional<QString> printerLineData() const;
  bool hasRightAngleRotationForNativeCommand() const;
  // The printer's own barcode line for the present settings, or the graphic.
  QCoro::Task<QByteArray> generateCommand() override;
  // The symbology's native line; the graphic unless overridden.
  virtual QCoro::Task<QByteArray> generateNativeCommand();
  QCoro::Task<QByteArray> buildNative1DCommand(const QString &type, int narrow, int wide);
  QCoro::Task<QByteArray> generateImageCommand();
  // The steps of the above. native1DLines gives none where the element must print as a
  // graphic, a symbol zint refused included. imageCommand throws ElementPrintError when
  // an element with something to print gives no picture, and with zint's message for a
  // refused symbol. The picture steps await the phone's callbacks when they are set.
  QCoro::Task<std::optional<QByteArray>> native1DLines(QString type, int narrow, int wide) const;
  QCoro::Task<QByteArray> imageCommand() const;
  QByteArray _buildHrtCommand(QPointF anchorMm, int dpi, double barsHeight, double fs) const;
  QCoro::Task<QByteArray> _buildHrtImageCommand(QPointF anchorMm, int dpi, double barsHeightMm,
                                                double barsHeight, double fs) const;
  // The text block as drawn, on white (black while reversed), encoded monochrome;
  // empty (and a warning logged) when it cannot be made.
  QByteArray captureHrtToImage(CaptureImageFormat format, double pixelRatio) const;
  // The element at the print pixel ratio: the phone's image when it gave one, else
  // the element as drawn.
  QCoro::Task<QByteArray> printImage(double pixelRatio) const;
  static CaptureImageFormat graphicFormat();

  // The element as drawn into its box (bars, text row or painter digits, placeholder).
  void paintContent(QPainter &painter) const override;
  bool capturesWithoutView() const override { return true; }

  // Stored values: the common map plus the barcode keys; the entry adds "imageScale",
  // "ratio" and the symbology's own keys.
  nlohmann::ordered_json buildCommonCopyValues() const override;
  nlohmann::ordered_json returnCopyValues() const override;
  // Throws std::invalid_argument for a wrongly typed value (what came before stays).
  void applyCommonValues(const nlohmann::ordered_json &values) override;
  // Applies a stored values map: a wrongly typed value is logged and ends the
  // restore there; the element is always refreshed and re-encoded.
  void updateAllValues(const nlohmann::ordered_json &values) override;

 protected:
  // The symbology's own keys, appended in its order / restored (a missing key gives
  // the field's default for a missing key; a wrong type throws std::invalid_argument).
  virtual void writeSymbologyValues(nlohmann::ordered_json &values) const = 0;
  virtual void readSymbologyValues(const nlohmann::ordered_json &values) = 0;

  // The request every symbology starts from: its number, the display data, the text
  // shown.
  ZintRequest symbolRequest(int symbology) const;
  // displayHrtText with the matches of `ends` removed unless `keep`.
  QString displayHrtTextStripped(const QRegularExpression &ends, bool keep) const;
  // Fills the symbology's own panel fields; runs before the shared ones are filled.
  virtual void fillSymbologyFields() {}

  // The steps of a symbology option's setter, in order: the undo snapshot when asked,
  // the write, the re-encode with the refresh of the entry fields, and the
  // notification. An option that only changes the text skips the re-encode; one whose
  // resize notification stands for its own skips the notification.
  struct OptionSteps {
    bool reencode = true;
    bool notify = true;
  };
  void applyOption(bool undo, const std::function<void()> &write, OptionSteps steps);
  void applyOption(bool undo, const std::function<void()> &write) { applyOption(undo, write, OptionSteps{}); }

  // The symbology's last construction steps: kind, first data link with the default
  // data, name, description number, duplicate operation and the first encoding.
  // Called by the most derived constructor.
  template <class Element>
  void finishConstruction(LabelWidgetType kind) {
    finishConstructionAs(kind);
    copyCurrentWidget = [this] {
      addDuplicate([](LabelEditorController *editor, const QString &id) {
        return std::make_shared<Element>(editor, id);
      });
    };
  }
  int currentDpi() const;

  int autoFitXDimension() const override { return _xDimension; }
  void setAutoFitXDimension(int xDimension) override { _xDimension = xDimension; }
  double autoFitUnitWidth() const override { return unitWidth(); }
  void refreshAutoFitFields() override { updateTextControllers(); }

 private:
  void finishConstructionAs(LabelWidgetType kind);
  void keepCenterResize(double w, double h);
  void retreatLeft(double w);
  void reencodeAndRefresh();
  // A user's change of data, size or option: the box follows the symbol again.
  void releaseRecordBox() { _recordWidth.reset(); }
  void keepRecordBox();

  int _xDimension = 3;
  // The designed box's width, kept while records change.
  std::optional<double> _recordWidth;
  double _imageScale = 0;
  double _ratio = 2.0;
  double _hrtVerticalOffset = 0.0;
  bool _showHumanReadableText = true;
  bool _textAboveBarcode = false;
  std::optional<QString> _cachedError;
  std::shared_ptr<const zint::VectorOutput> _cachedVector;
  QString _widgetKey;
  QString _hrtKey;
  ui_widgets::TextModel _xDimensionController;
  ui_widgets::TextModel _hrtVerticalOffsetController;
  bool _keepCenterOnRegenerate = false;
};

// The vertical quantities of the printer commands (canvas units): the text band, the
// bars under or over it, how far a negative offset pulls the text into the bars and
// the text's top below the element's top.
struct Native1DQuantities {
  double textBand = 0;
  double barsHeight = 0;
  double overlap = 0;
  double textTop = 0;
  bool operator==(const Native1DQuantities &) const = default;
};
Native1DQuantities native1DQuantities(double fontSize, double offset, double height, bool textShown,
                                      bool textAbove);

// Reads of a symbology's own keys: the value of a present key of the right type, else
// the default for a missing key.
namespace barcode_values {
int intOr(const nlohmann::ordered_json &values, const char *key, int missing);
bool boolOr(const nlohmann::ordered_json &values, const char *key, bool missing);
double doubleOr(const nlohmann::ordered_json &values, const char *key, double missing);
}  // namespace barcode_values
