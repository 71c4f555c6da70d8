/*
 * Starts the label document, tracks edits to it and shuts it down. Start-up fills it from the
 * draft store's content or, without any, from the store's spec snapshot or the route arguments,
 * and connects the change signals only afterwards. From then on a watched change marks the
 * document unsaved and restarts a timer that ends in a recovery snapshot, while going to the
 * background takes that snapshot at once and starts writing it out. _isApplyingState keeps both
 * the change slot and the timer quiet while state is being applied. Closing cuts the signals, the
 * timer and any capture still waiting.
 */
#include "mobile_label_editor/drafts/label_draft_store.h"

#include "core/exception_text.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/document/mobile_label_field_table.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "core/logger.h"
#include "transport/report_listener.h"

#include <QCoro/QCoroTask>
#include <QMetaProperty>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <cmath>

// Start-up, change tracking and the recovery snapshots that keep unsaved work when the
// app is killed.

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;

// A missing key and a map that is no object both give the same static null, so callers only test
// the type. The result otherwise points into map and must not outlive it.
const Json &lifecycleValueAt(const Json &map, const char *key) {
  static const Json kMissing;
  if (!map.is_object()) {
    return kMissing;
  }
  const auto found = map.find(key);
  return found == map.end() ? kMissing : *found;
}

// Only real JSON numbers count: the text "104" gives nothing. Infinity and NaN are dropped here,
// so they never reach a setter or a comparison.
std::optional<double> routeNumber(const Json &map, const char *key) {
  const Json &value = lifecycleValueAt(map, key);
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double number = value.get<double>();
  return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The type is tested first, so a missing key stays distinct from a real 0. A JSON fraction is a
// number too and is left to znteInt.
std::optional<int> routeInt(const Json &map, const char *key) {
  const Json &value = lifecycleValueAt(map, key);
  if (!value.is_number()) {
    return std::nullopt;
  }
  return MobileLabelDocument::znteInt(value, 0);
}

// Zero is allowed and 50 is not: 49.9 passes, while 50, a negative or a missing radius is refused.
bool isCornerRadius(const std::optional<double> &radius) {
  return radius && *radius >= 0 && *radius < 50;
}

// The kinds of field the route brings: numbers, whole numbers and booleans.
template <class Value>
constexpr bool kIsRouteKind =
    std::is_same_v<Value, double> || std::is_same_v<Value, int> || std::is_same_v<Value, bool>;

// A route argument of a field's kind: a number, a whole number, or a JSON boolean.
template <class Value>
requires kIsRouteKind<Value> std::optional<Value> routeValue(const Json &arguments, const char *key) {
  if constexpr (std::is_same_v<Value, double>) {
    return routeNumber(arguments, key);
  } else if constexpr (std::is_same_v<Value, int>) {
    return routeInt(arguments, key);
  } else {
    // Only true and false are taken; a 1 or 0 in the arguments gives nothing.
    const Json &value = lifecycleValueAt(arguments, key);
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
  }
}

// C++ exceptions carry no stack trace; the line feed and the trace stay empty.
void logControllerError(const char *message, const std::exception_ptr &error) {
  Logger::error(QString::fromUtf8(message), core::exceptionText(error), QString());
}

// The background write: awaited by nobody, so it logs its own failure.
QCoro::Task<> flushRecoveryInBackground(InMemoryLabelDraftStore *store) {
  QPointer<InMemoryLabelDraftStore> guard(store);
  try {
    const bool written = co_await store->flushNow();
    if (!written) {
      // flushNow can fail in two ways, by returning false or by throwing, and each needs its own
      // log entry.
      Logger::error(QStringLiteral("[MobileLabelContentEditorController/lifecycle] 后台恢复快照落盘失败"));
    }
  } catch (...) {
    logControllerError("[MobileLabelContentEditorController/lifecycle] 后台恢复快照落盘异常: ",
                       std::current_exception());
  }
}
}  // namespace

void MobileLabelDocument::onInit() {
  _editor.editing().loadPrecisionPreferences();
  if (_editor.focusWatcher()) {
    QPointer<Controller> self(&_editor);
    // The guarded pointer covers a focus watcher that outlives the controller; onClose also takes
    // the callback away.
    _editor.focusWatcher()->onChange = [self] {
      if (self) {
        self->editing().handleGlobalFocusChange();
      }
    };
  }
  auto &store = InMemoryLabelDraftStore::instance();
  // Read before anything is applied, because the fallback below may clear the recovery snapshot.
  // It decides in the end whether the document opens as unsaved.
  bool fromRecovery = store.hasRecoverySnapshot();
  const auto content = store.contentSnapshot();
  markContentSnapshotCommitted(content);
  const Json *arguments = _routeArguments && _routeArguments->is_object() ? _routeArguments.get() : nullptr;

  if (!content) {
    _editor.codes().setBarcodeGeometryDpi(_editor.codes().getPrinterDpiForBarcode());
    // The store's spec snapshot goes before the route arguments. Arguments that differ from it are
    // still applied further down by applyLatestSpecOverrides.
    if (const auto layout = store.specSnapshot()) {
      applySpecSnapshot(*layout);
    } else if (arguments) {
      setLabelName(MobileLabelNamePolicy::normalize(lifecycleValueAt(*arguments, "name")));
      // Without usable sizes the label becomes 104 by 75; without a usable radius the corner keeps
      // the value it has.
      setLabelWidth(routeNumber(*arguments, "width").value_or(104.0));
      setLabelHeight(routeNumber(*arguments, "height").value_or(75.0));
      setLabelShape(routeInt(*arguments, "labelShape").value_or(0));
      if (const auto radius = routeNumber(*arguments, "labelCornerRadius"); isCornerRadius(radius)) {
        setLabelCornerRadius(*radius);
      }
      applyPrintSettingsFromMap(*arguments, /*useDefaultsWhenMissing=*/true);
    }
    if (!store.specSnapshot() && labelName().isEmpty() && store.currentDraft()) {
      // A draft whose file could not be read keeps the name its index gave it.
      setLabelName(store.currentDraft()->name);
    }
    // Centres the text box, so it must follow the size setters: a box 40 wide on a label 104 wide
    // starts at 32.
    setTextXMm((_labelFormat.labelWidth - _textLayer.textWidthMm) / 2);
    setTextYMm((_labelFormat.labelHeight - _textLayer.textHeightMm) / 2);
  } else {
    const auto emptyContent = [this] {
      setShapes({});
      _editor.codes().setSharedLinkers({});
      _editor.codes().clearRfid();
    };
    try {
      applyContentSnapshot(*content);
    } catch (...) {
      logControllerError("[MobileLabelContentEditorController/recovery] 恢复快照解析失败，回退到正式内容: ",
                         std::current_exception());
      // A recovery snapshot that cannot be applied is removed, so it is not tried again at the
      // next start, and the committed content takes its place. If that cannot be applied either,
      // the shapes, linkers and RFID data are emptied.
      if (fromRecovery) {
        store.clearRecoverySnapshot();
        if (const auto committed = store.committedContentSnapshot()) {
          try {
            applyContentSnapshot(*committed);
          } catch (...) {
            logControllerError(
                "[MobileLabelContentEditorController/recovery] 正式内容也无法解析，使用空画布: ",
                std::current_exception());
            emptyContent();
          }
        }
      } else {
        emptyContent();
      }
      // The unreadable recovery copy is no longer what is shown, so the document must not open as
      // unsaved on its account.
      fromRecovery = false;
    }
    setHasUnsavedChanges(fromRecovery);
    // Runs after the content is applied, since the barcodes it adjusts to the printer's resolution
    // come with that content.
    _editor.codes().synchronizeBarcodesForDpi(_editor.codes().getPrinterDpiForBarcode());
  }

  if (arguments) {
    // On existing content a differing specification is an edit, marked as unsaved and undoable. On
    // a new label it is just the starting state.
    applyLatestSpecOverrides(*arguments, /*markChanged=*/bool(content), /*recordUndo=*/bool(content));
  }

  _isLifecycleObserver = true;
  // Registered last, so nothing applied above counts as an edit.
  const QMetaObject &meta = *metaObject();
  // The slot is found by its text signature, so renaming the method without this string still
  // compiles but leaves the connections below without a slot.
  const QMetaMethod slot = meta.method(meta.indexOfSlot("_onWatchedObservableChanged()"));
  for (const QMetaProperty &property : watchedProperties()) {
    // A direct connection runs the slot inside the setter, while _isApplyingState still has the
    // value it had for that change. A queued call could arrive after the flag was reset and count
    // a load as an edit.
    _changeWorker.push_back(
        QObject::connect(this, property.notifySignal(), this, slot, Qt::DirectConnection));
  }
}

void MobileLabelDocument::_onWatchedObservableChanged() {
  if (_isApplyingState) {
    return;
  }
  setHasUnsavedChanges(true);
  scheduleRecoverySnapshot();
}

// Works in two passes. The first only compares, so that nothing is written or recorded when the
// route agrees with the document; the second writes. Returns whether a difference was found.
bool MobileLabelDocument::applyLatestSpecOverrides(const Json &arguments, bool markChanged, bool recordUndo) {
  // A missing or null name keeps the current one. The new name is normalized before the
  // comparison, so a difference that normalizing removes is not a change.
  const QString name = lifecycleValueAt(arguments, "name").is_null()
                           ? _labelFormat.labelName
                           : MobileLabelNamePolicy::normalize(lifecycleValueAt(arguments, "name"));
  bool differs = name != _labelFormat.labelName;
  // Every field the route brings, by the field table.
  mobile_label_field_table::forEachField([&](const auto &field) {
    using Value = typename std::decay_t<decltype(field)>::ValueType;
    if constexpr (kIsRouteKind<Value>) {
      // The visitor cannot stop the walk, so once a difference is known the remaining fields
      // return at once.
      if (differs || !field.routeKey) {
        return;
      }
      // The type tag selects the family's struct, and the row's member pointer then selects the
      // field in it.
      const Value &current =
          _family(std::type_identity<typename std::decay_t<decltype(field)>::FamilyType>{}).*field.member;
      const std::optional<Value> value = routeValue<Value>(arguments, field.routeKey);
      if constexpr (std::is_same_v<Value, double>) {
        // The tolerance absorbs rounding: 104.0000000001 against 104 is no change, 104.1 is. A
        // field the route lacks never counts as different.
        differs = value && std::fabs(*value - current) > 1e-9;
      } else {
        differs = value && *value != current;
      }
    }
  });
  if (!differs) {
    return false;
  }
  if (recordUndo) {
    // Before the first setter, so the undo step holds the old values.
    pushUndoState();
  }
  setLabelName(name);
  // The label format's route fields as they come; the print settings keep their limits.
  mobile_label_field_table::forEachRow(mobile_label_field_table::kLabelFormat, [&](const auto &row) {
    using Value = typename std::decay_t<decltype(row)>::ValueType;
    if constexpr (kIsRouteKind<Value>) {
      if (!row.routeKey) {
        return;
      }
      const std::optional<Value> value = routeValue<Value>(arguments, row.routeKey);
      if constexpr (std::is_same_v<Value, double>) {
        // An unusable radius is skipped and the old one stays, whereas the other fields take any
        // value routeValue could read.
        if (row.member == &MobileLabelFormat::labelCornerRadius && !isCornerRadius(value)) {
          return;
        }
      }
      if (value) {
        _assignFieldRow(row, *value);
      }
    }
  });
  // Arguments that are no object are replaced by an empty one.
  applyPrintSettingsFromMap(arguments.is_object() ? arguments : Json::object(),
                            /*useDefaultsWhenMissing=*/false);
  if (markChanged) {
    // Set by hand because during onInit the change signals are not connected yet.
    setHasUnsavedChanges(true);
  }
  return true;
}

// Empties the content but leaves the label's size and print settings alone. The undo step comes
// first, so it still holds what is removed.
void MobileLabelDocument::clearAllContent() {
  pushUndoState();
  setShapes({});
  _editor.codes().setSharedLinkers({});
  _editor.codes().clearRfid();
  setHasTextWidget(false);
  setTextContent(QString());
  _editor.editing().setPendingTextContent(QString());
  _editor.editing().setPendingBarcodeData(QString());
  _editor.editing().clearTextSheetText();
  // The shape list is empty now, so an index kept from before would point past its end.
  _editor.editing().setSelectedShapeIndex(-1);
  _editor.editing().setMultiSelectedIndices({});
  setHasUnsavedChanges(true);
  updateCanUndoRedo();
}

// Each call replaces the running timer, so a burst of edits closer together than the delay ends in
// one snapshot, taken after the last of them. Without a current draft none is scheduled.
void MobileLabelDocument::scheduleRecoverySnapshot() {
  cancelPendingRecoverySnapshot();
  if (!InMemoryLabelDraftStore::instance().currentDraft()) {
    return;
  }
  _recoveryTimer = std::make_unique<core::Timer>();
  _recoveryTimer->setSingleShot(true);
  QObject::connect(_recoveryTimer.get(), &core::Timer::timeout, &_editor, [this] {
    // Forget the timer only after its signal has returned.
    _recoveryTimer.release()->deleteLater();
    // Tested when the timer fires, since the work may have been saved meanwhile. A snapshot
    // skipped here is not made up for until the next watched change or a move to the background.
    if (_editor.isDisposed() || _isApplyingState || !_hasUnsavedChanges) {
      return;
    }
    try {
      InMemoryLabelDraftStore::instance().saveRecoverySnapshot(createContentSnapshot());
    } catch (...) {
      logControllerError("[MobileLabelContentEditorController/recovery] 创建恢复快照失败: ",
                         std::current_exception());
    }
  });
  _recoveryTimer->start(kRecoverySnapshotDelayMs);
}

void MobileLabelDocument::cancelPendingRecoverySnapshot() {
  // A timer that fired has let go of itself already, so this never deletes a timer
  // while it signals.
  _recoveryTimer.reset();
}

void MobileLabelDocument::didChangeAppLifecycleState(AppLifecycleState state) {
  if ((state != AppLifecycleState::paused && state != AppLifecycleState::hidden) || !_hasUnsavedChanges) {
    return;
  }
  // The snapshot taken next holds everything the pending one would have.
  cancelPendingRecoverySnapshot();
  auto &store = InMemoryLabelDraftStore::instance();
  try {
    store.saveRecoverySnapshot(createContentSnapshot());
  } catch (...) {
    logControllerError("[MobileLabelContentEditorController/lifecycle] 保存后台恢复快照失败: ",
                       std::current_exception());
    // Without a new snapshot there is nothing to flush.
    return;
  }
  // A QCoro task starts running when it is called, and dropping the returned object does not
  // cancel it, so the write goes on after this method returns.
  flushRecoveryInBackground(&store);
}

void MobileLabelDocument::onClose() {
  if (_editor.focusWatcher()) {
    _editor.focusWatcher()->onChange = nullptr;
  }
  // A capture waiting for its frame and a recovery timer that fires both test this mark and stop.
  _editor.markDisposed();
  _isLifecycleObserver = false;
  for (const auto &connection : _changeWorker) {
    QObject::disconnect(connection);
  }
  _changeWorker.clear();
  cancelPendingRecoverySnapshot();
  // Makes a thumbnail request that is still waiting stale, so it stops at its next check.
  ++_thumbnailGeneration;
  _labelCaptureKeys.clear();
  _editor.editing().releasePointersAndTextSheet();
}

// The names must match the declared properties letter for letter, as they are looked up as text.
// hasUnsavedChanges must stay out: the change slot sets it, so watching it would make the slot set
// itself off.
const QStringList &MobileLabelDocument::watchedObservableNames() {
  static const QStringList kNames = {
      QStringLiteral("labelName"),
      QStringLiteral("labelWidth"),
      QStringLiteral("labelHeight"),
      QStringLiteral("labelShape"),
      QStringLiteral("labelCornerRadius"),
      QStringLiteral("printDirection"),
      QStringLiteral("numCols"),
      QStringLiteral("numRows"),
      QStringLiteral("colsGaps"),
      QStringLiteral("rowsGaps"),
      QStringLiteral("paperWidth"),
      QStringLiteral("paperLeftMargin"),
      QStringLiteral("isContinuousPaper"),
      QStringLiteral("printMode"),
      QStringLiteral("labelSeparateType"),
      QStringLiteral("printAmount"),
      QStringLiteral("printCopies"),
      QStringLiteral("printSpeed"),
      QStringLiteral("printDensity"),
      QStringLiteral("offsetTop"),
      QStringLiteral("offsetLeft"),
      QStringLiteral("shapes"),
      QStringLiteral("hasTextWidget"),
      QStringLiteral("textLayerIndex"),
      QStringLiteral("textContent"),
      QStringLiteral("textFontFamily"),
      QStringLiteral("textFontSize"),
      QStringLiteral("textAlign"),
      QStringLiteral("isTextBold"),
      QStringLiteral("isTextItalic"),
      QStringLiteral("isTextUnderline"),
      QStringLiteral("isTextOverline"),
      QStringLiteral("isTextStrikethrough"),
      QStringLiteral("textColorSchemeIndex"),
      QStringLiteral("isTextMirrorHorizontal"),
      QStringLiteral("isTextMirrorVertical"),
      QStringLiteral("textWidthMm"),
      QStringLiteral("textHeightMm"),
      QStringLiteral("textXMm"),
      QStringLiteral("textYMm"),
      QStringLiteral("textRotationDeg"),
  };
  return kNames;
}

std::vector<QMetaProperty> MobileLabelDocument::watchedProperties() {
  std::vector<QMetaProperty> properties;
  const QMetaObject &meta = staticMetaObject;
  for (const QString &name : watchedObservableNames()) {
    // A name that matches no property gives index -1 and an invalid entry without a change signal,
    // which the compiler cannot notice. Check this list whenever a property is renamed.
    properties.push_back(meta.property(meta.indexOfProperty(name.toLatin1().constData())));
  }
  return properties;
}
