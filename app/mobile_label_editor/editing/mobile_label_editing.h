#pragma once

// The phone editor's editing: the selection and its panels, the touches and drags on
// the canvas, snapping, arranging and aligning, the canvas view, text shapes and the
// keyboard sheet, tables, pictures and the shapes added. The editor
// (MobileLabelContentEditorController) owns one and hands it out as editing(); its bodies
// lie beside this header (mobile_label_editing_*.cpp) and reach the document through the
// editor they belong to.

#include "mobile_label_editor/editing/mobile_label_editing_fields.h"
#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MobileLabelContentEditorController;
struct MobileTableStructureUpdateResult;
struct MobileTextSheetOptions;
class MobileShapeClipboardNotifier;

class MobileLabelEditing : public QObject, public MobileLabelEditingFields {
  Q_OBJECT
  // Properties.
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
  explicit MobileLabelEditing(MobileLabelContentEditorController &editor);
  MobileLabelEditing(const MobileLabelEditing &) = delete;
  MobileLabelEditing &operator=(const MobileLabelEditing &) = delete;

  // Defined in editing/mobile_label_editing_arrange.cpp.
  // Shapes: the persistent id of the shape at an index, made when it has none (""
  // for an index that names no shape); the indexes of its persistent group.
  QString ensurePersistentShapeId(int index);
  std::vector<int> persistentGroupIndexesFor(int index) const;
  // Defined in editing/mobile_label_editing_geometry.cpp.
  // The position panel shows the selection's box as seen on the label.
  void syncPositionToPanel();
  // Defined in editing/mobile_label_editing_selection.cpp.
  // Selection from the panels: a shape and its tool panel, the legacy text layer, or a
  // layer of the component list (which stays open), and the common properties every
  // shape has (name, description, shown, locked), each change one undo step.
  void selectShapeAndNavigate(int index);
  void selectTextWidget();
  void selectLayerAndKeepPanel(int index);
  void toggleSelectedShapeLock();
  void updateSelectedShapeVisibility(bool visible);
  void updateSelectedShapeCommonProperties(const QString &name, const QString &description, bool visible);
  // Defined in editing/mobile_label_editing_view.cpp.
  // Zooms and pans the canvas onto the selection; false when there is nothing to show.
  bool focusSelectedComponent();
  // Defined in editing/mobile_label_editing_selection.cpp.
  // Whether the legacy text layer reaches outside the label (false when it is absent).
  bool isLegacyTextOutOfLabelBounds() const;
  // Defined in editing/mobile_label_editing_text_sheet.cpp.
  // The keyboard text sheet: a panel opens it for one value; every edit is passed on
  // at once and, by default, the edits of one opening are one undo step. Cancel puts
  // the opening text back and drops that step; close and commit keep the edits.
  static constexpr double kTextSheetRestHeight = 108;
  void openTextSheet(MobileKeyboardType keyboard, const MobileTextSheetOptions &options);
  // Defined in editing/mobile_label_editing_text_sheet.cpp.
  // A field built while the sheet is open on its key (its panel was rebuilt by an edit)
  // takes over the edits of that opening from the field it replaces; the opening, its
  // text and its undo step go on. Whether the sheet was open on the key.
  bool rebindTextSheet(const MobileTextSheetOptions &options);
  void onTextSheetChanged(const QString &text);
  void commitTextSheet();
  void cancelTextSheet();
  void closeTextSheet();
  // Defined in editing/mobile_label_editing_view.cpp.
  // Canvas view: zoom, pan and quarter turns over the fit of the last layout, which
  // the editing page reports on every build of its canvas area.
  void updateCanvasMetrics(QPointF labelOrigin, int quarterTurns, QSizeF viewportSize, double baseScale,
                           double labelHeightMm, double labelWidthMm);
  bool isCanvasViewRotated() const;
  void toggleCanvasViewRotation();
  void turnCanvasViewTo(int quarterTurns);
  void resetCanvasView();
  bool applyEasyEditCanvasView();
  QPointF fitLabelCenterPx() const;
  QSizeF orientedCanvasSizePx() const;
  std::optional<QRectF> selectedComponentBoundsMm() const;
  bool isCanvasViewAtFit() const;
  // Defined in editing/mobile_label_editing_view.cpp.
  // Exclusive modes (multi-select, position panel, layer panel) and the canvas lock.
  void toggleCanvasLock();
  void toggleMultiSelectMode();
  void togglePositionMode();
  void toggleLayerMode();
  // Defined in editing/mobile_label_editing_gestures.cpp.
  // Touches on the canvas: every pointer down in the viewport by id, a pinch with two
  // or more fingers (at most one transform a frame), and the selection they change.
  static constexpr double kMinPinchScale = 0.8;
  static constexpr double kMaxPinchScale = 12.0;
  void onCanvasPointerDown(int pointerId, QPointF position);
  void onCanvasPointerMove(int pointerId, QPointF position);
  void onCanvasPointerUp(int pointerId);
  void syncMultiTouchState();
  QPointF computeCentroid() const;
  double computePrimaryDistance() const;
  void applyMultiTouchTransform();
  void markCanvasViewManuallyAdjusted();
  void clearSelection();
  void clearMultiSelection();
  void toggleShapeInMultiSelect(int index);
  // Defined in editing/mobile_label_editing_drag.cpp.
  // Moving shapes: a drag update snaps one shape (not sticking: each update snaps
  // afresh from where the finger is), moves a group or the multi-selection by one
  // constrained delta; tables carry what lies on them; canvas and panel are brought up
  // to date once a frame. Only the nudges record undo.
  struct _SheetCarry {
    int sheetIndex = -1;
    QPointF centerBefore;
    std::vector<int> followerIndexes;
  };
  // A table moved by a value typed into the keyboard sheet carries, key after key, what
  // lay inside it when that opening's typing began: the first key of 26 at X 2 must not
  // pick up what lies there.
  struct _TypedSheetCarry {
    int opening = -1;
    _SheetCarry carry;
  };
  // Defined in editing/mobile_label_editing_geometry.cpp, beside
  // the position panel's move that uses it.
  static constexpr double kMinimumVisiblePx = 32.0;
  void applyDragWithSnapping(int index, double dx, double dy, double totalScale);
  void dragMultipleShapes(double dx, double dy, std::optional<double> totalScale = {});
  QPointF updateSnappingLines(int index, double scale);
  void clearSnappingLines();
  bool isGridSnappingActive() const;
  void updateSelectedShapePosition(double x, double y);
  void moveSelectedShape(const QString &direction, double step);
  void moveTextWidget(const QString &direction, double step);
  void scheduleDragUiRefresh();
  void constrainShapeInPlace(MobileShape &shape);
  // Defined in editing/mobile_label_editing_table.cpp
  // and editing/mobile_label_editing_table_tap.cpp.
  // Texts bound to a table's cells, and putting them back onto their cells.
  MobileConstShapeList boundCellTextsOf(const MobileShape &shape) const;
  void syncBoundCellTexts(const MobileShape &table);
  void handleTableCellTap(int index, QPointF positionPx, double scale);  // selects the cell's bound text
  // Defined in editing/mobile_label_editing_geometry.cpp
  // and editing/mobile_label_editing_shape_setters.cpp.
  // Size, turn and properties of the selected shape; the position panel always holds
  // the box as seen (a shape turned sideways shows its height as its width).
  static constexpr double kMinimumPanelSizeMm = 13.0 / 37.0;
  bool isTextSelected() const;
  void syncPositionFromPanel();
  void syncSizeFromPanel(std::optional<bool> widthEdited = {});
  void updateSelectedShapeSize(double width, double height);
  void updateSelectedShapeRotation(double degrees);
  void setSelectedRotationPresetIndex(int index);
  // Defined in editing/mobile_label_editing_shape_setters.cpp.
  // The legacy text layer turned from the panel (one undo step); the plain setter of
  // the observable is setTextRotationDeg.
  void setTextLayerRotationDeg(double degrees);
  bool selectedExpandFromCenter() const;
  // Defined in editing/mobile_label_editing_text.cpp
  // and editing/mobile_label_editing_text_arc.cpp.
  // Text shapes and the legacy layer size themselves; the arc setters (mm, degrees)
  // record an undo state only when the stored value changes.
  void updateTextShapeContentAndSize(MobileShape &shape, const QString &text);
  void updateSelectedTextShapeContent(const QString &text, bool force = false);
  void autoResizeSelectedTextShape();
  void autoResizeCanvasTextLayer();
  QSizeF calculateTextSize(double scale) const;
  void autoUpdateTextSize(double scale);
  void updateCanvasTextContentAndAutoResize(const QString &text);
  void updateTextSizeWithFontScale(double width, double height, double referenceHeight,
                                   double referenceWidth);
  void beginLegacyTextResize();
  void endLegacyTextResize();
  void scheduleTextLayerSizeUpdate(double width, double height);
  const MobileShape *selectedTextShape() const;
  // The current text style: what the text panel shows without a selected text and what a
  // new text takes. It takes what was last shown or chosen on a selected text (its size,
  // a style control), held apart from the saved legacy layer, and follows that layer field
  // by field whenever the layer's own value changes (an edit of it, an undo, a load).
  const MobileLegacyTextLayer &currentTextStyle() const { return _currentTextStyle; }
  template <class T>
  void setCurrentTextStyle(T MobileLegacyTextLayer::*field, T value) {
    _currentTextStyle.*field = std::move(value);
  }
  double currentTextFontSize() const { return _currentTextStyle.textFontSize; }
  void setCurrentTextFontSize(double mm);
  // The whole current style becomes the legacy layer's.
  void followLegacyTextLayer();
  double textStraightWidthMm(const MobileShape &shape) const;
  void updateSelectedTextMultiLine(bool value);
  bool selectedTextArcEnabled() const;
  double selectedTextArcRadius() const;
  double selectedTextArcAngle() const;
  double selectedTextArcSweep() const;
  bool selectedTextArcClockwise() const;
  bool selectedTextArcFacingInward() const;
  void updateSelectedTextArcEnabled(bool value);
  void updateSelectedTextArcRadius(double mm);
  void updateSelectedTextArcAngle(double degrees);
  void updateSelectedTextArcSweep(double degrees);
  void updateSelectedTextArcClockwise(bool value);
  void updateSelectedTextArcFacingInward(bool value);
  // Defined in editing/mobile_label_editing_insert.cpp.
  // Adding shapes at the next free spot of the 5 mm cascade, shrunk to small labels.
  QSizeF fitDefaultComponentSize(double width, double height, bool preserveAspectRatio = true) const;
  QPointF getNextInsertCenter(double width, double height) const;
  void selectNewShapeForEditing(int index);
  bool shouldAutoFocusNewShape() const;
  // The shape "+" adds next, fitted to the label and placed where the next shape goes; the
  // shape panel shows it while no shape of its kind is selected.
  MobileShapePtr nextRectShape(quint32 fillColor, bool filled, int kind, double cornerRadius) const;
  MobileShapePtr nextLineShape() const;
  void addRectShape(quint32 fillColor, bool filled, int kind, double cornerRadius);
  void addLineShape();
  void addTextWidget();
  double fitNewShapeGeometryToLabel(MobileShape &shape, bool scaleTextFont = false);
  // Defined in editing/mobile_label_editing_table_structure.cpp.
  // Tables: insert, row and column counts, track sizes, merges and border of the selected one.
  void addTableShape();
  std::shared_ptr<const MobileTableStructureUpdateResult> updateSelectedTableCols(int count);
  std::shared_ptr<const MobileTableStructureUpdateResult> updateSelectedTableRows(int count);
  bool applyTableTrackFractions(const std::vector<double> &columnFractions,
                                const std::vector<double> &rowFractions, const MobileConstShapePtr &table);
  void applySelectedTableMerges(const std::vector<std::vector<int>> &merges);
  void updateSelectedTableBorder(double widthMm);
  // Defined in editing/mobile_label_editing_image.cpp,
  // editing/mobile_label_editing_image_pick.cpp,
  // and editing/mobile_label_editing_pdf_pages.cpp.
  // Pictures and PDF pages: picked files kept once by content, pages rendered at the
  // printer's resolution, the pages chosen again, the page shown and the crop.
  QCoro::Task<> handlePickedImagePath(QString path);
  QCoro::Task<> handlePickedPdfPath(QString path);
  QCoro::Task<> setImagePathForShape(int index, QString path);
  QCoro::Task<> addImageShape(std::optional<QString> imagePath = std::nullopt, QString pdfFilePath = {},
                              std::vector<QByteArray> pdfPages = {},
                              std::vector<int> selectedPdfPageIndices = {});
  QCoro::Task<> addImageShapeFromPickState();
  QCoro::Task<> reselectShapePdfPages(int index);
  void selectShapePdfPage(int index, int page);
  void updateSelectedImageCropRect(std::optional<QRectF> rect);
  static QCoro::Task<std::optional<QString>> finalizePickedImagePath(QString path);
  static QCoro::Task<std::optional<QString>> finalizePickedPdfPath(QString path);
  QCoro::Task<> cleanupFilePickerCache(std::optional<QString> keepPath = std::nullopt);
  QCoro::Task<std::vector<QByteArray>> renderPdfPages(QString path, std::vector<int> pages);
  static void snapImageShapeToAspectRatio(MobileShape &shape);
  // Defined in editing/mobile_label_editing_clipboard.cpp
  // and editing/mobile_label_editing_drag.cpp.
  // The selected shape; duplicate fills the clipboard every editor of the process shares.
  void deleteSelectedShape();
  void rotateSelectedShape90();
  void duplicateSelectedShape();
  bool pasteShapeFromClipboard();
  static MobileShapePtr &shapeClipboard();
  static bool shapeClipboardAvailable();
  static MobileShapeClipboardNotifier &shapeClipboardNotifier();
  static QRectF shapeAabbMm(const MobileShape &shape);
  // Defined in editing/mobile_label_editing_arrange.cpp.
  // The multi-selection, each shape on its own (groups stay together through selection).
  std::vector<int> validSelectedShapeIndices() const;
  int validSelectedShapeCount() const { return int(validSelectedShapeIndices().size()); }
  bool areAllShapesSelected() const;
  void selectAllShapes();
  void alignMultipleShapes(int mode);
  void distributeMultipleShapes(int axis);
  void moveMultipleShapes(const QString &direction);
  int deleteSelectedShapes();
  bool moveSelectedShapesToFront() { return _moveSelectedShapesLayer(true); }
  bool moveSelectedShapesToBack() { return _moveSelectedShapesLayer(false); }
  int setSelectedShapesVisibility(bool visible);
  int setSelectedShapesLocked(bool locked);
  bool duplicateSelectedShapes();
  bool canGroupSelectedShapes() const;
  int groupSelectedShapes();
  bool canUngroupSelectedShapes() const;
  int ungroupSelectedShapes();
  // Defined in editing/mobile_label_editing_shape_setters.cpp,
  // editing/mobile_label_editing_layer_order.cpp,
  // editing/mobile_label_editing_clipboard.cpp,
  // and editing/mobile_label_editing_geometry.cpp.
  // Layer order of the selected shape (index 0 is the bottom), each one undo step that
  // selects the shape at its new place; and the position panel's nine alignments.
  void bringToFront();
  void bringForward();
  void bringBackward();
  void bringToBack();
  void alignTextWidget(int alignType);
  void updateSelectedRectFill(bool filled);
  void updateSelectedRectFillColor(quint32 argb);
  void updateSelectedRectCornerRadius(double mm);
  void updateSelectedRectShapeType(int kind);
  void updateSelectedRectSize(double width, double height);
  void updateSelectedShapeThickness(double mm);
  void updateSelectedLineThickness(double mm);
  void updateSelectedLineLength(double mm);
  void updateSelectedLineRotation(double degrees);
  void updateSelectedLineTransform(double x, double y, double length, double rotation);
  void updateSelectedExpandFromCenter(bool value);
  void updateTextSize(double width, double height);
  // Defined in editing/mobile_label_editing_geometry.cpp.
  // A handle resize of a text shape scales its font from the box it started with.
  void beginTextShapeResize(int index);
  void endTextShapeResize();
  // Defined in editing/mobile_label_editing_drag.cpp.
  // The legacy text layer's top-left, kept on the label, and storing it.
  void updateTextPosition(double x, double y);
  // Precision settings, kept in the preferences store. Both run in the background:
  // Defined in editing/mobile_label_editing_precision.cpp.
  // callers never wait, and store failures are swallowed.
  struct PrecisionChange {
    std::optional<bool> objects;
    std::optional<bool> gridVisible;
    std::optional<bool> gridSnapping;
    std::optional<double> spacingMm;
  };
  static inline const QString kSnapObjectsKey = QStringLiteral("mobile_label_editor_snap_objects");
  static inline const QString kShowGridKey = QStringLiteral("mobile_label_editor_show_grid");
  static inline const QString kSnapGridKey = QStringLiteral("mobile_label_editor_snap_grid");
  static inline const QString kGridSpacingKey = QStringLiteral("mobile_label_editor_grid_spacing_mm");
  void updatePrecisionPreferences(const PrecisionChange &change);
  void loadPrecisionPreferences();
  // Defined in editing/mobile_label_editing_view.cpp.
  // Listener of the focus watcher: whether a text field holds the primary focus.
  void handleGlobalFocusChange();
  // Canvas view and gestures, as the last layout of the canvas reported them and the
  // touches left them.
  double canvasBaseScale() const { return _canvasBaseScale; }
  double canvasLabelWidthMm() const { return _canvasLabelWidthMm; }
  double canvasLabelHeightMm() const { return _canvasLabelHeightMm; }
  QPointF canvasLabelOrigin() const { return _canvasLabelOrigin; }
  QSizeF canvasViewportSize() const { return _canvasViewportSize; }
  int canvasLayoutQuarterTurns() const { return _canvasLayoutQuarterTurns; }
  const std::optional<double> &lastMetricsLabelWidthMm() const { return _lastMetricsLabelWidthMm; }
  bool isInitialEasyEditScheduled() const { return _isInitialEasyEditScheduled; }
  bool isCanvasViewManuallyAdjusted() const { return _isCanvasViewManuallyAdjusted; }
  const MobilePointerMap &activeCanvasPointers() const { return _activeCanvasPointers; }
  double multiTouchStartDistance() const { return _multiTouchStartDistance; }
  double multiTouchStartScale() const { return _multiTouchStartScale; }
  bool isMultiTouchFrameScheduled() const { return _isMultiTouchFrameScheduled; }
  double snapOffsetDx() const { return _snapOffsetDx; }
  // The text sheet: the opening's text and keyboard, what it takes, and its undo step.
  const MobileTextEditingValue &textSheetController() const { return _textSheetController; }
  bool textSheetOnChanged() const { return bool(_onChanged); }
  MobileKeyboardType keyboardType() const { return _keyboardType; }
  bool keyboardNumberSignKey() const { return _keyboardNumberSignKey; }
  bool keyboardNumberDecimalKey() const { return _keyboardNumberDecimalKey; }
  const std::vector<MobileTextInputFormatter> &inputFormatters() const { return _inputFormatters; }
  std::optional<int> maxLength() const { return _maxLength; }
  const QString &textSheetFieldKey() const { return _textSheetFieldKey; }
  const QString &initialText() const { return _initialText; }
  bool recordTransaction() const { return _recordTransaction; }
  bool textSheetTransactionStarted() const { return _textSheetTransactionStarted; }
  const std::optional<MobileEditorStateList> &textSheetSavedUndoStack() const {
    return _textSheetSavedUndoStack;
  }
  bool isLegacyTextResizing() const { return _isLegacyTextResizing; }
  int textResizeShapeIndex() const { return _textResizeShapeIndex; }
  bool isTextShapeResizing() const { return _isTextShapeResizing; }
  // The canvas's fit scale, as updateCanvasMetrics stores it with the rest of the layout.
  void setCanvasBaseScale(double scale) { _canvasBaseScale = scale; }
  // Logical pixels per design height unit of the screen showing the sheet (the sheet tells).
  void setTextSheetHeightUnit(double unit) { _textSheetHeightUnit = unit; }
  // The sheet's first edit of an opening: the edits after it record no step of their own.
  void markTextSheetTransactionStarted() { _textSheetTransactionStarted = true; }
  // Defined in editing/mobile_label_editing_text_sheet.cpp.
  // The content cleared: the sheet's text goes with it. The editor closed: no finger is
  // down any more and the sheet holds nothing.
  void clearTextSheetText();
  void releasePointersAndTextSheet();

  // Observables: setters and refreshes.
  void setSelectedShapeIndex(int value);
  void refreshSelectedShapeIndex() { emit selectedShapeIndexChanged(); }
  void setMultiSelectedIndices(const MobileIndexSet &value);
  void refreshMultiSelectedIndices() { emit multiSelectedIndicesChanged(); }
  void setIsMultiSelectMode(bool value);
  void refreshIsMultiSelectMode() { emit isMultiSelectModeChanged(); }
  void setIsSelectedShapeLocked(bool value);
  void refreshIsSelectedShapeLocked() { emit isSelectedShapeLockedChanged(); }
  void setActiveToolIndex(int value);
  void refreshActiveToolIndex() { emit activeToolIndexChanged(); }
  void setPanelMode(int value);
  void refreshPanelMode() { emit panelModeChanged(); }
  void setPositionPanelX(double value);
  void refreshPositionPanelX() { emit positionPanelXChanged(); }
  void setPositionPanelY(double value);
  void refreshPositionPanelY() { emit positionPanelYChanged(); }
  void setPositionPanelWidth(double value);
  void refreshPositionPanelWidth() { emit positionPanelWidthChanged(); }
  void setPositionPanelHeight(double value);
  void refreshPositionPanelHeight() { emit positionPanelHeightChanged(); }
  void setLastAlignType(int value);
  void refreshLastAlignType() { emit lastAlignTypeChanged(); }
  void setPendingTextContent(const QString &value);
  void refreshPendingTextContent() { emit pendingTextContentChanged(); }
  void setPendingBarcodeData(const QString &value);
  void refreshPendingBarcodeData() { emit pendingBarcodeDataChanged(); }
  void setPickedImagePath(const std::optional<QString> &value);
  void refreshPickedImagePath() { emit pickedImagePathChanged(); }
  void setPickedImageName(const QString &value);
  void refreshPickedImageName() { emit pickedImageNameChanged(); }
  void setPickedPdfPath(const QString &value);
  void refreshPickedPdfPath() { emit pickedPdfPathChanged(); }
  void setPickedPdfPageImages(const QByteArrayList &value);
  void refreshPickedPdfPageImages() { emit pickedPdfPageImagesChanged(); }
  void setPickedPdfPageIndices(const QList<int> &value);
  void refreshPickedPdfPageIndices() { emit pickedPdfPageIndicesChanged(); }
  void setCanvasViewScale(double value);
  void refreshCanvasViewScale() { emit canvasViewScaleChanged(); }
  void setCanvasViewOffsetX(double value);
  void refreshCanvasViewOffsetX() { emit canvasViewOffsetXChanged(); }
  void setCanvasViewOffsetY(double value);
  void refreshCanvasViewOffsetY() { emit canvasViewOffsetYChanged(); }
  void setCanvasViewQuarterTurns(int value);
  void refreshCanvasViewQuarterTurns() { emit canvasViewQuarterTurnsChanged(); }
  void setIsCanvasLocked(bool value);
  void refreshIsCanvasLocked() { emit isCanvasLockedChanged(); }
  void setIsMultiTouchActive(bool value);
  void refreshIsMultiTouchActive() { emit isMultiTouchActiveChanged(); }
  void setSnappingLines(const MobileSnapGuideList &value);
  void refreshSnappingLines() { emit snappingLinesChanged(); }
  void setSnapToObjects(bool value);
  void refreshSnapToObjects() { emit snapToObjectsChanged(); }
  void setSnapToLabel(bool value);
  void refreshSnapToLabel() { emit snapToLabelChanged(); }
  void setGridVisible(bool value);
  void refreshGridVisible() { emit gridVisibleChanged(); }
  void setGridSnapping(bool value);
  void refreshGridSnapping() { emit gridSnappingChanged(); }
  void setGridSpacingMm(double value);
  void refreshGridSpacingMm() { emit gridSpacingMmChanged(); }
  void setHasTextInputFocus(bool value);
  void refreshHasTextInputFocus() { emit hasTextInputFocusChanged(); }
  void setIsTextSheetOpen(bool value);
  void refreshIsTextSheetOpen() { emit isTextSheetOpenChanged(); }
  void setTextSheetHeight(double value);
  void refreshTextSheetHeight() { emit textSheetHeightChanged(); }
  void setTextSheetHint(const QString &value);
  void refreshTextSheetHint() { emit textSheetHintChanged(); }

 signals:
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

 private:
  bool _focusComponentBounds(const QRectF &boundsMm);
  // The document's shapes, writable: this part changes them in place (see MobileShapeWriteKey).
  // Found once and kept, as the drag reads it for every shape of every update: the document is
  // made after the parts and goes first, and the list lives as long as it.
  const MobileShapeList &_writableShapes() const {
    return _writableShapeList ? *_writableShapeList : _findWritableShapes();
  }
  const MobileShapeList &_findWritableShapes() const;
  mutable const MobileShapeList *_writableShapeList = nullptr;
  // boundCellTextsOf(), to change in place.
  MobileShapeList _boundCellTextsToWrite(const MobileShape &shape) const;
  // selectedTextShape(), to change in place.
  MobileShape *_selectedTextShapeToWrite() const;
  bool _centerCanvasPoint(QPointF pointMm, double zoom);
  void _scheduleInitialEasyEditView();
  void _clearExclusiveModesExcept(bool keepMultiSelect = false, bool keepPanel = false);
  void _scheduleMultiTouchTransform();
  std::optional<_TypedSheetCarry> _typedSheetCarry;
  std::vector<_SheetCarry> _sheetCarriesOfTypedMove(int index);
  QPointF _constrainShapeCenter(const MobileShape &shape, QPointF center,
                                std::optional<double> totalScale = {}) const;
  QPointF _constrainShapeGroupDelta(const std::vector<int> &indexes, QPointF delta,
                                    std::optional<double> totalScale) const;
  double _minimumVisibleShapeMm(std::optional<double> totalScale = {}) const;
  double _shapeVisibilityScale(std::optional<double> totalScale) const;
  void _afterShapeMoved(int index, const std::vector<_SheetCarry> &carries = {});
  void _afterShapesMoved(const std::vector<int> &indexes, const std::vector<_SheetCarry> &carries);
  std::vector<_SheetCarry> _captureSheetCarries(const std::vector<int> &indexes) const;
  void _applySheetCarries(const std::vector<_SheetCarry> &carries);
  std::vector<int> _shapeIndexesInsideSheet(int index, const MobileIndexSet *skip = nullptr) const;
  void _updateTextShapeSizeFromPanel(MobileShape &shape, std::optional<bool> widthEdited, double width,
                                     double height);
  void _updateLegacyTextSizeFromPanel(std::optional<bool> widthEdited, double width, double height);
  void _rotateSheetFollowers(MobileShape &shape, const std::vector<int> &followers, QPointF oldCenter,
                             double difference);
  MobileShape *_selectedTable() const;
  static QCoro::Task<double> _decodeImageAspectRatio(QByteArray bytes);
  bool _moveSelectedShapesLayer(bool toFront);
  static bool _nearlyEqual(double a, double b);
  void _moveSelectedShapeTo(int target);
  QPointF _constrainLegacyTextTopLeft(QPointF topLeft) const;
  // The part's own: the editor and the other parts reach it through its operations only.
  MobileLabelContentEditorController &_editor;
  MobileLegacyTextLayer _currentTextStyle;
  // Canvas view and gestures.
  double _canvasBaseScale = 1.0;
  double _canvasLabelWidthMm = 0.0;
  double _canvasLabelHeightMm = 0.0;
  QPointF _canvasLabelOrigin;
  QSizeF _canvasViewportSize = QSizeF(0, 0);
  int _canvasLayoutQuarterTurns = 0;
  std::optional<double> _lastMetricsLabelWidthMm;
  std::optional<double> _lastMetricsLabelHeightMm;
  bool _isInitialEasyEditScheduled = false;
  bool _isEasyEditPendingAfterRotation = false;
  bool _isCanvasViewManuallyAdjusted = false;
  MobilePointerMap _activeCanvasPointers;
  QPointF _multiTouchStartCentroid;
  QPointF _multiTouchAnchor;
  double _multiTouchStartDistance = 0.0;
  double _multiTouchStartScale = 1.0;
  bool _isMultiTouchFrameScheduled = false;
  // Snapping, focus, text sheet and resizing.
  double _snapOffsetDx = 0.0;
  double _snapOffsetDy = 0.0;
  bool _dragShapesRefreshPending = false;
  bool _dragPanelSyncPending = false;
  MobileTextEditingValue _textSheetController;
  MobileKeyboardType _keyboardType = MobileKeyboardType::multiline;
  bool _keyboardNumberSignKey = false;
  bool _keyboardNumberDecimalKey = false;
  // Logical pixels per design height unit of the screen showing the sheet.
  double _textSheetHeightUnit = 1.0;
  std::vector<MobileTextInputFormatter> _inputFormatters;
  std::optional<int> _maxLength;
  std::function<void(const QString &)> _onChanged;
  std::function<void(const QString &)> _onEntered;
  // Counts the sheet's openings: what one opening's typing holds on to (a table's
  // passengers) lasts until the next.
  int _textSheetOpening = 0;
  QString _textSheetFieldKey;  // the field of the opening, empty for one no field rebinds
  QString _initialText;
  bool _recordTransaction = true;
  bool _textSheetTransactionStarted = false;
  bool _textSheetSavedDirty = false;
  std::optional<MobileEditorStateList> _textSheetSavedUndoStack;
  std::optional<MobileEditorStateList> _textSheetSavedRedoStack;
  double _legacyResizeStartWidth = 0.0;
  double _legacyResizeStartHeight = 0.0;
  double _legacyResizeStartFontSize = 0.0;
  bool _isLegacyTextResizing = false;
  int _textResizeShapeIndex = -1;
  double _textResizeStartWidth = 0.0;
  double _textResizeStartHeight = 0.0;
  double _textResizeStartFontSize = 0.0;
  bool _isTextShapeResizing = false;
  bool _isTextLayerSizeUpdateScheduled = false;
  double _pendingTextLayerWidth = 0.0;
  double _pendingTextLayerHeight = 0.0;
};
