#pragma once

// The phone editor's document: the editing route's start and end, the content and
// layout snapshots, undo and redo by whole-document states, the recovery draft, the label
// documents (.znte) loaded, converted and saved, and the label's capture and
// printability. The editor (MobileLabelContentEditorController) owns one and hands it
// out as document(); its bodies lie under content_editor_controller/ (snapshot/, znte/,
// print/ and the undo and lifecycle of controller/) and reach the label's fields, the
// codes and the editing through the editor they belong to.

#include "core/json_fwd.h"
#include "core/timer.h"
#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_migration.h"

#include <QMetaObject>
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
class LabelEditorController;
enum class AppLifecycleState;

class MobileLabelDocument {
 public:
  explicit MobileLabelDocument(MobileLabelContentEditorController &editor);
  MobileLabelDocument(const MobileLabelDocument &) = delete;
  MobileLabelDocument &operator=(const MobileLabelDocument &) = delete;

  // Defined in content_editor_controller/snapshot/mobile_label_content_editor_controller_snapshot.cpp
  // and snapshot/mobile_label_content_editor_controller_snapshot_apply.cpp.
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
  // Defined in
  // content_editor_controller/snapshot/mobile_label_content_editor_controller_snapshot_migrate.cpp.
  // Re-measures the text shapes of content older than version 3.
  void _migrateTextShapeSizes();
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_convert.cpp,
  // znte/mobile_label_content_editor_controller_znte_read.cpp,
  // snapshot/mobile_label_content_editor_controller_snapshot_apply.cpp,
  // znte/mobile_label_content_editor_controller_znte_load.cpp,
  // and controller/mobile_label_content_editor_controller_lifecycle.cpp.
  // The tolerant readers of the phone formats; a missing key is a null value.
  static double _znteDouble(const nlohmann::ordered_json &value, double fallback);
  static int _znteInt(const nlohmann::ordered_json &value, int fallback);
  static bool _znteBool(const nlohmann::ordered_json &value, bool fallback);
  static QStringList _znteStringList(const nlohmann::ordered_json &value);
  static std::vector<double> _znteDoubleList(const nlohmann::ordered_json &value);
  static void _copyBoolList(MobileRfidOptionChoice &target, const nlohmann::ordered_json &value);
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_load.cpp.
  // Label documents (.znte) of the desktop editor: the user picks one through the
  // installed MobileFilePicker; its phone snapshot is applied when the desktop content
  // is unchanged since, else every element is converted. False when cancelled,
  // rejected or failed (the previous content is then restored).
  static constexpr qint64 kMaxZnteFileBytes = 256LL * 1024 * 1024;
  QCoro::Task<bool> loadFromZnte();
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_load.cpp
  // and znte/mobile_label_content_editor_controller_znte_convert.cpp.
  // Loads a document already picked; the same steps from the rollback snapshot on.
  bool loadZnteFile(const QString &path);
  MobileShapePtr convertDesktopToMobileShape(int kind, const nlohmann::ordered_json &values) const;
  MobileShapePtr _convertDesktopShapeGeometry(int kind, const nlohmann::ordered_json &values) const;
  MobileDataLinkerList _desktopDataLinkersFromValues(const nlohmann::ordered_json &values);
  void _applyDesktopRfidValues(const nlohmann::ordered_json &values);
  void applyPaperShapeFromLabelSetting(const nlohmann::ordered_json &labelSetting);
  void _applyZnteLabelSetting(const nlohmann::ordered_json &labelSetting);
  void _resyncShapeDataFromLinkers(MobileShape &shape);
  void _notifyIfCrossDpi(std::optional<int> sourceDpiIndex);
  void _notifyUnsupportedZnteWidgets(const std::vector<nlohmann::ordered_json> &entries);
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_save.cpp.
  // Writes the label as a desktop label document merged into the one it came from,
  // with the phone's own snapshot attached: to a location the user picks, or, for
  // sharing, to a new owner-only file of the share folder. The path written; none when
  // cancelled (lastSaveCancelled) or failed.
  QCoro::Task<std::optional<QString>> saveToZnte(bool forSharing = false, bool redactRfidPasswords = false);
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_save.cpp.
  // The document's label settings, in the order the desktop editor writes them.
  nlohmann::ordered_json buildLabelSettingsForZnte() const;
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_save.cpp.
  // The label's name as a file name: "label" when blank, characters no file system
  // takes replaced by "_", ".znte" appended.
  static QString znteFileName(const QString &labelName);
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_save.cpp.
  // The element entries of the export build, in its layer order, with the phone's own
  // keys of image and text shapes added.
  std::vector<nlohmann::ordered_json> _znteEntriesOfExportBuild(const LabelEditorController &editor) const;
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_save.cpp.
  // The dataLinking section; null when it would be empty.
  nlohmann::ordered_json _znteDataLinking() const;
  // Defined in content_editor_controller/znte/mobile_label_content_editor_controller_znte_load.cpp.
  // "type (name)" of every unsupported element, joined for the notice.
  QString unsupportedZnteWidgetDetails() const;
  // Defined in content_editor_controller/controller/mobile_label_content_editor_controller_lifecycle.cpp
  // and print/mobile_label_content_editor_controller_capture.cpp.
  // Start and end of the editing route. onInit loads the current draft's content (or
  // the layout snapshot, or the route arguments) and then starts change tracking;
  // onClose ends tracking and timers. The opener feeds the application's lifecycle
  // states to didChangeAppLifecycleState from onInit to onClose.
  void onInit();
  void onClose();
  bool applyLatestSpecOverrides(const nlohmann::ordered_json &arguments, bool markChanged, bool recordUndo);
  void clearAllContent();
  static constexpr qint64 kRecoverySnapshotDelayMs = 2000;
  void _scheduleRecoverySnapshot();
  void cancelPendingRecoverySnapshot();
  void didChangeAppLifecycleState(AppLifecycleState state);
  void markContentSnapshotCommitted(std::shared_ptr<const nlohmann::ordered_json> snapshot);
  // Defined in content_editor_controller/controller/mobile_label_content_editor_controller_undo.cpp.
  // Undo and redo by whole-document states, oldest first; the undo stack keeps the
  // newest kMaxUndoStates. pushUndoState is called before every undoable change.
  static constexpr int kMaxUndoStates = 128;
  void pushUndoState();
  void _recordUndoState();
  void updateCanUndoRedo();
  std::shared_ptr<MobileEditorState> _snapshot0() const;
  void undo();
  void redo();
  // Every field of the label format, the print settings and the legacy text layer set
  // from the state through its setter, in the field table's order.
  void _restoreFieldFamilies(const MobileEditorState &state);
  // Defined in content_editor_controller/controller/mobile_label_content_editor_controller_undo.cpp.
  // Takes the newest state of one stack, pushing the current document onto the other.
  void _restoreNewestState(MobileEditorStateList &from, MobileEditorStateList &to);
  // Defined in content_editor_controller/controller/mobile_label_content_editor_controller_undo.cpp.
  // An independent copy for pasting and duplicating: no persistent id, ungrouped,
  // unbound, unlocked; shared variables stay the same instances, other sources and
  // lists are copies, picture buffers are shared, the crop cache starts empty.
  static MobileShapePtr _cloneShape(const MobileShape &shape);
  // Defined in content_editor_controller/print/mobile_label_content_editor_controller_capture.cpp.
  // The pixel ratio that makes a canvas of the given width targetWidth pixels wide.
  static double capturePixelRatio(double targetWidth, double canvasWidth);
  QCoro::Task<std::optional<QByteArray>> captureLabelPng(double targetWidth);
  // Defined in content_editor_controller/print/mobile_label_content_editor_controller_capture.cpp.
  // Stores a picture of the canvas as the current draft's thumbnail only when it shows
  // exactly the draft's stored content; otherwise the draft's thumbnail goes.
  static constexpr double kThumbnailWidthPx = 320;
  QCoro::Task<bool> saveDraftThumbnail();
  // Defined in content_editor_controller/print/mobile_label_content_editor_controller_capture.cpp.
  // The share picture's width: 8 px per mm of the label's width, within 600..4096.
  double sharePictureWidthPx() const;
  // Defined in content_editor_controller/print/mobile_label_content_editor_controller_capture.cpp.
  // A new deep copy of the content last marked committed; null when none was.
  std::shared_ptr<nlohmann::ordered_json> committedContentSnapshot() const;
  // Defined in content_editor_controller/print/mobile_label_content_editor_controller_capture.cpp.
  // Printability: something to send, and no document element the phone cannot show.
  bool hasUnsupportedZnteWidgets() const;
  bool hasSendableContent() const;
  bool canPrintCurrentLabel() const { return hasSendableContent() && !hasUnsupportedZnteWidgets(); }
  // Defined in content_editor_controller/snapshot/mobile_label_content_editor_controller_snapshot_layout.cpp.
  // Layout snapshot: size, shape, layout and main print settings. The apply
  // records no undo and marks nothing changed; a value of the wrong kind is missing.
  nlohmann::ordered_json createSpecSnapshot() const;
  void applySpecSnapshot(const nlohmann::ordered_json &map);
  // Set from onInit to onClose: the application's lifecycle states reach the editor.
  bool isLifecycleObserver = false;
  // The editor route's arguments: none, or the map of the label setup page.
  std::shared_ptr<const nlohmann::ordered_json> routeArguments;
  // Document state.
  bool isApplyingState = false;
  MobileEditorStateList undoStack;
  MobileEditorStateList redoStack;
  std::vector<QMetaObject::Connection> _changeWorker;
  std::unique_ptr<core::Timer> _recoveryTimer;
  std::shared_ptr<const nlohmann::ordered_json> lastCommittedSnapshot;
  std::shared_ptr<const nlohmann::ordered_json> lastDocumentJson;
  std::vector<nlohmann::ordered_json> unsupportedDocumentWidgets;
  bool lastSaveCancelled = false;
  int thumbnailGeneration = 0;
  QStringList labelCaptureKeys;

 private:
  MobileLabelContentEditorController &_editor;
};
