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
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "core/timer.h"
#include "mobile_label_editor/codes/mobile_barcode_insert_result.h"
#include "mobile_label_editor/codes/mobile_barcode_option_changes.h"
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
  Q_PROPERTY(int selectedShapeIndex READ selectedShapeIndex WRITE setSelectedShapeIndex NOTIFY
                 selectedShapeIndexChanged)
  Q_PROPERTY(MobileIndexSet multiSelectedIndices READ multiSelectedIndices WRITE setMultiSelectedIndices
                 NOTIFY multiSelectedIndicesChanged)
  Q_PROPERTY(bool isMultiSelectMode READ isMultiSelectMode WRITE setIsMultiSelectMode NOTIFY
                 isMultiSelectModeChanged)
  Q_PROPERTY(bool isSelectedShapeLocked READ isSelectedShapeLocked WRITE setIsSelectedShapeLocked NOTIFY
                 isSelectedShapeLockedChanged)
  Q_PROPERTY(int activeToolIndex READ activeToolIndex WRITE setActiveToolIndex NOTIFY activeToolIndexChanged)
  Q_PROPERTY(int panelMode READ panelMode WRITE setPanelMode NOTIFY panelModeChanged)
  Q_PROPERTY(double positionPanelX READ positionPanelX WRITE setPositionPanelX NOTIFY positionPanelXChanged)
  Q_PROPERTY(double positionPanelY READ positionPanelY WRITE setPositionPanelY NOTIFY positionPanelYChanged)
  Q_PROPERTY(double positionPanelWidth READ positionPanelWidth WRITE setPositionPanelWidth NOTIFY
                 positionPanelWidthChanged)
  Q_PROPERTY(double positionPanelHeight READ positionPanelHeight WRITE setPositionPanelHeight NOTIFY
                 positionPanelHeightChanged)
  Q_PROPERTY(int lastAlignType READ lastAlignType WRITE setLastAlignType NOTIFY lastAlignTypeChanged)
  Q_PROPERTY(QString pendingTextContent READ pendingTextContent WRITE setPendingTextContent NOTIFY
                 pendingTextContentChanged)
  Q_PROPERTY(QString pendingBarcodeData READ pendingBarcodeData WRITE setPendingBarcodeData NOTIFY
                 pendingBarcodeDataChanged)
  Q_PROPERTY(std::optional<QString> pickedImagePath READ pickedImagePath WRITE setPickedImagePath NOTIFY
                 pickedImagePathChanged)
  Q_PROPERTY(
      QString pickedImageName READ pickedImageName WRITE setPickedImageName NOTIFY pickedImageNameChanged)
  Q_PROPERTY(QString pickedPdfPath READ pickedPdfPath WRITE setPickedPdfPath NOTIFY pickedPdfPathChanged)
  Q_PROPERTY(QByteArrayList pickedPdfPageImages READ pickedPdfPageImages WRITE setPickedPdfPageImages NOTIFY
                 pickedPdfPageImagesChanged)
  Q_PROPERTY(QList<int> pickedPdfPageIndices READ pickedPdfPageIndices WRITE setPickedPdfPageIndices NOTIFY
                 pickedPdfPageIndicesChanged)
  Q_PROPERTY(bool isOpeningPrintPreview READ isOpeningPrintPreview WRITE setIsOpeningPrintPreview NOTIFY
                 isOpeningPrintPreviewChanged)
  Q_PROPERTY(bool isSharing READ isSharing WRITE setIsSharing NOTIFY isSharingChanged)
  Q_PROPERTY(bool isPoppingEditorRoute READ isPoppingEditorRoute WRITE setIsPoppingEditorRoute NOTIFY
                 isPoppingEditorRouteChanged)
  // Canvas view and gestures.
  Q_PROPERTY(
      double canvasViewScale READ canvasViewScale WRITE setCanvasViewScale NOTIFY canvasViewScaleChanged)
  Q_PROPERTY(double canvasViewOffsetX READ canvasViewOffsetX WRITE setCanvasViewOffsetX NOTIFY
                 canvasViewOffsetXChanged)
  Q_PROPERTY(double canvasViewOffsetY READ canvasViewOffsetY WRITE setCanvasViewOffsetY NOTIFY
                 canvasViewOffsetYChanged)
  Q_PROPERTY(int canvasViewQuarterTurns READ canvasViewQuarterTurns WRITE setCanvasViewQuarterTurns NOTIFY
                 canvasViewQuarterTurnsChanged)
  Q_PROPERTY(bool isCanvasLocked READ isCanvasLocked WRITE setIsCanvasLocked NOTIFY isCanvasLockedChanged)
  Q_PROPERTY(bool isMultiTouchActive READ isMultiTouchActive WRITE setIsMultiTouchActive NOTIFY
                 isMultiTouchActiveChanged)
  // Snapping, focus, text sheet and resizing.
  Q_PROPERTY(
      MobileSnapGuideList snappingLines READ snappingLines WRITE setSnappingLines NOTIFY snappingLinesChanged)
  Q_PROPERTY(bool snapToObjects READ snapToObjects WRITE setSnapToObjects NOTIFY snapToObjectsChanged)
  Q_PROPERTY(bool snapToLabel READ snapToLabel WRITE setSnapToLabel NOTIFY snapToLabelChanged)
  Q_PROPERTY(bool gridVisible READ gridVisible WRITE setGridVisible NOTIFY gridVisibleChanged)
  Q_PROPERTY(bool gridSnapping READ gridSnapping WRITE setGridSnapping NOTIFY gridSnappingChanged)
  Q_PROPERTY(double gridSpacingMm READ gridSpacingMm WRITE setGridSpacingMm NOTIFY gridSpacingMmChanged)
  Q_PROPERTY(bool hasTextInputFocus READ hasTextInputFocus WRITE setHasTextInputFocus NOTIFY
                 hasTextInputFocusChanged)
  Q_PROPERTY(bool isTextSheetOpen READ isTextSheetOpen WRITE setIsTextSheetOpen NOTIFY isTextSheetOpenChanged)
  Q_PROPERTY(
      double textSheetHeight READ textSheetHeight WRITE setTextSheetHeight NOTIFY textSheetHeightChanged)
  Q_PROPERTY(QString textSheetHint READ textSheetHint WRITE setTextSheetHint NOTIFY textSheetHintChanged)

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
  int selectedShapeIndex() const { return _selectedShapeIndex; }
  void setSelectedShapeIndex(int value);
  void refreshSelectedShapeIndex() { emit selectedShapeIndexChanged(); }
  const MobileIndexSet &multiSelectedIndices() const { return _multiSelectedIndices; }
  void setMultiSelectedIndices(const MobileIndexSet &value);
  void refreshMultiSelectedIndices() { emit multiSelectedIndicesChanged(); }
  bool isMultiSelectMode() const { return _isMultiSelectMode; }
  void setIsMultiSelectMode(bool value);
  void refreshIsMultiSelectMode() { emit isMultiSelectModeChanged(); }
  bool isSelectedShapeLocked() const { return _isSelectedShapeLocked; }
  void setIsSelectedShapeLocked(bool value);
  void refreshIsSelectedShapeLocked() { emit isSelectedShapeLockedChanged(); }
  int activeToolIndex() const { return _activeToolIndex; }
  void setActiveToolIndex(int value);
  void refreshActiveToolIndex() { emit activeToolIndexChanged(); }
  int panelMode() const { return _panelMode; }
  void setPanelMode(int value);
  void refreshPanelMode() { emit panelModeChanged(); }
  double positionPanelX() const { return _positionPanelX; }
  void setPositionPanelX(double value);
  void refreshPositionPanelX() { emit positionPanelXChanged(); }
  double positionPanelY() const { return _positionPanelY; }
  void setPositionPanelY(double value);
  void refreshPositionPanelY() { emit positionPanelYChanged(); }
  double positionPanelWidth() const { return _positionPanelWidth; }
  void setPositionPanelWidth(double value);
  void refreshPositionPanelWidth() { emit positionPanelWidthChanged(); }
  double positionPanelHeight() const { return _positionPanelHeight; }
  void setPositionPanelHeight(double value);
  void refreshPositionPanelHeight() { emit positionPanelHeightChanged(); }
  int lastAlignType() const { return _lastAlignType; }
  void setLastAlignType(int value);
  void refreshLastAlignType() { emit lastAlignTypeChanged(); }
  const QString &pendingTextContent() const { return _pendingTextContent; }
  void setPendingTextContent(const QString &value);
  void refreshPendingTextContent() { emit pendingTextContentChanged(); }
  const QString &pendingBarcodeData() const { return _pendingBarcodeData; }
  void setPendingBarcodeData(const QString &value);
  void refreshPendingBarcodeData() { emit pendingBarcodeDataChanged(); }
  const std::optional<QString> &pickedImagePath() const { return _pickedImagePath; }
  void setPickedImagePath(const std::optional<QString> &value);
  void refreshPickedImagePath() { emit pickedImagePathChanged(); }
  const QString &pickedImageName() const { return _pickedImageName; }
  void setPickedImageName(const QString &value);
  void refreshPickedImageName() { emit pickedImageNameChanged(); }
  const QString &pickedPdfPath() const { return _pickedPdfPath; }
  void setPickedPdfPath(const QString &value);
  void refreshPickedPdfPath() { emit pickedPdfPathChanged(); }
  const QByteArrayList &pickedPdfPageImages() const { return _pickedPdfPageImages; }
  void setPickedPdfPageImages(const QByteArrayList &value);
  void refreshPickedPdfPageImages() { emit pickedPdfPageImagesChanged(); }
  const QList<int> &pickedPdfPageIndices() const { return _pickedPdfPageIndices; }
  void setPickedPdfPageIndices(const QList<int> &value);
  void refreshPickedPdfPageIndices() { emit pickedPdfPageIndicesChanged(); }
  bool isOpeningPrintPreview() const { return _isOpeningPrintPreview; }
  void setIsOpeningPrintPreview(bool value);
  void refreshIsOpeningPrintPreview() { emit isOpeningPrintPreviewChanged(); }
  bool isSharing() const { return _isSharing; }
  void setIsSharing(bool value);
  void refreshIsSharing() { emit isSharingChanged(); }
  bool isPoppingEditorRoute() const { return _isPoppingEditorRoute; }
  void setIsPoppingEditorRoute(bool value);
  void refreshIsPoppingEditorRoute() { emit isPoppingEditorRouteChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Canvas view and gestures.
  double canvasViewScale() const { return _canvasViewScale; }
  void setCanvasViewScale(double value);
  void refreshCanvasViewScale() { emit canvasViewScaleChanged(); }
  double canvasViewOffsetX() const { return _canvasViewOffsetX; }
  void setCanvasViewOffsetX(double value);
  void refreshCanvasViewOffsetX() { emit canvasViewOffsetXChanged(); }
  double canvasViewOffsetY() const { return _canvasViewOffsetY; }
  void setCanvasViewOffsetY(double value);
  void refreshCanvasViewOffsetY() { emit canvasViewOffsetYChanged(); }
  int canvasViewQuarterTurns() const { return _canvasViewQuarterTurns; }
  void setCanvasViewQuarterTurns(int value);
  void refreshCanvasViewQuarterTurns() { emit canvasViewQuarterTurnsChanged(); }
  bool isCanvasLocked() const { return _isCanvasLocked; }
  void setIsCanvasLocked(bool value);
  void refreshIsCanvasLocked() { emit isCanvasLockedChanged(); }
  bool isMultiTouchActive() const { return _isMultiTouchActive; }
  void setIsMultiTouchActive(bool value);
  void refreshIsMultiTouchActive() { emit isMultiTouchActiveChanged(); }
  // Defined in controller/mobile_label_content_editor_controller_observables.cpp.
  // Snapping, focus, text sheet and resizing.
  const MobileSnapGuideList &snappingLines() const { return _snappingLines; }
  void setSnappingLines(const MobileSnapGuideList &value);
  void refreshSnappingLines() { emit snappingLinesChanged(); }
  bool snapToObjects() const { return _snapToObjects; }
  void setSnapToObjects(bool value);
  void refreshSnapToObjects() { emit snapToObjectsChanged(); }
  bool snapToLabel() const { return _snapToLabel; }
  void setSnapToLabel(bool value);
  void refreshSnapToLabel() { emit snapToLabelChanged(); }
  bool gridVisible() const { return _gridVisible; }
  void setGridVisible(bool value);
  void refreshGridVisible() { emit gridVisibleChanged(); }
  bool gridSnapping() const { return _gridSnapping; }
  void setGridSnapping(bool value);
  void refreshGridSnapping() { emit gridSnappingChanged(); }
  double gridSpacingMm() const { return _gridSpacingMm; }
  void setGridSpacingMm(double value);
  void refreshGridSpacingMm() { emit gridSpacingMmChanged(); }
  bool hasTextInputFocus() const { return _hasTextInputFocus; }
  void setHasTextInputFocus(bool value);
  void refreshHasTextInputFocus() { emit hasTextInputFocusChanged(); }
  bool isTextSheetOpen() const { return _isTextSheetOpen; }
  void setIsTextSheetOpen(bool value);
  void refreshIsTextSheetOpen() { emit isTextSheetOpenChanged(); }
  double textSheetHeight() const { return _textSheetHeight; }
  void setTextSheetHeight(double value);
  void refreshTextSheetHeight() { emit textSheetHeightChanged(); }
  const QString &textSheetHint() const { return _textSheetHint; }
  void setTextSheetHint(const QString &value);
  void refreshTextSheetHint() { emit textSheetHintChanged(); }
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
  void selectedShapeIndexChanged();
  void multiSelectedIndicesChanged();
  void isMultiSelectModeChanged();
  void isSelectedShapeLockedChanged();
  void activeToolIndexChanged();
  void panelModeChanged();
  void positionPanelXChanged();
  void positionPanelYChanged();
  void positionPanelWidthChanged();
  void positionPanelHeightChanged();
  void lastAlignTypeChanged();
  void pendingTextContentChanged();
  void pendingBarcodeDataChanged();
  void pickedImagePathChanged();
  void pickedImageNameChanged();
  void pickedPdfPathChanged();
  void pickedPdfPageImagesChanged();
  void pickedPdfPageIndicesChanged();
  void isOpeningPrintPreviewChanged();
  void isSharingChanged();
  void isPoppingEditorRouteChanged();
  void canvasViewScaleChanged();
  void canvasViewOffsetXChanged();
  void canvasViewOffsetYChanged();
  void canvasViewQuarterTurnsChanged();
  void isCanvasLockedChanged();
  void isMultiTouchActiveChanged();
  void snappingLinesChanged();
  void snapToObjectsChanged();
  void snapToLabelChanged();
  void gridVisibleChanged();
  void gridSnappingChanged();
  void gridSpacingMmChanged();
  void hasTextInputFocusChanged();
  void isTextSheetOpenChanged();
  void textSheetHeightChanged();
  void textSheetHintChanged();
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
