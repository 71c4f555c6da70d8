// The label as a picture (the share picture and the draft thumbnail) and whether it may
// be printed. A capture waits for a frame and a thumbnail for its file, and the user may
// edit, switch drafts or ask again meanwhile: the generation counter and the repeated
// comparisons after every wait keep a picture from being stored for other content.

#include "core/logger.h"

#include "core/exception_text.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/drafts/mobile_draft_snapshot_policy.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include "core/completion.h"

#include <QBuffer>
#include <QDebug>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

using Controller = MobileLabelContentEditorController;
using Json = nlohmann::ordered_json;

namespace {
constexpr double kSharePxPerMm = 8;
constexpr double kMinSharePx = 600;
constexpr double kMaxSharePx = 4096;

QString sizeText(const QSizeF &size) {
  return QStringLiteral("Size(%1, %2)").arg(size.width()).arg(size.height());
}

// Resumes once the scheduler has reached the end of the current frame; at once without one.
core::Completion endOfCurrentFrame(FrameScheduler *scheduler) {
  // The callback holds a copy of done, so completing that copy has to resume whoever awaits the
  // returned one.
  core::Completion done;
  if (!scheduler) {
    done.complete();
    return done;
  }
  // Registered before the frame is asked for, so the requested frame cannot end with nobody
  // listening.
  scheduler->endOfFrame([done]() mutable { done.complete(); });
  scheduler->requestFrame();
  return done;
}
}  // namespace

// Turns a wanted picture width into the scale for a canvas of the given width: 600 px from a
// canvas 300 wide asks for 2. The limits win over the request, so the picture may come out
// narrower or wider than targetWidth. captureLabelPng passes a canvas width it has found to be
// above zero.
double MobileLabelDocument::capturePixelRatio(double targetWidth, double canvasWidth) {
  return std::clamp(targetWidth / canvasWidth, kMinCapturePixelRatio, kMaxCapturePixelRatio);
}

// A 104 mm label gives 832 px. A 50 mm label would give 400 and is raised to 600, and from 512 mm
// on the width stays at 4096.
double MobileLabelDocument::sharePictureWidthPx() const {
  return std::clamp(kSharePxPerMm * labelWidth(), kMinSharePx, kMaxSharePx);
}

QCoro::Task<std::optional<QByteArray>> MobileLabelDocument::captureLabelPng(double targetWidth) {
  // The controller may be destroyed during the wait below, so this pointer is tested after it
  // before any member is touched.
  QPointer<Controller> self(&_editor);
  try {
    // The picture shows no selection frame, handles or guides.
    _editor.editing().endTextShapeResize();
    if (_editor.editing().isMultiSelectMode()) {
      _editor.editing().clearMultiSelection();
    }
    // The selection is not put back afterwards, whether the capture succeeds or not.
    _editor.editing().clearSelection();
    _editor.editing().clearSnappingLines();
    // The cleared selection reaches the picture only once the canvas has been drawn again, hence
    // the wait for a whole frame.
    co_await endOfCurrentFrame(_editor.frameScheduler().get());
    if (!self || self->isDisposed()) {
      co_return std::nullopt;
    }
    // Looked up after the wait, so a canvas attached or detached during the frame is taken into
    // account.
    const auto key = activeLabelCaptureKey();
    const LabelCaptureTarget *target = key ? label_capture_targets::find(*key) : nullptr;
    if (!target) {
      qDebug().noquote() << QStringLiteral("[CAPTURE] 当前画布 Key 未挂载或类型不符: ") +
                                (key ? *key : QStringLiteral("null"));
      co_return std::nullopt;
    }
    const QSizeF size = target->captureSize();
    // Written as "not above zero" so that NaN is refused along with zero and negative sizes; the
    // width is the divisor in capturePixelRatio.
    if (!(size.width() > 0) || !(size.height() > 0)) {
      qDebug().noquote() << QStringLiteral("[CAPTURE] 画布尺寸为空: ") + sizeText(size);
      co_return std::nullopt;
    }
    QByteArray png;
    {
      const QImage image = target->captureLabel(capturePixelRatio(targetWidth, size.width()));
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      // An encoder that fails may already have written some bytes. Clearing them leaves the empty
      // array as the one sign of failure tested below.
      if (image.isNull() || !image.save(&buffer, "PNG")) {
        png.clear();
      }
    }  // the image goes here, encoded or not
    if (png.isEmpty()) {
      co_return std::nullopt;
    }
    co_return png;
  } catch (...) {
    qDebug().noquote() << QStringLiteral("[CAPTURE] 截图失败: ") +
                              core::exceptionText(std::current_exception());
    co_return std::nullopt;
  }
}

// Returns true only if the picture was written while the stored draft content stayed the same. The
// stored snapshot taken at the start is the yardstick: the editor's content is compared with it
// before and after the capture, the store's content after each wait.
QCoro::Task<bool> MobileLabelDocument::saveDraftThumbnail() {
  QPointer<Controller> self(&_editor);
  auto &store = InMemoryLabelDraftStore::instance();
  QPointer<InMemoryLabelDraftStore> storeGuard(&store);
  // If one request takes 4 and a second takes 5 while the first waits, the first wakes up, finds 5
  // and gives up. onClose raises the counter too.
  const int generation = ++_thumbnailGeneration;
  std::optional<QString> draftId;
  // self comes first because the counter is a member of this document, which must not be read once
  // the controller is gone.
  const auto stillCurrent = [&] { return self && storeGuard && _thumbnailGeneration == generation; };
  // Clears the picture of the draft this request began with, not of whichever draft is current
  // after a wait. Until draftId is set it does nothing.
  const auto clearThumbnail = [&] {
    if (draftId && storeGuard) {
      storeGuard->clearThumbnail(*draftId);
    }
  };
  try {
    if (store.currentDraftId().isEmpty()) {
      co_return false;
    }
    draftId = store.currentDraftId();
    const auto stored = store.contentSnapshot();
    const Json current = createContentSnapshot();
    // With unsaved edits on the canvas a picture would show something other than the stored draft,
    // so none is taken.
    if (!stored || !MobileDraftSnapshotPolicy::snapshotsEquivalent(stored.get(), &current)) {
      clearThumbnail();
      co_return false;
    }
    const std::optional<QByteArray> picture = co_await captureLabelPng(kThumbnailWidthPx);
    // Must come before the test of picture: a closed controller also yields no picture, and
    // nothing may be cleared on its behalf.
    if (!stillCurrent()) {
      co_return false;  // a newer request owns the thumbnail now
    }
    if (!picture) {
      clearThumbnail();
      co_return false;
    }
    const auto storeUnchanged = [&] {
      const auto now = storeGuard->contentSnapshot();
      return now && MobileDraftSnapshotPolicy::snapshotsEquivalent(now.get(), stored.get());
    };
    const Json afterCapture = self->document().createContentSnapshot();
    // An edit made during the frame may already be in the picture, so the draft id, the store and
    // the editor must all still match the start.
    if (store.currentDraftId() != *draftId || !storeUnchanged() ||
        !MobileDraftSnapshotPolicy::snapshotsEquivalent(&afterCapture, stored.get())) {
      clearThumbnail();
      co_return false;
    }
    const bool saved = co_await store.saveThumbnail(*draftId, *picture);
    // stillCurrent goes first because storeUnchanged uses storeGuard unchecked. The editor is not
    // compared again: the picture is already taken, and later edits do not alter what it shows.
    if (stillCurrent() && storeUnchanged()) {
      if (!saved) {
        clearThumbnail();
      }
      co_return saved;
    }
    // Another request started, or the draft changed while the file was written.
    clearThumbnail();
    co_return false;
  } catch (...) {
    clearThumbnail();
    Logger::error(
        QStringLiteral("[MobileLabelContentEditorController/saveDraftThumbnail] 草稿缩略图生成失败: "),
        core::exceptionText(std::current_exception()), QString());
    co_return false;
  }
}

// Hands out a deep copy, so a caller may change it without altering the committed state. Null
// means nothing has been committed.
std::shared_ptr<Json> MobileLabelDocument::committedContentSnapshot() const {
  if (!lastCommittedSnapshot) {
    return nullptr;
  }
  return std::make_shared<Json>(SerializationManager::deepCopyJsonMap(*lastCommittedSnapshot));
}

void MobileLabelDocument::markContentSnapshotCommitted(std::shared_ptr<const Json> snapshot) {
  // A copy of its own: the caller's map may be changed after it was handed in.
  lastCommittedSnapshot =
      snapshot ? std::make_shared<const Json>(SerializationManager::deepCopyJsonMap(*snapshot)) : nullptr;
}

bool MobileLabelDocument::hasUnsupportedZnteWidgets() const {
  return !_unsupportedDocumentWidgets.empty();
}

// Hidden shapes and text or RFID data made only of spaces do not count: a label with one hidden
// shape and the text "  " has nothing to send.
bool MobileLabelDocument::hasSendableContent() const {
  const bool anyVisible = std::any_of(_shapes.begin(), _shapes.end(),
                                      [](const MobileShapePtr &shape) { return shape && shape->isVisible; });
  return anyVisible || !textContent().trimmed().isEmpty() ||
         !_editor.codes().rfidRawData().trimmed().isEmpty();
}

// Capture boundaries.

void MobileLabelDocument::attachLabelCaptureKey(const QString &key) {
  // Removing first keeps each key in the list once and moves a key attached again to the end,
  // where it becomes the active one.
  _labelCaptureKeys.removeAll(key);
  _labelCaptureKeys.append(key);
}

void MobileLabelDocument::detachLabelCaptureKey(const QString &key) {
  _labelCaptureKeys.removeAll(key);
}

// The key attached last wins. After A and then B the answer is B; once B is detached it is A
// again.
std::optional<QString> MobileLabelDocument::activeLabelCaptureKey() const {
  if (_labelCaptureKeys.isEmpty()) {
    return std::nullopt;
  }
  return _labelCaptureKeys.last();
}
