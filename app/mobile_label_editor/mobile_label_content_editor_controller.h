#pragma once

// The phone label editor's controller holds every field of one open label and is the one
// object the pages know. It keeps the label's observable fields (their stored values in
// mobile_label_content_editor_fields.h) and owns the three families of its work, each a
// class of its own: the document (document()), the editing (editing()) and the codes and
// data (codes()). Its constructor is in the .cpp beside this header; the bodies of its own
// methods and of the three families lie in content_editor_controller/<group>/*.cpp, and
// each section below opens with the file that defines it. Every observable field is a
// property with its own NOTIFY signal: a setter emits only when the value differs (doubles
// compared exactly, NaN equal to NaN), a list emits on every assignment, refreshX()
// always emits.

#include "core/json_fwd.h"
#include "core/timer.h"
#include "mobile_label_editor/codes/mobile_barcode_insert_result.h"
#include "mobile_label_editor/codes/mobile_barcode_option_changes.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_content_editor_fields.h"
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_migration.h"

#include <QMetaObject>
#include <QObject>
#include <QRectF>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

enum class AppLifecycleState;
struct MobileTableStructureUpdateResult;
class LabelEditorController;
class FocusWatcher;
class FrameScheduler;
class MobileShapeClipboardNotifier;
struct MobileTextSheetOptions;
struct MobileBarcodeZintSettings;
class MobileSerialLinker;
class MobileLabelDocument;
class MobileLabelEditing;
class MobileLabelCodesAndData;

class MobileLabelContentEditorController : public QObject, protected MobileLabelContentEditorFields {
  Q_OBJECT
  // Label format.
  Q_PROPERTY(QString labelName READ labelName WRITE setLabelName NOTIFY labelNameChanged)
  Q_PROPERTY(double labelWidth READ labelWidth WRITE setLabelWidth NOTIFY labelWidthChanged)
  Q_PROPERTY(double labelHeight READ labelHeight WRITE setLabelHeight NOTIFY labelHeightChanged)
  Q_PROPERTY(int labelShape READ labelShape WRITE setLabelShape NOTIFY labelShapeChanged)
  Q_PROPERTY(double labelCornerRadius READ labelCornerRadius WRITE setLabelCornerRadius NOTIFY
                 labelCornerRadiusChanged)
  Q_PROPERTY(int printDirection READ printDirection WRITE setPrintDirection NOTIFY printDirectionChanged)
  Q_PROPERTY(int numCols READ numCols WRITE setNumCols NOTIFY numColsChanged)
  Q_PROPERTY(int numRows READ numRows WRITE setNumRows NOTIFY numRowsChanged)
  Q_PROPERTY(double colsGaps READ colsGaps WRITE setColsGaps NOTIFY colsGapsChanged)
  Q_PROPERTY(double rowsGaps READ rowsGaps WRITE setRowsGaps NOTIFY rowsGapsChanged)
  Q_PROPERTY(double paperWidth READ paperWidth WRITE setPaperWidth NOTIFY paperWidthChanged)
  Q_PROPERTY(
      double paperLeftMargin READ paperLeftMargin WRITE setPaperLeftMargin NOTIFY paperLeftMarginChanged)
  Q_PROPERTY(bool isContinuousPaper READ isContinuousPaper WRITE setIsContinuousPaper NOTIFY
                 isContinuousPaperChanged)
  // Print settings.
  Q_PROPERTY(int printMode READ printMode WRITE setPrintMode NOTIFY printModeChanged)
  Q_PROPERTY(
      int labelSeparateType READ labelSeparateType WRITE setLabelSeparateType NOTIFY labelSeparateTypeChanged)
  Q_PROPERTY(int printAmount READ printAmount WRITE setPrintAmount NOTIFY printAmountChanged)
  Q_PROPERTY(int printCopies READ printCopies WRITE setPrintCopies NOTIFY printCopiesChanged)
  Q_PROPERTY(double printSpeed READ printSpeed WRITE setPrintSpeed NOTIFY printSpeedChanged)
  Q_PROPERTY(double printDensity READ printDensity WRITE setPrintDensity NOTIFY printDensityChanged)
  Q_PROPERTY(double offsetTop READ offsetTop WRITE setOffsetTop NOTIFY offsetTopChanged)
  Q_PROPERTY(double offsetLeft READ offsetLeft WRITE setOffsetLeft NOTIFY offsetLeftChanged)
  Q_PROPERTY(
      int excelStartRecord READ excelStartRecord WRITE setExcelStartRecord NOTIFY excelStartRecordChanged)
  // Content.
  Q_PROPERTY(MobileShapeList shapes READ shapes WRITE setShapes NOTIFY shapesChanged)
  // Legacy text layer.
  Q_PROPERTY(bool hasTextWidget READ hasTextWidget WRITE setHasTextWidget NOTIFY hasTextWidgetChanged)
  Q_PROPERTY(int textLayerIndex READ textLayerIndex WRITE setTextLayerIndex NOTIFY textLayerIndexChanged)
  Q_PROPERTY(QString textContent READ textContent WRITE setTextContent NOTIFY textContentChanged)
  Q_PROPERTY(QString textFontFamily READ textFontFamily WRITE setTextFontFamily NOTIFY textFontFamilyChanged)
  Q_PROPERTY(double textFontSize READ textFontSize WRITE setTextFontSize NOTIFY textFontSizeChanged)
  Q_PROPERTY(MobileTextAlign textAlign READ textAlign WRITE setTextAlign NOTIFY textAlignChanged)
  Q_PROPERTY(bool isTextBold READ isTextBold WRITE setIsTextBold NOTIFY isTextBoldChanged)
  Q_PROPERTY(bool isTextItalic READ isTextItalic WRITE setIsTextItalic NOTIFY isTextItalicChanged)
  Q_PROPERTY(bool isTextUnderline READ isTextUnderline WRITE setIsTextUnderline NOTIFY isTextUnderlineChanged)
  Q_PROPERTY(bool isTextOverline READ isTextOverline WRITE setIsTextOverline NOTIFY isTextOverlineChanged)
  Q_PROPERTY(bool isTextStrikethrough READ isTextStrikethrough WRITE setIsTextStrikethrough NOTIFY
                 isTextStrikethroughChanged)
  Q_PROPERTY(int textColorSchemeIndex READ textColorSchemeIndex WRITE setTextColorSchemeIndex NOTIFY
                 textColorSchemeIndexChanged)
  Q_PROPERTY(bool isTextMirrorHorizontal READ isTextMirrorHorizontal WRITE setIsTextMirrorHorizontal NOTIFY
                 isTextMirrorHorizontalChanged)
  Q_PROPERTY(bool isTextMirrorVertical READ isTextMirrorVertical WRITE setIsTextMirrorVertical NOTIFY
                 isTextMirrorVerticalChanged)
  Q_PROPERTY(double textWidthMm READ textWidthMm WRITE setTextWidthMm NOTIFY textWidthMmChanged)
  Q_PROPERTY(double textHeightMm READ textHeightMm WRITE setTextHeightMm NOTIFY textHeightMmChanged)
  Q_PROPERTY(double textXMm READ textXMm WRITE setTextXMm NOTIFY textXMmChanged)
  Q_PROPERTY(double textYMm READ textYMm WRITE setTextYMm NOTIFY textYMmChanged)
  Q_PROPERTY(
      double textRotationDeg READ textRotationDeg WRITE setTextRotationDeg NOTIFY textRotationDegChanged)
  // Document state.
  Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges WRITE setHasUnsavedChanges NOTIFY
                 hasUnsavedChangesChanged)
  Q_PROPERTY(bool canUndo READ canUndo WRITE setCanUndo NOTIFY canUndoChanged)
  Q_PROPERTY(bool canRedo READ canRedo WRITE setCanRedo NOTIFY canRedoChanged)
  // Selection and panels.
  Q_PROPERTY(bool isOpeningPrintPreview READ isOpeningPrintPreview WRITE setIsOpeningPrintPreview NOTIFY
                 isOpeningPrintPreviewChanged)
  Q_PROPERTY(bool isSharing READ isSharing WRITE setIsSharing NOTIFY isSharingChanged)
  Q_PROPERTY(bool isPoppingEditorRoute READ isPoppingEditorRoute WRITE setIsPoppingEditorRoute NOTIFY
                 isPoppingEditorRouteChanged)

 public:
  // Defined in mobile_label_content_editor_controller.cpp, beside this header.
  explicit MobileLabelContentEditorController(QObject *parent = nullptr);
  ~MobileLabelContentEditorController() override;

  // Defined in mobile_label_content_editor_controller.cpp, beside this header.
  // The observables whose change marks the document changed, in their order.
  static const QStringList &watchedObservableNames();

  // The document (document/mobile_label_document.h).
  MobileLabelDocument &document() { return *_document; }
  const MobileLabelDocument &document() const { return *_document; }
  // The document's route start and end, lifecycle states, layout snapshot and committed
  // content, forwarded.
  void onInit();
  void onClose();
  void didChangeAppLifecycleState(AppLifecycleState state);
  nlohmann::ordered_json createSpecSnapshot() const;
  void applySpecSnapshot(const nlohmann::ordered_json &map);
  std::shared_ptr<nlohmann::ordered_json> committedContentSnapshot() const;

  // The editing (editing/mobile_label_editing.h).
  MobileLabelEditing &editing() { return *_editing; }
  const MobileLabelEditing &editing() const { return *_editing; }

  // The codes and data (codes_and_data/mobile_label_codes_and_data.h).
  MobileLabelCodesAndData &codes() { return *_codes; }
  const MobileLabelCodesAndData &codes() const { return *_codes; }
  // The field families as one value each (the page that opened a document hands the
  // first two to the label setup; the canvas draws the legacy text layer from the third).
  const MobileLabelFormat &labelFormat() const { return _labelFormat; }
  const MobilePrintSettings &printSettings() const { return _printSettings; }
  const MobileLegacyTextLayer &textLayer() const { return _textLayer; }

  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Label format.
  const QString &labelName() const { return _labelFormat.labelName; }
  void setLabelName(const QString &value);
  void refreshLabelName() { emit labelNameChanged(); }
  double labelWidth() const { return _labelFormat.labelWidth; }
  void setLabelWidth(double value);
  void refreshLabelWidth() { emit labelWidthChanged(); }
  double labelHeight() const { return _labelFormat.labelHeight; }
  void setLabelHeight(double value);
  void refreshLabelHeight() { emit labelHeightChanged(); }
  int labelShape() const { return _labelFormat.labelShape; }
  void setLabelShape(int value);
  void refreshLabelShape() { emit labelShapeChanged(); }
  double labelCornerRadius() const { return _labelFormat.labelCornerRadius; }
  void setLabelCornerRadius(double value);
  void refreshLabelCornerRadius() { emit labelCornerRadiusChanged(); }
  int printDirection() const { return _labelFormat.printDirection; }
  void setPrintDirection(int value);
  void refreshPrintDirection() { emit printDirectionChanged(); }
  int numCols() const { return _labelFormat.numCols; }
  void setNumCols(int value);
  void refreshNumCols() { emit numColsChanged(); }
  int numRows() const { return _labelFormat.numRows; }
  void setNumRows(int value);
  void refreshNumRows() { emit numRowsChanged(); }
  double colsGaps() const { return _labelFormat.colsGaps; }
  void setColsGaps(double value);
  void refreshColsGaps() { emit colsGapsChanged(); }
  double rowsGaps() const { return _labelFormat.rowsGaps; }
  void setRowsGaps(double value);
  void refreshRowsGaps() { emit rowsGapsChanged(); }
  double paperWidth() const { return _labelFormat.paperWidth; }
  void setPaperWidth(double value);
  void refreshPaperWidth() { emit paperWidthChanged(); }
  double paperLeftMargin() const { return _labelFormat.paperLeftMargin; }
  void setPaperLeftMargin(double value);
  void refreshPaperLeftMargin() { emit paperLeftMarginChanged(); }
  bool isContinuousPaper() const { return _labelFormat.isContinuousPaper; }
  void setIsContinuousPaper(bool value);
  void refreshIsContinuousPaper() { emit isContinuousPaperChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Print settings.
  int printMode() const { return _printSettings.printMode; }
  void setPrintMode(int value);
  void refreshPrintMode() { emit printModeChanged(); }
  int labelSeparateType() const { return _printSettings.labelSeparateType; }
  void setLabelSeparateType(int value);
  void refreshLabelSeparateType() { emit labelSeparateTypeChanged(); }
  int printAmount() const { return _printSettings.printAmount; }
  void setPrintAmount(int value);
  void refreshPrintAmount() { emit printAmountChanged(); }
  int printCopies() const { return _printSettings.printCopies; }
  void setPrintCopies(int value);
  void refreshPrintCopies() { emit printCopiesChanged(); }
  double printSpeed() const { return _printSettings.printSpeed; }
  void setPrintSpeed(double value);
  void refreshPrintSpeed() { emit printSpeedChanged(); }
  double printDensity() const { return _printSettings.printDensity; }
  void setPrintDensity(double value);
  void refreshPrintDensity() { emit printDensityChanged(); }
  double offsetTop() const { return _printSettings.offsetTop; }
  void setOffsetTop(double value);
  void refreshOffsetTop() { emit offsetTopChanged(); }
  double offsetLeft() const { return _printSettings.offsetLeft; }
  void setOffsetLeft(double value);
  void refreshOffsetLeft() { emit offsetLeftChanged(); }
  int excelStartRecord() const { return _printSettings.excelStartRecord; }
  void setExcelStartRecord(int value);
  void refreshExcelStartRecord() { emit excelStartRecordChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Content.
  const MobileShapeList &shapes() const { return _shapes; }
  void setShapes(const MobileShapeList &value);
  void refreshShapes() { emit shapesChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Legacy text layer.
  bool hasTextWidget() const { return _textLayer.hasTextWidget; }
  void setHasTextWidget(bool value);
  void refreshHasTextWidget() { emit hasTextWidgetChanged(); }
  int textLayerIndex() const { return _textLayer.textLayerIndex; }
  void setTextLayerIndex(int value);
  void refreshTextLayerIndex() { emit textLayerIndexChanged(); }
  const QString &textContent() const { return _textLayer.textContent; }
  void setTextContent(const QString &value);
  void refreshTextContent() { emit textContentChanged(); }
  const QString &textFontFamily() const { return _textLayer.textFontFamily; }
  void setTextFontFamily(const QString &value);
  void refreshTextFontFamily() { emit textFontFamilyChanged(); }
  double textFontSize() const { return _textLayer.textFontSize; }
  void setTextFontSize(double value);
  void refreshTextFontSize() { emit textFontSizeChanged(); }
  MobileTextAlign textAlign() const { return _textLayer.textAlign; }
  void setTextAlign(MobileTextAlign value);
  void refreshTextAlign() { emit textAlignChanged(); }
  bool isTextBold() const { return _textLayer.isTextBold; }
  void setIsTextBold(bool value);
  void refreshIsTextBold() { emit isTextBoldChanged(); }
  bool isTextItalic() const { return _textLayer.isTextItalic; }
  void setIsTextItalic(bool value);
  void refreshIsTextItalic() { emit isTextItalicChanged(); }
  bool isTextUnderline() const { return _textLayer.isTextUnderline; }
  void setIsTextUnderline(bool value);
  void refreshIsTextUnderline() { emit isTextUnderlineChanged(); }
  bool isTextOverline() const { return _textLayer.isTextOverline; }
  void setIsTextOverline(bool value);
  void refreshIsTextOverline() { emit isTextOverlineChanged(); }
  bool isTextStrikethrough() const { return _textLayer.isTextStrikethrough; }
  void setIsTextStrikethrough(bool value);
  void refreshIsTextStrikethrough() { emit isTextStrikethroughChanged(); }
  int textColorSchemeIndex() const { return _textLayer.textColorSchemeIndex; }
  void setTextColorSchemeIndex(int value);
  void refreshTextColorSchemeIndex() { emit textColorSchemeIndexChanged(); }
  bool isTextMirrorHorizontal() const { return _textLayer.isTextMirrorHorizontal; }
  void setIsTextMirrorHorizontal(bool value);
  void refreshIsTextMirrorHorizontal() { emit isTextMirrorHorizontalChanged(); }
  bool isTextMirrorVertical() const { return _textLayer.isTextMirrorVertical; }
  void setIsTextMirrorVertical(bool value);
  void refreshIsTextMirrorVertical() { emit isTextMirrorVerticalChanged(); }
  double textWidthMm() const { return _textLayer.textWidthMm; }
  void setTextWidthMm(double value);
  void refreshTextWidthMm() { emit textWidthMmChanged(); }
  double textHeightMm() const { return _textLayer.textHeightMm; }
  void setTextHeightMm(double value);
  void refreshTextHeightMm() { emit textHeightMmChanged(); }
  double textXMm() const { return _textLayer.textXMm; }
  void setTextXMm(double value);
  void refreshTextXMm() { emit textXMmChanged(); }
  double textYMm() const { return _textLayer.textYMm; }
  void setTextYMm(double value);
  void refreshTextYMm() { emit textYMmChanged(); }
  double textRotationDeg() const { return _textLayer.textRotationDeg; }
  void setTextRotationDeg(double value);
  void refreshTextRotationDeg() { emit textRotationDegChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Document state.
  bool hasUnsavedChanges() const { return _hasUnsavedChanges; }
  void setHasUnsavedChanges(bool value);
  void refreshHasUnsavedChanges() { emit hasUnsavedChangesChanged(); }
  bool canUndo() const { return _canUndo; }
  void setCanUndo(bool value);
  void refreshCanUndo() { emit canUndoChanged(); }
  bool canRedo() const { return _canRedo; }
  void setCanRedo(bool value);
  void refreshCanRedo() { emit canRedoChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Selection and panels.
  bool isOpeningPrintPreview() const { return _isOpeningPrintPreview; }
  void setIsOpeningPrintPreview(bool value);
  void refreshIsOpeningPrintPreview() { emit isOpeningPrintPreviewChanged(); }
  bool isSharing() const { return _isSharing; }
  void setIsSharing(bool value);
  void refreshIsSharing() { emit isSharingChanged(); }
  bool isPoppingEditorRoute() const { return _isPoppingEditorRoute; }
  void setIsPoppingEditorRoute(bool value);
  void refreshIsPoppingEditorRoute() { emit isPoppingEditorRouteChanged(); }
  // Plain fields.
  // Content.
  bool isDisposed = false;
  // Selection and panels.
  bool isHandlingExitRequest = false;
  // The screen: frames and the primary focus (set by the pages module or a test).
  std::shared_ptr<FrameScheduler> frameScheduler;
  std::shared_ptr<FocusWatcher> focusWatcher;

  // ---- end of linear barcodes ----

  // Defined in content_editor_controller/mobile_label_field_table.h.
  // A family field's setter: stores a value that differs and emits the field's change
  // signal, which the field table names.
  template <auto Member, class T>
  void _assignFamilyField(const T &value);
  // The same for the field of a row of the field table.
  template <class Row>
  void _assignFieldRow(const Row &row, const typename Row::ValueType &value);
  MobileLabelFormat &_family(std::type_identity<MobileLabelFormat>) { return _labelFormat; }
  MobilePrintSettings &_family(std::type_identity<MobilePrintSettings>) { return _printSettings; }
  MobileLegacyTextLayer &_family(std::type_identity<MobileLegacyTextLayer>) { return _textLayer; }

 signals:
  void labelNameChanged();
  void labelWidthChanged();
  void labelHeightChanged();
  void labelShapeChanged();
  void labelCornerRadiusChanged();
  void printDirectionChanged();
  void numColsChanged();
  void numRowsChanged();
  void colsGapsChanged();
  void rowsGapsChanged();
  void paperWidthChanged();
  void paperLeftMarginChanged();
  void isContinuousPaperChanged();
  void printModeChanged();
  void labelSeparateTypeChanged();
  void printAmountChanged();
  void printCopiesChanged();
  void printSpeedChanged();
  void printDensityChanged();
  void offsetTopChanged();
  void offsetLeftChanged();
  void excelStartRecordChanged();
  void shapesChanged();
  void hasTextWidgetChanged();
  void textLayerIndexChanged();
  void textContentChanged();
  void textFontFamilyChanged();
  void textFontSizeChanged();
  void textAlignChanged();
  void isTextBoldChanged();
  void isTextItalicChanged();
  void isTextUnderlineChanged();
  void isTextOverlineChanged();
  void isTextStrikethroughChanged();
  void textColorSchemeIndexChanged();
  void isTextMirrorHorizontalChanged();
  void isTextMirrorVerticalChanged();
  void textWidthMmChanged();
  void textHeightMmChanged();
  void textXMmChanged();
  void textYMmChanged();
  void textRotationDegChanged();
  void hasUnsavedChangesChanged();
  void canUndoChanged();
  void canRedoChanged();
  void isOpeningPrintPreviewChanged();
  void isSharingChanged();
  void isPoppingEditorRouteChanged();
  // The controller's general listeners (the RFID views, ...): something they show changed.
  void updated();
  // The views registered under an update id ("textRotation", ...): their part changed.
  void updated(const QString &id);

 private:
  // The three families reach the stored observables and one another through the editor.
  friend class MobileLabelCodesAndData;
  friend class MobileLabelEditing;
  friend class MobileLabelDocument;
  std::unique_ptr<MobileLabelCodesAndData> _codes;
  std::unique_ptr<MobileLabelEditing> _editing;
  std::unique_ptr<MobileLabelDocument> _document;

 private slots:
  // Defined in controller/mobile_label_content_editor_controller_lifecycle.cpp.
  // The change watcher: a watched observable changed.
  void _onWatchedObservableChanged();
};
