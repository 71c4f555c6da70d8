#pragma once

// The phone editor's document: the editing route's start and end, the content and
// layout snapshots, undo and redo by whole-document states, the recovery draft, the label
// documents (.znte) loaded, converted and saved, and the label's capture and
// printability. The editor (MobileLabelContentEditorController) owns one and hands it
// out as document(); its bodies lie beside this header (mobile_label_document_*.cpp) and
// reach the codes and the editing through the editor they belong to.

#include "core/json_fwd.h"
#include "core/timer.h"
#include "mobile_label_editor/document/mobile_label_document_fields.h"
#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_migration.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class MobileLabelContentEditorController;
struct MobileTableStructureUpdateResult;
struct MobileTextSheetOptions;
class MobileShapeClipboardNotifier;
class LabelEditorController;
enum class AppLifecycleState;

class MobileLabelDocument : public QObject, public MobileLabelDocumentFields {
  Q_OBJECT
  // Properties.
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
  Q_PROPERTY(MobileConstShapeList shapes READ shapes NOTIFY shapesChanged)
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
  Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges WRITE setHasUnsavedChanges NOTIFY
                 hasUnsavedChangesChanged)
  Q_PROPERTY(bool canUndo READ canUndo WRITE setCanUndo NOTIFY canUndoChanged)
  Q_PROPERTY(bool canRedo READ canRedo WRITE setCanRedo NOTIFY canRedoChanged)
  Q_PROPERTY(bool isOpeningPrintPreview READ isOpeningPrintPreview WRITE setIsOpeningPrintPreview NOTIFY
                 isOpeningPrintPreviewChanged)
  Q_PROPERTY(bool isSharing READ isSharing WRITE setIsSharing NOTIFY isSharingChanged)
  Q_PROPERTY(bool isPoppingEditorRoute READ isPoppingEditorRoute WRITE setIsPoppingEditorRoute NOTIFY
                 isPoppingEditorRouteChanged)
 public:
  explicit MobileLabelDocument(MobileLabelContentEditorController &editor);
  MobileLabelDocument(const MobileLabelDocument &) = delete;
  MobileLabelDocument &operator=(const MobileLabelDocument &) = delete;

  // Defined in document/mobile_label_document_lifecycle.cpp.
  // The observables whose change marks the document changed, in their order, and their
  // properties on this class as the change watcher connects them (invalid for a name
  // that is no property of the document).
  static const QStringList &watchedObservableNames();
  static std::vector<QMetaProperty> watchedProperties();

  // Defined in document/mobile_label_document_snapshot.cpp
  // and document/mobile_label_document_snapshot_apply.cpp.
  // Content snapshot (version 3): the whole label as one map, and back. The apply
  // raises MobileJsonTypeError (or the linkers' errors) on the first strict key that
  // fails, after isApplyingState has been cleared.
  static constexpr int kContentSnapshotVersion = 3;
  nlohmann::ordered_json createContentSnapshot() const;
  nlohmann::ordered_json printSettingsToJson() const;
  void applyContentSnapshot(const nlohmann::ordered_json &snapshot,
                            bool printSettingsMissingAsDefault = true);
  void applyPrintSettingsFromMap(const nlohmann::ordered_json &map, bool useDefaultsWhenMissing,
                                 bool resetMissingSeparateType = false);
  void updatePrintSettings(int excelStartRecord, std::optional<int> labelSeparateType = {},
                           std::optional<double> offsetLeft = {}, std::optional<double> offsetTop = {},
                           std::optional<int> printAmount = {}, std::optional<int> printCopies = {},
                           std::optional<double> printDensity = {}, std::optional<int> printMode = {},
                           std::optional<double> printSpeed = {}, bool markDirty = true);
  // Defined in document/mobile_label_document_znte_convert.cpp,
  // document/mobile_label_document_znte_read.cpp,
  // document/mobile_label_document_snapshot_apply.cpp,
  // document/mobile_label_document_znte_load.cpp,
  // and document/mobile_label_document_lifecycle.cpp.
  // The tolerant readers of the phone formats; a missing key is a null value.
  static double znteDouble(const nlohmann::ordered_json &value, double fallback);
  static int znteInt(const nlohmann::ordered_json &value, int fallback);
  static bool znteBool(const nlohmann::ordered_json &value, bool fallback);
  static QStringList znteStringList(const nlohmann::ordered_json &value);
  static std::vector<double> znteDoubleList(const nlohmann::ordered_json &value);
  // Defined in document/mobile_label_document_znte_load.cpp.
  // Label documents (.znte) of the desktop editor: the user picks one through the
  // installed MobileFilePicker; its phone snapshot is applied when the desktop content
  // is unchanged since, else every element is converted. False when cancelled,
  // rejected or failed (the previous content is then restored).
  static constexpr qint64 kMaxZnteFileBytes = 256LL * 1024 * 1024;
  QCoro::Task<bool> loadFromZnte();
  // Defined in document/mobile_label_document_znte_load.cpp
  // and document/mobile_label_document_znte_convert.cpp.
  // Loads a document already picked; the same steps from the rollback snapshot on.
  bool loadZnteFile(const QString &path);
  MobileShapePtr convertDesktopToMobileShape(int kind, const nlohmann::ordered_json &values) const;
  void applyPaperShapeFromLabelSetting(const nlohmann::ordered_json &labelSetting);
  void resyncShapeDataFromLinkers(MobileShape &shape);
  void notifyIfCrossDpi(std::optional<int> sourceDpiIndex);
  // Defined in document/mobile_label_document_znte_save.cpp.
  // Writes the label as a desktop label document merged into the one it came from,
  // with the phone's own snapshot attached: to a location the user picks, or, for
  // sharing, to a new owner-only file of the share folder. The path written; none when
  // cancelled (lastSaveCancelled) or failed.
  QCoro::Task<std::optional<QString>> saveToZnte(bool forSharing = false, bool redactRfidPasswords = false);
  // Defined in document/mobile_label_document_znte_save.cpp.
  // The document's label settings, in the order the desktop editor writes them.
  nlohmann::ordered_json buildLabelSettingsForZnte() const;
  // Defined in document/mobile_label_document_znte_save.cpp.
  // The label's name as a file name: "label" when blank, characters no file system
  // takes replaced by "_", ".znte" appended.
  static QString znteFileName(const QString &labelName);
  // Defined in document/mobile_label_document_znte_load.cpp.
  // "type (name)" of every unsupported element, joined for the notice.
  QString unsupportedZnteWidgetDetails() const;
  // Defined in document/mobile_label_document_lifecycle.cpp
  // and document/mobile_label_document_capture.cpp.
  // Start and end of the editing route. onInit loads the current draft's content (or
  // the layout snapshot, or the route arguments) and then starts change tracking;
  // onClose ends tracking and timers. The opener feeds the application's lifecycle
  // states to didChangeAppLifecycleState from onInit to onClose.
  void onInit();
  void onClose();
  bool applyLatestSpecOverrides(const nlohmann::ordered_json &arguments, bool markChanged, bool recordUndo);
  void clearAllContent();
  static constexpr qint64 kRecoverySnapshotDelayMs = 2000;
  void scheduleRecoverySnapshot();
  void cancelPendingRecoverySnapshot();
  void didChangeAppLifecycleState(AppLifecycleState state);
  void markContentSnapshotCommitted(std::shared_ptr<const nlohmann::ordered_json> snapshot);
  // Defined in document/mobile_label_document_undo.cpp.
  // Undo and redo by whole-document states, oldest first; the undo stack keeps the
  // newest kMaxUndoStates. pushUndoState is called before every undoable change.
  static constexpr int kMaxUndoStates = 128;
  void pushUndoState();
  // Change in place, then record: for an edit of something the document shares in place
  // (a source a variable's users see), which the store that records it sees already
  // changed. beginInPlaceChange takes the document as it is, before the edit; after the
  // edit, recordInPlaceChange runs store and makes an undo state store pushed that taken
  // state (none taken: what store pushed stays). changeInPlaceThenRecord is the two in one.
  std::shared_ptr<MobileEditorState> beginInPlaceChange() const { return snapshot0(); }
  void recordInPlaceChange(const std::shared_ptr<MobileEditorState> &before,
                           const std::function<void()> &store);
  void changeInPlaceThenRecord(const std::function<void()> &change, const std::function<void()> &store);
  // Record, then change in place: a change of one shape of the list (a panel's control on
  // the selected shape), one undo step before it unless the caller recorded its own. No
  // signal: the caller refreshes. False, and nothing recorded, for a shape not in the list.
  bool changeShape(const MobileShape &shape, const std::function<void(MobileShape &)> &change,
                   bool recordUndo = true);
  // The undo history, to read; it changes only through the operations here.
  const MobileEditorStateList &undoStack() const { return _undoStack; }
  const MobileEditorStateList &redoStack() const { return _redoStack; }
  // Both stacks as they are, to be put back as they were (a text sheet cancelled).
  struct UndoHistory {
    MobileEditorStateList undo;
    MobileEditorStateList redo;
  };
  UndoHistory undoHistory() const { return {_undoStack, _redoStack}; }
  void restoreUndoHistory(UndoHistory history);
  void clearUndoStack();
  // One step for a change whose store records steps of its own: the steps recorded after
  // step go, and step, still in the history, is the newest again.
  void dropUndoStepsAfter(const std::shared_ptr<MobileEditorState> &step);
  void recordUndoState();
  void updateCanUndoRedo();
  std::shared_ptr<MobileEditorState> snapshot0() const;
  void undo();
  void redo();
  // Defined in document/mobile_label_document_undo.cpp.
  // An independent copy for pasting and duplicating: no persistent id, ungrouped,
  // unbound, unlocked; shared variables stay the same instances, other sources and
  // lists are copies, picture buffers are shared, the crop cache starts empty.
  static MobileShapePtr cloneShape(const MobileShape &shape);
  // Defined in document/mobile_label_document_capture.cpp.
  // The pixel ratio that makes a canvas of the given width targetWidth pixels wide, within
  // these limits.
  static constexpr double kMinCapturePixelRatio = 0.5;
  static constexpr double kMaxCapturePixelRatio = 8.0;
  static double capturePixelRatio(double targetWidth, double canvasWidth);
  QCoro::Task<std::optional<QByteArray>> captureLabelPng(double targetWidth);
  // The capture boundaries around the label card (the editing page attaches its own); the
  // last attached is the one captured.
  void attachLabelCaptureKey(const QString &key);
  void detachLabelCaptureKey(const QString &key);
  std::optional<QString> activeLabelCaptureKey() const;
  // Defined in document/mobile_label_document_capture.cpp.
  // Stores a picture of the canvas as the current draft's thumbnail only when it shows
  // exactly the draft's stored content; otherwise the draft's thumbnail goes.
  static constexpr double kThumbnailWidthPx = 320;
  QCoro::Task<bool> saveDraftThumbnail();
  // Defined in document/mobile_label_document_capture.cpp.
  // The share picture's width: 8 px per mm of the label's width, within 600..4096.
  double sharePictureWidthPx() const;
  // Defined in document/mobile_label_document_capture.cpp.
  // A new deep copy of the content last marked committed; null when none was.
  std::shared_ptr<nlohmann::ordered_json> committedContentSnapshot() const;
  // Defined in document/mobile_label_document_capture.cpp.
  // Printability: something to send, and no document element the phone cannot show.
  bool hasUnsupportedZnteWidgets() const;
  bool hasSendableContent() const;
  bool canPrintCurrentLabel() const { return hasSendableContent() && !hasUnsupportedZnteWidgets(); }
  // Defined in document/mobile_label_document_snapshot_layout.cpp.
  // Layout snapshot: size, shape, layout and main print settings. The apply
  // records no undo and marks nothing changed; a value of the wrong kind is missing.
  nlohmann::ordered_json createSpecSnapshot() const;
  void applySpecSnapshot(const nlohmann::ordered_json &map);
  // The exit flow: one request to leave at a time, none once the route is popping. begin
  // says whether this request goes on; end lets the next one come unless the route pops.
  bool beginExitRequest() {
    if (_isHandlingExitRequest || isPoppingEditorRoute()) {
      return false;
    }
    _isHandlingExitRequest = true;
    return true;
  }
  void endExitRequest() {
    if (!isPoppingEditorRoute()) {
      _isHandlingExitRequest = false;
    }
  }
  bool isHandlingExitRequest() const { return _isHandlingExitRequest; }
  // Set from onInit to onClose: the application's lifecycle states reach the editor.
  bool isLifecycleObserver() const { return _isLifecycleObserver; }
  // The editor route's arguments: none, or the map of the label setup page; set by the
  // screen that opens the editor, before onInit reads them.
  const std::shared_ptr<const nlohmann::ordered_json> &routeArguments() const { return _routeArguments; }
  void setRouteArguments(std::shared_ptr<const nlohmann::ordered_json> arguments) {
    _routeArguments = std::move(arguments);
  }
  // While set, changes are state being applied (a load, an undo, a refit that follows the
  // document), not the user's edits: nothing is marked changed or recorded.
  bool isApplyingState() const { return _isApplyingState; }
  void setIsApplyingState(bool applying) { _isApplyingState = applying; }
  // The label document last loaded or saved, which the next save merges into; none before.
  const std::shared_ptr<const nlohmann::ordered_json> &lastDocumentJson() const { return _lastDocumentJson; }
  // The loaded document's elements the phone cannot show, kept as they were for the save.
  const std::vector<nlohmann::ordered_json> &unsupportedDocumentWidgets() const {
    return _unsupportedDocumentWidgets;
  }
  void setUnsupportedDocumentWidgets(std::vector<nlohmann::ordered_json> widgets);
  bool lastSaveCancelled() const { return _lastSaveCancelled; }

  // Observables: setters and refreshes.
  void setLabelName(const QString &value);
  void refreshLabelName() { emit labelNameChanged(); }
  void setLabelWidth(double value);
  void refreshLabelWidth() { emit labelWidthChanged(); }
  void setLabelHeight(double value);
  void refreshLabelHeight() { emit labelHeightChanged(); }
  void setLabelShape(int value);
  void refreshLabelShape() { emit labelShapeChanged(); }
  void setLabelCornerRadius(double value);
  void refreshLabelCornerRadius() { emit labelCornerRadiusChanged(); }
  void setPrintDirection(int value);
  void refreshPrintDirection() { emit printDirectionChanged(); }
  void setNumCols(int value);
  void refreshNumCols() { emit numColsChanged(); }
  void setNumRows(int value);
  void refreshNumRows() { emit numRowsChanged(); }
  void setColsGaps(double value);
  void refreshColsGaps() { emit colsGapsChanged(); }
  void setRowsGaps(double value);
  void refreshRowsGaps() { emit rowsGapsChanged(); }
  void setPaperWidth(double value);
  void refreshPaperWidth() { emit paperWidthChanged(); }
  void setPaperLeftMargin(double value);
  void refreshPaperLeftMargin() { emit paperLeftMarginChanged(); }
  void setIsContinuousPaper(bool value);
  void refreshIsContinuousPaper() { emit isContinuousPaperChanged(); }
  void setPrintMode(int value);
  void refreshPrintMode() { emit printModeChanged(); }
  void setLabelSeparateType(int value);
  void refreshLabelSeparateType() { emit labelSeparateTypeChanged(); }
  void setPrintAmount(int value);
  void refreshPrintAmount() { emit printAmountChanged(); }
  void setPrintCopies(int value);
  void refreshPrintCopies() { emit printCopiesChanged(); }
  void setPrintSpeed(double value);
  void refreshPrintSpeed() { emit printSpeedChanged(); }
  void setPrintDensity(double value);
  void refreshPrintDensity() { emit printDensityChanged(); }
  void setOffsetTop(double value);
  void refreshOffsetTop() { emit offsetTopChanged(); }
  void setOffsetLeft(double value);
  void refreshOffsetLeft() { emit offsetLeftChanged(); }
  void setExcelStartRecord(int value);
  void refreshExcelStartRecord() { emit excelStartRecordChanged(); }
  void setShapes(const MobileShapeList &value);
  void refreshShapes() { emit shapesChanged(); }
  // Changes of the shape list in place, without a signal: the caller refreshes once it has
  // changed what it changes (the list and the shapes in it).
  void insertShapes(int index, const MobileShapeList &shapes);
  void appendShape(MobileShapePtr shape) { insertShapes(int(_shapes.size()), {std::move(shape)}); }
  void replaceShapeAt(int index, MobileShapePtr shape);
  void moveShape(int from, int to);
  void reorderShapes(MobileShapeList shapes);
  // The held shapes in a new order, then shapesChanged (the layer list's drag). False, and
  // nothing changed, unless order holds each of the document's shapes once.
  bool setShapeOrder(const MobileConstShapeList &order);
  // How many went.
  int removeShapesIf(const std::function<bool(const MobileShapePtr &)> &gone);
  void setHasTextWidget(bool value);
  void refreshHasTextWidget() { emit hasTextWidgetChanged(); }
  void setTextLayerIndex(int value);
  void refreshTextLayerIndex() { emit textLayerIndexChanged(); }
  void setTextContent(const QString &value);
  void refreshTextContent() { emit textContentChanged(); }
  void setTextFontFamily(const QString &value);
  void refreshTextFontFamily() { emit textFontFamilyChanged(); }
  void setTextFontSize(double value);
  void refreshTextFontSize() { emit textFontSizeChanged(); }
  void setTextAlign(MobileTextAlign value);
  void refreshTextAlign() { emit textAlignChanged(); }
  void setIsTextBold(bool value);
  void refreshIsTextBold() { emit isTextBoldChanged(); }
  void setIsTextItalic(bool value);
  void refreshIsTextItalic() { emit isTextItalicChanged(); }
  void setIsTextUnderline(bool value);
  void refreshIsTextUnderline() { emit isTextUnderlineChanged(); }
  void setIsTextOverline(bool value);
  void refreshIsTextOverline() { emit isTextOverlineChanged(); }
  void setIsTextStrikethrough(bool value);
  void refreshIsTextStrikethrough() { emit isTextStrikethroughChanged(); }
  void setTextColorSchemeIndex(int value);
  void refreshTextColorSchemeIndex() { emit textColorSchemeIndexChanged(); }
  void setIsTextMirrorHorizontal(bool value);
  void refreshIsTextMirrorHorizontal() { emit isTextMirrorHorizontalChanged(); }
  void setIsTextMirrorVertical(bool value);
  void refreshIsTextMirrorVertical() { emit isTextMirrorVerticalChanged(); }
  void setTextWidthMm(double value);
  void refreshTextWidthMm() { emit textWidthMmChanged(); }
  void setTextHeightMm(double value);
  void refreshTextHeightMm() { emit textHeightMmChanged(); }
  void setTextXMm(double value);
  void refreshTextXMm() { emit textXMmChanged(); }
  void setTextYMm(double value);
  void refreshTextYMm() { emit textYMmChanged(); }
  void setTextRotationDeg(double value);
  void refreshTextRotationDeg() { emit textRotationDegChanged(); }
  void setHasUnsavedChanges(bool value);
  void refreshHasUnsavedChanges() { emit hasUnsavedChangesChanged(); }
  void setCanUndo(bool value);
  void refreshCanUndo() { emit canUndoChanged(); }
  void setCanRedo(bool value);
  void refreshCanRedo() { emit canRedoChanged(); }
  void setIsOpeningPrintPreview(bool value);
  void refreshIsOpeningPrintPreview() { emit isOpeningPrintPreviewChanged(); }
  void setIsSharing(bool value);
  void refreshIsSharing() { emit isSharingChanged(); }
  void setIsPoppingEditorRoute(bool value);
  void refreshIsPoppingEditorRoute() { emit isPoppingEditorRouteChanged(); }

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
 private slots:
  // Defined in document/mobile_label_document_lifecycle.cpp.
  // The change watcher: a watched observable changed.
  void _onWatchedObservableChanged();

 private:
  // Defined in
  // document/mobile_label_document_snapshot_migrate.cpp.
  // Re-measures the text shapes of content older than version 3.
  void _migrateTextShapeSizes();
  static void _copyBoolList(MobileRfidOptionChoice &target, const nlohmann::ordered_json &value);
  MobileShapePtr _convertDesktopShapeGeometry(int kind, const nlohmann::ordered_json &values) const;
  MobileDataLinkerList _desktopDataLinkersFromValues(const nlohmann::ordered_json &values);
  void _applyDesktopRfidValues(const nlohmann::ordered_json &values);
  void _applyZnteLabelSetting(const nlohmann::ordered_json &labelSetting);
  void _notifyUnsupportedZnteWidgets(const std::vector<nlohmann::ordered_json> &entries);
  // Defined in document/mobile_label_document_znte_save.cpp.
  // The element entries of the export build, in its layer order, with the phone's own
  // keys of image and text shapes added.
  std::vector<nlohmann::ordered_json> _znteEntriesOfExportBuild(const LabelEditorController &editor) const;
  // Defined in document/mobile_label_document_znte_save.cpp.
  // The dataLinking section; null when it would be empty.
  nlohmann::ordered_json _znteDataLinking() const;
  // Every field of the label format, the print settings and the legacy text layer set
  // from the state through its setter, in the field table's order.
  void _restoreFieldFamilies(const MobileEditorState &state);
  // Defined in document/mobile_label_document_undo.cpp.
  // Takes the newest state of one stack, pushing the current document onto the other.
  void _restoreNewestState(MobileEditorStateList &from, MobileEditorStateList &to);
  // Defined in document/mobile_label_field_table.h.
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
  bool _isLifecycleObserver = false;
  std::shared_ptr<const nlohmann::ordered_json> _lastDocumentJson;
  std::vector<nlohmann::ordered_json> _unsupportedDocumentWidgets;
  // Counts the thumbnail captures: a capture stores its picture only while it is the newest.
  int _thumbnailGeneration = 0;
  std::vector<QMetaObject::Connection> _changeWorker;
  std::unique_ptr<core::Timer> _recoveryTimer;
  std::shared_ptr<const nlohmann::ordered_json> lastCommittedSnapshot;
  std::shared_ptr<const nlohmann::ordered_json> _routeArguments;
  bool _isApplyingState = false;
  bool _lastSaveCancelled = false;
  MobileEditorStateList _undoStack;
  MobileEditorStateList _redoStack;
  QStringList _labelCaptureKeys;
  bool _isHandlingExitRequest = false;
  // The part's own: the editor and the other parts reach it through its operations only.
  MobileLabelContentEditorController &_editor;
};
