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

class MobileLabelContentEditorController : public QObject {
  Q_OBJECT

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

  // Plain fields.
  bool isDisposed = false;
  bool isHandlingExitRequest = false;
  // The screen: frames and the primary focus (set by the pages module or a test).
  std::shared_ptr<FrameScheduler> frameScheduler;
  std::shared_ptr<FocusWatcher> focusWatcher;

 signals:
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
};
