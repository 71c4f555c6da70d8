#pragma once

#include "label_editor/elements/auto_fit_mixin.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "zint/zint_api.h"
#include "zint/zint_request.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>

#include <optional>

// What the four two-dimensional barcode elements share: the module size in printer
// dots, the encoding cycle (every change re-encodes at once and the box follows the
// symbol at whole dots per module) and the printer command, a native "b" line where
// the kind allows one, else the element as a graphic.
class Barcode2DController : public WidgetSpecificController, public AutoFitMixin {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/label_editor/qrcode_widget.svg");
  static constexpr int kXDimUpperBound = 99;

  Barcode2DController(LabelEditorController *editor, const QString &uuid);

  // The request for the present data and settings.
  virtual ZintRequest buildZintRequest() const = 0;
  // Shown while there is neither a symbol nor an error.
  virtual QString placeholderText() const = 0;

  int xDimension() const { return _xDimension; }
  // Plain access (the auto-fit's).
  void setXDimension(int xDimension) { _xDimension = xDimension; }
  const std::optional<QString> &cachedError() const { return _cachedError; }
  const std::shared_ptr<const zint::VectorOutput> &cachedVector() const { return _cachedVector; }
  const QString &widgetKey() const { return _widgetKey; }
  ui_widgets::TextModel *xDimensionTextController() { return &_xDimensionTextController; }
  int xDimUpperBound() const override { return kXDimUpperBound; }

  // Set by the phone print adapter only.
  bool mobileUseNativeCommand = false;
  bool isMobilePrintElement = false;
  // Told of every symbol encoded, with its request: the phone print tells the print
  // preview's symbol sizes what its records' symbols came to.
  std::function<void(const ZintRequest &, const zint::BarcodeResult &)> onSymbolEncoded;
  // The box the element was designed in: from now on each record's symbol (each
  // re-encoding) takes the largest whole module size that fits it, at least 1 and, on the
  // desktop, never more than the designed module size, drawn at the box's top left. A
  // desktop element's size is then that symbol's; a phone print element keeps its shape's
  // box (the phone print adapter calls this once the element has it). A desktop element keeps its designed
  // box from its first record change or restore on, until the user changes its data, size or settings.
  void keepRecordBox();
  // The box kept, if any.
  const std::optional<QSizeF> &recordBox() const { return _recordBox; }
  // The module size the present record is drawn and printed at: the designed one, or a
  // smaller one where the record's symbol needs it to stay in the kept box.
  int printedModule() const { return _recordModule.value_or(_xDimension); }
  // The present record's symbol does not fit the kept box even at one dot a module.
  bool recordOverflowsBox() const { return _recordOverflows; }
  // The symbol as drawn and printed, from the element's top left: the present record at
  // printedModule (the box itself before the first encoding).
  QSizeF symbolSize() const;
  // The largest whole module size at which a symbol of unit (its size at one module)
  // fits box, 0 when it does not fit at one, at most the module size's upper bound.
  static int moduleSizeToFit(QSizeF box, QSizeF unit);

  // The resolution read afresh (and written into the editor), and one printer dot in
  // canvas units at it.
  int currentDpi() const;
  double oneDot() const;

  // Encoding.
  // The kind's zint run; QR Code and Han Xin log an exception before it goes on.
  virtual zint::BarcodeResult generateBarcodeFromZint();
  zint::BarcodeResult runZint();
  // Runs the kind's encoding and keeps its drawing or its error; an exception is kept
  // as the error text and goes on to the caller.
  zint::BarcodeResult generateBarcode();
  // Encodes and, on success, sizes the box from the symbol. An exception of the
  // encoding is kept in cachedError and logged, never thrown: it would leave the
  // setter or event handler that asked.
  void regenerateBarcode();
  // Encodes unless an encoding has happened already (a new element encodes after
  // its view's first frame; printing and pictures need a symbol without one).
  void ensureEncoded();
  bool hasEncoded() const { return _cachedVector || _cachedError; }
  // Size from a successful result: square [rows d, rows d] (QR Code, Han Xin).
  virtual void parseBarcodeResult(const zint::BarcodeResult &result);
  // With a kept box: the module size for a symbol of unit (its size at one module, canvas
  // units) in that box, and true; the caller then leaves the box as it is.
  bool fitToRecordBox(QSizeF unit);
  // A user's change of data or size lets a desktop element's box follow its symbol again.
  void releaseDesktopRecordBox();

  // Setters; each refreshes the panel fields and notifies.
  void updateXDimension(int xDimension, bool undo = true);
  void updatePageIndex(int page) override;
  void updateData(bool undo = true) override;
  // A new record under the same design: the symbol is fitted into the kept box.
  void refreshRecordData() override;
  // A preview copy keeps its source's designed box.
  void adoptRecordDesign(const WidgetSpecificController &source) override;
  // The box the user left: the kept box while records change, else the element's.
  QSizeF designBox() const;
  void regenerateAfterAutoFit() override;
  void addToDimensions(double dw, double dh, double rotation = 0) override;

  void initTextControllers() override;
  void updateTextControllers() override;

  // Stored values: the common map, "x_dimension", the auto-fit keys, then the kind's.
  nlohmann::ordered_json buildCommonCopyValues() const override;
  nlohmann::ordered_json returnCopyValues() const override;
  void applyCommonValues(const nlohmann::ordered_json &values) override;
  // The kind's keys, then the common ones; refreshes, re-encodes and notifies. A value
  // of the wrong type throws std::invalid_argument (what came before it stays).
  void updateAllValues(const nlohmann::ordered_json &values) override;

  // Printing.
  bool usesNativeMethod() const;
  QCoro::Task<QByteArray> generateCommand() override;
  // The kind's native line, or its graphic when it has none for the present settings.
  virtual QCoro::Task<QByteArray> generateNativeCommand();
  // b x,y,type,parameters,"data" CR LF; the graphic for data a quoted field cannot hold
  // or a symbol zint refused.
  QCoro::Task<QByteArray> buildNative2DCommand(const QString &type, const QString &parameters);
  // The native line alone, none for such data.
  std::optional<QByteArray> native2DLine(const QString &type, const QString &parameters) const;
  bool hasZeroRotationForNativeCommand() const;
  // Throws ElementPrintError with zint's message for a refused symbol (unless the
  // phone gave its own picture).
  QCoro::Task<QByteArray> generateImageCommand();
  // The element's graphic at the pixel ratio (the phone's image when it gave one).
  QCoro::Task<QByteArray> printImage(double pixelRatio) const;

  // The symbol at the box size, or the grey area with the error or waiting text.
  void paintContent(QPainter &painter) const override;
  bool capturesWithoutView() const override { return true; }

 protected:
  // The kind's own keys: written after the shared ones; read before them.
  virtual void writeKindValues(nlohmann::ordered_json &values) const = 0;
  virtual void readKindValues(const nlohmann::ordered_json &values) = 0;
  // The kind's panel fields, filled before the shared ones; initial when the fields
  // are made (a 0 then reads "0", later "auto").
  virtual void fillKindFields(bool initial) { (void)initial; }
  // A version, size, column or row field: "auto" for 0 once the fields exist.
  static void fillAutoField(ui_widgets::TextModel &field, int value, bool initial);
  // runZint, an exception logged with the text before it goes on.
  zint::BarcodeResult runZintLogged(const QString &failureText);
  // The kind's setters: undo snapshot when asked, the field write, then re-encoding,
  // the panel fields and the notification.
  template <class Write>
  void changeSetting(bool undo, Write write) {
    if (undo)
      storeCurrentValues();
    releaseDesktopRecordBox();  // the user's setting sizes the symbol anew
    write();
    reencodeAndRefresh();
  }
  void reencodeAndRefresh();
  // The kind's last construction steps: kind, icon, the constant data link, name,
  // description number and the duplicate operation.
  template <class Element>
  void finishConstruction(LabelWidgetType kind) {
    finishConstructionAs(kind);
    copyCurrentWidget = [this] {
      addDuplicate([](LabelEditorController *editor, const QString &id) {
        return std::make_shared<Element>(editor, id);
      });
    };
  }

  int autoFitXDimension() const override { return _xDimension; }
  void setAutoFitXDimension(int xDimension) override { _xDimension = xDimension; }
  double autoFitUnitWidth() const override;
  void refreshAutoFitFields() override { updateTextControllers(); }

 private:
  void finishConstructionAs(LabelWidgetType kind);

  int _xDimension = 6;
  std::optional<QSizeF> _recordBox;
  std::optional<int> _recordModule;
  bool _recordOverflows = false;
  // The size the last fit gave the element: a size set since by anyone else is the
  // design's (a typed size, a restore's), and the kept box follows it.
  std::optional<QSizeF> _fittedSize;
  bool sizeIsFitted() const;
  QSizeF _symbolUnit;
  std::optional<QString> _cachedError;
  std::shared_ptr<const zint::VectorOutput> _cachedVector;
  QString _widgetKey;
  ui_widgets::TextModel _xDimensionTextController;
};

// The square symbols, QR Code and Han Xin: both sides follow one another.
class SquareCode2DController : public Barcode2DController {
  Q_OBJECT

 public:
  using Barcode2DController::Barcode2DController;

  // A change of one side sets both to it; when both change, each takes its own value.
  void updateDimensions(double w, double h, bool undo = true) override;
  // The grown box made square on its larger side; the module size follows its width.
  void addToDimensions(double dw, double dh, double rotation = 0) override;
};

namespace barcode2d {
// Round half away from zero, clamped to 1..99: the module size of a dragged width.
int moduleSizeFor(double width, double unit);
// True for data a quoted command field cannot carry: '"', CR, LF and other control
// characters.
bool unsafeForQuotedField(const QString &data);
}  // namespace barcode2d
