#pragma once

// The phone label editor's controller: the one object the pages and the service locator
// know for an open label. It holds no field of the label itself; it owns the three parts
// that do, each a QObject with its own observable properties and change signals, and
// hands each out: the document (document(): shapes, label format, print settings, the
// legacy text layer, snapshots, undo, drafts and label documents), the editing
// (editing(): selection, gestures, arranging, the canvas view, the text sheet) and the
// codes and data (codes(): code options, encoder settings, data sources, linkers, shared
// variables, spreadsheets, RFID). A view that follows one part connects to that part.
// The controller forwards the document's few calls that other controllers share by name
// (onInit, onClose, the app lifecycle, the label setup's snapshot pair, the committed
// content), keeps the object's own lifetime flags and the screen's hooks, and emits
// updated() for the general listeners. Its constructor and forwarders are in the .cpp beside this header.

#include "core/json_fwd.h"
#include "mobile_label_editor/mobile_editor_types.h"

#include <QObject>
#include <QStringList>

#include <memory>

enum class AppLifecycleState;
class FocusWatcher;
class FrameScheduler;
class MobileLabelDocument;
class MobileLabelEditing;
class MobileLabelCodesAndData;

class MobileLabelContentEditorController : public QObject {
  Q_OBJECT

 public:
  // Defined in mobile_label_content_editor_controller.cpp, beside this header.
  explicit MobileLabelContentEditorController(QObject *parent = nullptr);
  ~MobileLabelContentEditorController() override;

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

  // Closed for good (onClose): late frames, pictures and timers that find it so do nothing.
  bool isDisposed() const { return _isDisposed; }
  void markDisposed() { _isDisposed = true; }
  // The screen: frames and the primary focus (set by the page that shows the editor, or a
  // test); none until then.
  const std::shared_ptr<FrameScheduler> &frameScheduler() const { return _frameScheduler; }
  void setFrameScheduler(std::shared_ptr<FrameScheduler> frames) { _frameScheduler = std::move(frames); }
  const std::shared_ptr<FocusWatcher> &focusWatcher() const { return _focusWatcher; }
  void setFocusWatcher(std::shared_ptr<FocusWatcher> focus) { _focusWatcher = std::move(focus); }

 signals:
  // The controller's general listeners (the RFID views, ...): something they show changed.
  void updated();
  // The views registered under an update id ("textRotation", ...): their part changed.
  void updated(const QString &id);

 private:
  std::unique_ptr<MobileLabelCodesAndData> _codes;
  std::unique_ptr<MobileLabelEditing> _editing;
  std::unique_ptr<MobileLabelDocument> _document;
  bool _isDisposed = false;
  std::shared_ptr<FrameScheduler> _frameScheduler;
  std::shared_ptr<FocusWatcher> _focusWatcher;
};
