#pragma once

#include "label_editor/editor/canvas_commands.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/file_save_state_notifier.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/rfid_data_linking_controller.h"
#include "label_editor/editor/sidebar_content_notifier.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/editor/widget_manager.h"

#include "label_editor/elements/label_widget_type.h"
#include "label_editor/models/print_job_context.h"
#include "label_editor/models/printer_clock_combo.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/utils/key_events.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AlignmentEditor;
class ClipboardEditor;
class WidgetSpecificController;
class ScopedLabelEditor;
class RfidWidgetController;
class RfidDataFormatException;
class CommandFileUi;
struct LabelDocumentSource;

// The editor of the open document: owns its element registry, label settings, edit
// history and data-link state, and the view state (zoom, canvas rotation, pan mode)
// that the elements read.
class LabelEditorController : public QObject {
  Q_OBJECT

 public:
  // The editor of the program: made on first use, the same object afterwards.
  static LabelEditorController &instance();
  // The editor instance() returns, or none while none was made.
  static LabelEditorController *existingInstance();

  // A free-standing editor (tests and tools); the program uses instance().
  explicit LabelEditorController(QObject *parent = nullptr);
  ~LabelEditorController() override;

  WidgetManager *widgetManager() { return &_widgetManager; }
  const WidgetManager *widgetManager() const { return &_widgetManager; }
  LabelSettingsManager *settingsManager() { return &_settingsManager; }
  const LabelSettingsManager *settingsManager() const { return &_settingsManager; }
  UndoRedoController *undoRedoController() { return &_undoRedoController; }
  DataLinker *dataLinker() { return &_dataLinker; }
  label_editor::FilesController *computerFiles() { return &_computerFiles; }
  PrintAndPreviewController *printAndPreview() { return &_printAndPreview; }
  RFIDDataLinkingController *rfidDataLinking() { return &_rfidDataLinking; }
  TabManager *tabManager() { return &_tabManager; }
  SidebarContentNotifier *sidebarContent() { return &_sidebarContent; }
  const SidebarContent &sidebarContentValue() const { return _sidebarContent.content(); }
  FileSaveStateNotifier *fileSaveStateNotifier() { return &_fileSaveStateNotifier; }
  // Alignment and even spacing of the selection (the position panel and the canvas menu).
  AlignmentEditor *alignmentEditor() { return _alignmentEditor.get(); }
  // The keyboard shortcuts and the element clipboard; one each, serving every tab.
  const KeyEvents &keyEvents() const { return _keyEvents; }
  ClipboardEditor *clipboardEditor() { return _clipboardEditor.get(); }
  CanvasCommands canvasCommands;

  // View state of the editor's screens.
  bool isInitialized() const { return _isInitialized; }
  bool isAlignExpanded = true;
  bool isCanvasRotationExpanded = false;
  bool isSeqExpander = true;
  // The canvas's last view transform, kept per tab.
  std::optional<QTransform> savedCanvasTransform;

  // Registry state and operations passed to the widget manager.
  const OrderedElementMap &labelItems() const { return _widgetManager.labelItems; }
  const QList<WidgetManager::Element> &labelItemsDisplay() const { return _widgetManager.labelItemsDisplay; }
  const QStringList &collidingWidgets() const { return _widgetManager.collidingWidgets; }
  const auto &widgetPositions() const { return _widgetManager.widgetPositions; }
  void addAWidget(const std::shared_ptr<WidgetSpecificController> &element);
  void removeAWidget(const WidgetSpecificController *element);
  void checkForCollisions(double left, double top, double right, double bottom);
  void updateCurrentWidgetsPositions();
  void updateWidgetNames();
  void groupWidgets();
  void cancelGroupWidgets();
  void selectAllWidgets();
  // Empties the registry and the edit history.
  void clearLabelItems();
  // Deletes the selection (or the current element) as one undo step.
  void removeCurrentWidget();
  // The property panel shows the label settings.
  void showLabelSettingsPanel();

  // Selection-wide text styling: with 2 or more elements selected including the given
  // one, every selected element that takes the property changes under one undo step;
  // otherwise the given element alone, recording its own step.
  void setIsTextThroughLinedForSelection(WidgetSpecificController *element, bool on);
  void setIsTextBeyondLinedForSelection(WidgetSpecificController *element, bool on);
  void setIsTextUnderlinedForSelection(WidgetSpecificController *element, bool on);
  void setIsTextItalicForSelection(WidgetSpecificController *element, bool on);
  void setIsTextBoldForSelection(WidgetSpecificController *element, bool on);
  void updateTextBackReverseForSelection(WidgetSpecificController *element, bool on);
  void setLetterSpacingForSelection(WidgetSpecificController *element, double spacing);
  // A size text that is not a valid size changes nothing.
  void updateFontSizeForSelection(WidgetSpecificController *element, const QString &size);
  void updateFontFamilyForSelection(WidgetSpecificController *element, const QString &family);
  static bool _isTextWidget(const WidgetSpecificController &element);
  // One element's part of a selection-wide change; undo false: the caller records.
  using SelectionStep = std::function<void(WidgetSpecificController &, bool undo)>;
  static bool _supportsFontDisplay(const WidgetSpecificController &element);

  // Layer moves of the current element, one undo step each; a move that leaves the
  // order as it was takes its step back (the document stays marked unsaved).
  void bringToPreviousLayer();
  void bringToNextLayer();
  void bringToBack();
  void bringToFront();

  // Turns a barcode into another symbology of its family under the same uuid, layer
  // and common values; no undo step. Anything else does nothing.
  void swapBarcodeType(const QString &uuid, LabelWidgetType type);
  // Records the label settings first when the mode changes.
  void updateBarcodePrintMode(BarcodePrintMode mode);
  // Applies a "labelsetting" map: pan mode, zoom (a finite number above 0), print
  // direction, then the label settings. Failures are logged; always notifies.
  void updateLabelEditorSetting(const nlohmann::ordered_json &labelSetting);
  // Resets to a new, empty document.
  void clearAllStatus();
  // The save command of the top bar and Control+S: saves in place, or asks where,
  // with the bottom notice the page hands over; nothing happens while the tab bar gives
  // the tab manager no screen for dialogs, or no page gives a notice (none is on screen).
  void saveOrSaveAs();
  std::function<std::shared_ptr<label_editor::FileOperationTips>()> saveNotice;
  // Shows an RFID data error in the app's tip dialog.
  void _notifyRfidDataRejected(const QString &message);
  void setPrintDirection(int direction);

  // Registers the element and records an "addition"; with a stored entry, restores its
  // "values" first and numbers the description of a duplicate anew. Without one, the
  // selection is cleared and the new element focused after 50 ms. Restore errors
  // pass to the caller, with the element registered.
  WidgetSpecificController *addLabelItem(
      std::shared_ptr<WidgetSpecificController> element,
      const std::optional<nlohmann::ordered_json> &storedEntry = std::nullopt);
  // The same with the stored entry read where it is, not copied (a document's entries).
  WidgetSpecificController *addLabelItem(std::shared_ptr<WidgetSpecificController> element,
                                         const nlohmann::ordered_json &storedEntry);

  // Moves every selected element but the one named (and locked ones) by the delta.
  void draggingMultipleWidgets(const QString &uuid, double dx, double dy);

  WidgetSpecificController *currentWidgetController() const {
    return _widgetManager.currentWidgetController();
  }
  void setCurrentWidgetController(WidgetSpecificController *element);

  // Selection and snapping of the canvas (see the selection source). Guide changes
  // are announced by snappingLinesChanged alone, so a drag does not touch the
  // registry's listeners.
  void clearSelection();
  // Duplicates the selection when it holds 2 or more elements including this one, else
  // the element itself; RFID elements are skipped; one undo step for all copies.
  void copySelectedWidgets(WidgetSpecificController *element);
  // With at most one element selected: the guides, flags and points anew for the
  // current element, one request per element in layer order.
  void updateSnappingLines(HandleDirection draggingCornerOrBorder = std::nullopt);
  void clearSnappingLines();
  void clearSnappingPoints();
  const std::vector<SnapGuide> &snappingLines() const { return _widgetManager.snappingLines; }
  // True while updateSnappingLines runs its requests.
  bool isInSnappingPass() const { return _snappingPass; }
  // An element the running pass moves, before its position changes: its panel fields and
  // listeners are brought up to date once, as the pass ends, if it did not come back to
  // where it was.
  void noteMovedInSnappingPass(WidgetSpecificController *element);

  double zoom() const { return _zoom; }
  void setZoom(double zoom);
  // Two screen pixels in canvas units.
  double labelSnappingDistance() const { return 2 / _zoom; }
  int canvasRotation() const { return _canvasRotation; }
  // 0, 90, 180 or 270; other values are ignored.
  void updateCanvasRotation(int degrees);
  // The canvas's pan mode: while on, element drags and moves do nothing.
  bool cursorChange() const { return _cursorChange; }
  void setCursorChange(bool on);

  // Printing. The printer profile answers from the program's printer state unless a
  // test installs another (not owned).
  const PrinterProfile &printerProfile() const;
  void setPrinterProfile(const PrinterProfile *profile) { _printerProfile = profile; }
  // Takes the profile's resolution index into the document's "tphDpi" and returns
  // 203, 300 or 600 for it.
  int tphDpi();
  int tphDpiIndex() const { return _tphDpiIndex; }
  // The editor's print direction (0 normal, 1 reverse; written with setPrintDirection).
  // Media type and print mode come from the print preview, as its sidebar shows them.
  int printDirection = 0;
  PrintJobContext buildPrintJobContext() const;
  // Labels in a job: the amount for one column, amount x max(1, copies) for several.
  int printLabelCount() const;
  // The bytes of one label (from 1) of the job.
  QCoro::Task<QByteArray> generateGlobalCommand(int labelNumber);
  // Writes the commands of all labels to a command file at the location the save
  // dialog gives (written whole or not at all): true when a file was written; false when
  // cancelled, a label cannot be built, no location was chosen or the write failed.
  QCoro::Task<bool> exportCommands(std::function<bool()> isCancelled = {},
                                   std::function<void(int label, int total)> onProgress = {});
  // The notice and save dialog of exportCommands (shared; none: no file can be chosen).
  std::shared_ptr<CommandFileUi> commandFileUi;
  // The file a chosen location names: back slashes as "/", ".txt" appended unless the
  // name holds it.
  static QString commandFilePath(QString chosen);
  // Before a job: plans every printer-clock text for each label of the job, from its
  // page index on. false when cancelled (plans emptied); a text that cannot be printed
  // empties the plans, shows the notice and throws PrinterClockPrintException naming it.
  QCoro::Task<bool> validatePrinterClockJob(std::function<bool()> cancelled = {});
  void clearPrinterClockJobPlans();
  // Logs the exception and shows the tip "0x000": the element's name, ": " and the
  // issue's message (the message alone without a name).
  void _notifyPrinterClockRejected(const PrinterClockPrintException &error);
  // After a print job (printed: the labels known to be printed, none when all count):
  // every link continues from the first label not printed, every element's page index
  // back to 0, the shared workbook record moves on, the document is marked changed.
  void onPrintDone(std::optional<int> printedRecords = std::nullopt);

  // RFID (see the rfid source): the first RFID element among the document's elements
  // (none without one); the print step's report of RFID data or a password the printer
  // cannot be given (the warning "print blocked: " and the error's message as a notice).
  // The document's RFID state is rfidDataLinking().
  RfidWidgetController *rfidWidget() const;
  void _notifyRfidPrintBlocked(const RfidDataFormatException &error);

  // The document file (see the document source). The merge base is a copy of the
  // document as last loaded or saved (none before); the preserved entries are copies
  // of stored elements this version could not restore, one per uuid.
  void rememberSerializedSource(const nlohmann::ordered_json &map);
  void rememberSerializedSource(nlohmann::ordered_json &&map);
  void rememberUnsupportedWidget(const nlohmann::ordered_json &entry);
  void clearPreservedSerializedSource();
  const nlohmann::ordered_json *mergeBase() const;
  const std::vector<nlohmann::ordered_json> &preservedEntries() const;
  // "labelsetting": the label settings with "zoom", "printDirection", "fonts" and
  // "tphDpi".
  nlohmann::ordered_json buildLabelSettingMap() const;
  // The merged plain-text document a save would write.
  nlohmann::ordered_json serializeCurrentState() const;
  // Builds, merges, encrypts and writes the document to the current file; the merge
  // base becomes the saved plain-text map only once the write has completed. A build
  // or write error passes to the caller.
  QCoro::Task<void> saveLabelEditorFile();
  // Rebuilds the document from a snapshot map: label settings, data links, elements
  // (each through the loader, the unsaved mark held off), links rebound, RFID; then
  // keeps the snapshot as the merge base and notifies. isCancelled is asked before each
  // element and after the last: once it answers true the restore stops where it is.
  // A snapshot without label settings or with elements that are not a list of maps
  // ends with an error after the steps done.
  QCoro::Task<void> restoreFromSnapshot(nlohmann::ordered_json snapshot, std::function<bool()> isCancelled);
  // Shows a repair message as an error toast, once per text for the process.
  void _notifySnapshotRepair(const QString &message);
  // Every 1D and 2D barcode, in layer order, gets its module width scaled from the old
  // resolution to the new one (no undo step).
  void rescaleBarcodes(int newDpi, int oldDpi);
  // Gives every data link of every element this editor's data linker.
  void rebindDataLinks();

  // The save-state text (empty for none).
  QString fileSaveState() const { return _fileSaveStateNotifier.stateText().value_or(QString()); }
  void setFileSaveState(const QString &text);
  // The state by its language-table key ("saved", "changeUnsaved", "readOnlyFile"): its
  // text follows a change of language.
  void setFileSaveStateKey(const QString &key);
  bool isDocumentDirty() const { return _documentDirty; }
  // Marks the active tab unsaved, unless the editor is still being built, a file is
  // loading or a tab is being restored.
  void markDocumentDirty();
  // A change kept without a step in the edit history: the save state and the tab say
  // unsaved, as after one that records a step. Nothing while marking is held off.
  void markDocumentEdited();
  void markDocumentSaved() { _documentDirty = false; }

 signals:
  void changed();
  void zoomChanged(double zoom);
  void snappingLinesChanged();
  void canvasRotationChanged(int degrees);
  void cursorChangeChanged(bool on);
  void fileSaveStateChanged(const QString &text);
  void documentDirtyChanged(bool dirty);

 private:
  friend class ScopedLabelEditor;
  static LabelEditorController *&instanceSlot();

  void clearSnappingLinesQuietly();
  void _onSettingsChanged();
  void _applyToSelection(WidgetSpecificController *element, bool (*filter)(const WidgetSpecificController &),
                         const SelectionStep &apply);
  void _withLayerOrderUndo(void (WidgetManager::*move)());
  WidgetSpecificController *_addLabelItem(std::shared_ptr<WidgetSpecificController> element,
                                          const nlohmann::ordered_json *storedEntry);
  QCoro::Task<void> _restoreFromSnapshotInner(nlohmann::ordered_json snapshot,
                                              std::function<bool()> isCancelled);

  bool _isInitialized = false;
  SidebarContentNotifier _sidebarContent;
  FileSaveStateNotifier _fileSaveStateNotifier;
  // The controller's settings are the shared instance while it lives.
  std::unique_ptr<LabelSettingsManager> _ownedSettingsManager = LabelSettingsManager::owned();
  LabelSettingsManager &_settingsManager = *_ownedSettingsManager;
  WidgetManager _widgetManager;
  label_editor::FilesController _computerFiles;
  UndoRedoController _undoRedoController;
  DataLinker _dataLinker;
  // The last label built was drawn from the preview's copies (onPrintDone reads it).
  bool _lastLabelFromCopies = false;
  PrintAndPreviewController _printAndPreview;
  RFIDDataLinkingController _rfidDataLinking;
  TabManager _tabManager;
  std::unique_ptr<AlignmentEditor> _alignmentEditor;
  KeyEvents _keyEvents;
  std::unique_ptr<ClipboardEditor> _clipboardEditor;
  const PrinterProfile *_printerProfile = nullptr;
  int _tphDpiIndex = 1;
  double _zoom = 1.0;
  int _canvasRotation = 0;
  bool _cursorChange = false;
  bool _snappingPass = false;
  struct MovedInPass {
    QPointer<WidgetSpecificController> element;
    double fromX = 0;
    double fromY = 0;
  };
  std::vector<MovedInPass> _movedInSnappingPass;
  bool _documentDirty = false;
  // clearAllStatus is resetting the label settings.
  bool _resettingDocument = false;
  mutable std::unique_ptr<LabelDocumentSource> _documentSource;
  LabelDocumentSource &documentSource() const;
};

// A fresh editor as the program's instance for the life of a test; the one before
// comes back afterwards.
class ScopedLabelEditor {
 public:
  ScopedLabelEditor();
  ~ScopedLabelEditor();
  ScopedLabelEditor(const ScopedLabelEditor &) = delete;
  ScopedLabelEditor &operator=(const ScopedLabelEditor &) = delete;

  LabelEditorController &editor() { return *_editor; }

 private:
  LabelEditorController *_previous;
  std::unique_ptr<LabelEditorController> _editor;
};
