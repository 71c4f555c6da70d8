// The app bar's share action: the label as a label document file or as a picture of
// the canvas, handed to the system share sheet. Every file written for a share is
// removed once the sheet has returned or the failure was reported.

#include "core/clock.h"
#include "core/logger.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_share_folder.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_pages/linux_share_sheet.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "platform/share/share_sheet.h"

#include <QFile>

namespace {

using Controller = MobileLabelContentEditorController;

// The QPointer turns null once the controller is destroyed, and isDisposed() covers a controller
// that still exists but has been shut down. Both can happen while a coroutine is suspended, so the
// answer holds only until the next co_await.
bool shareEditorAlive(const QPointer<Controller> &controller) {
  return controller && !controller->isDisposed();
}

// Outside the coroutines: GCC 12 cannot compile QStringLiteral in a coroutine body.
void shareToast(const char *key, int ms) {
  ToastManager::instance().showError(i18n::tr(QString::fromLatin1(key)), ms);
}

void shareLog(const QString &line) {
  Logger::debug(QStringLiteral("[SHARE] ") + line);
}

// The share failures: a missing share service has its own notice, everything else is
// "Share failed".
void reportShareFailure(std::exception_ptr error) {
  // Rethrowing the stored pointer is what gives the handlers a typed exception. They are tried in
  // order, so the specific type must stay above std::exception, and the last handler takes thrown
  // values that are not exceptions at all.
  try {
    std::rethrow_exception(error);
  } catch (const platform::ShareServiceMissing &missing) {
    shareLog(QStringLiteral("ShareServiceMissing: ") + QString::fromUtf8(missing.what()));
    shareToast("mobileLabelEditorShareNotReady", MobileEditorAppBar::kShareMissingToastMs);
  } catch (const std::exception &other) {
    shareLog(QStringLiteral("failed: ") + QString::fromUtf8(other.what()));
    shareToast("mobileLabelEditorShareFailed", MobileEditorAppBar::kShareErrorToastMs);
  } catch (...) {
    shareLog(QStringLiteral("failed: unknown error"));
    shareToast("mobileLabelEditorShareFailed", MobileEditorAppBar::kShareErrorToastMs);
  }
}

// The install step comes before the lookup so that a sheet can be registered by the time it is
// asked for. Both callers call this inside their try block, so a throw from here ends as a
// reported failure.
platform::ShareSheet &shareSheet() {
  LinuxShareSheet::installIfNone();
  return core::ServiceLocator::instance().find<platform::ShareSheet>();
}

platform::ShareRequest shareRequest(const QString &path, const char *mime, const QString &text,
                                    std::optional<QRect> anchor) {
  return platform::ShareRequest{path, QString::fromLatin1(mime), text, anchor};
}

// _handleShare reads the answer by position: confirm shares the label file, middle shares the
// picture, and every other result shares nothing. Texts and buttons must keep that pairing.
ShowMobileDialogTips shareTypeRequest() {
  ShowMobileDialogTips request;
  request.iconType = DialogIconType::info;
  request.title = i18n::tr(QStringLiteral("mobileLabelEditorShare"));
  request.message = i18n::tr(QStringLiteral("mobileLabelEditorChooseShareType"));
  request.confirmText = i18n::tr(QStringLiteral("mobileLabelEditorShareFile"));
  request.middleText = i18n::tr(QStringLiteral("mobileLabelEditorSharePreview"));
  // The choice is acted on through the awaited dialog result, so the handler itself has nothing to
  // do.
  request.onMiddle = [] {};
  request.cancelText = i18n::tr(QStringLiteral("cancel"));
  return request;
}

// Confirm stands for the redacted copy and middle for the full passwords. _shareLabelFile relies
// on this pairing, so swapping the two texts would send out the opposite of what was chosen.
ShowMobileDialogTips passwordQuestion() {
  ShowMobileDialogTips request;
  request.iconType = DialogIconType::warning;
  request.title = i18n::tr(QStringLiteral("mobileLabelEditorRfidShareTitle"));
  request.message = i18n::tr(QStringLiteral("mobileLabelEditorRfidShareContent"));
  request.confirmText = i18n::tr(QStringLiteral("mobileLabelEditorRfidShareRedacted"));
  request.middleText = i18n::tr(QStringLiteral("mobileLabelEditorRfidShareFull"));
  request.onMiddle = [] {};
  request.cancelText = i18n::tr(QStringLiteral("cancel"));
  return request;
}

QString fullPasswordsWarning() {
  return i18n::tr(QStringLiteral("mobileLabelEditorRfidShareFullWarning"));
}

ShowMobileDialogTips::ConfirmOptions fullPasswordsOptions(QWidget *context) {
  ShowMobileDialogTips::ConfirmOptions options;
  options.title = i18n::tr(QStringLiteral("mobileLabelEditorRfidShareFull"));
  options.confirmText = i18n::tr(QStringLiteral("confirm"));
  options.cancelText = i18n::tr(QStringLiteral("cancel"));
  options.iconType = DialogIconType::warning;
  options.context = context;
  return options;
}

// The clock's milliseconds go into the file name, so at 5000 ms the stem is "label_share_5000". An
// empty result means that nothing was written, which the caller turns into an exception.
std::optional<QString> writePreviewFile(const QByteArray &png) {
  return mobile_share_folder::writeFile(
      QStringLiteral("label_share_") + QString::number(core::clock().nowMs()), QStringLiteral(".png"), png);
}

void logTarget(double px) {
  shareLog(QStringLiteral("capture start, targetPx=") + QString::number(px));
}
void logCaptured(qsizetype bytes) {
  shareLog(QStringLiteral("captured ") + QString::number(bytes) + QStringLiteral(" bytes"));
}
void logDone(const char *prefix, platform::ShareStatus status) {
  shareLog(QString::fromLatin1(prefix) + QString::fromLatin1(platform::shareStatusName(status)));
}

}  // namespace

// Trimming comes before the emptiness test, so a name of blanks gets the "unnamed" text as well. A
// controller that is gone is treated the same way.
QString MobileEditorAppBar::_shareDisplayName() const {
  const QString name = _controller ? _controller->document().labelName().trimmed() : QString();
  return name.isEmpty() ? i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel")) : name;
}

// The rectangle is in global screen coordinates: a 400x56 bar whose corner sits at (0, 24) on the
// screen gives QRect(0, 24, 400, 56). A bar without an area gives no anchor.
std::optional<QRect> MobileEditorAppBar::shareAnchor() const {
  if (width() <= 0 || height() <= 0) {
    return std::nullopt;
  }
  return QRect(mapToGlobal(QPoint(0, 0)), size());
}

// An empty optional, an empty path and a file that has already gone are all accepted, so callers
// can run this after success and failure alike. A failed removal is only logged and does not reach
// the user.
void MobileEditorAppBar::_deleteShareTempFile(const std::optional<QString> &path) {
  if (!path || path->isEmpty() || !QFile::exists(*path)) {
    return;
  }
  if (!QFile::remove(*path)) {
    shareLog(QStringLiteral("temporary file cleanup deferred"));
  }
}

// The document's sharing flag serves as the lock. It is set before the first suspension, so a
// second tap that arrives while the dialog or the sheet is open returns at the first check.
QCoro::Task<> MobileEditorAppBar::_handleShare() {
  QPointer<MobileEditorAppBar> self(this);
  QPointer<Controller> controller = _controller;
  if (!shareEditorAlive(controller) || controller->document().isSharing()) {
    co_return;
  }
  controller->document().setIsSharing(true);
  // The closure refers to the controller pointer in the coroutine frame and tests it again when
  // called, so it does nothing if the editor has closed by then.
  const auto release = [&controller] {
    if (shareEditorAlive(controller)) {
      controller->document().setIsSharing(false);
    }
  };
  try {
    // The anchor is measured before the first co_await, while the bar surely exists, and is then
    // passed on by value.
    const std::optional<QRect> anchor = shareAnchor();
    QCoro::Task<MobileDialogResult> asked = ShowMobileDialogTips::showWithContext(shareTypeRequest(), this);
    const MobileDialogResult choice = co_await std::move(asked);
    if (!shareEditorAlive(controller)) {
      co_return;  // closed meanwhile: nothing else is touched
    }
    // The bar can vanish while the controller lives on, so it is tested separately before one of
    // its methods is called. In that case, or on cancel, control falls through to the release
    // below.
    if (self && choice == MobileDialogResult::confirm) {
      QCoro::Task<> sharing = _shareLabelFile(anchor);
      co_await std::move(sharing);
    } else if (self && choice == MobileDialogResult::middle) {
      QCoro::Task<> sharing = _sharePreviewImage(anchor);
      co_await std::move(sharing);
    }
  } catch (...) {
    // Without this the flag would stay set after an exception, and each later share of this
    // document would be refused.
    release();
    throw;
  }
  release();
}

QCoro::Task<> MobileEditorAppBar::_sharePreviewImage(std::optional<QRect> anchor) {
  QPointer<Controller> controller = _controller;
  if (!shareEditorAlive(controller)) {
    co_return;
  }
  // A label without shapes ends here with its own notice, before any picture is rendered.
  if (controller->document().shapes().empty()) {
    shareToast("mobileLabelEditorNoContent", kShareErrorToastMs);
    co_return;
  }
  const double targetPx = controller->document().sharePictureWidthPx();
  logTarget(targetPx);
  QCoro::Task<std::optional<QByteArray>> capture = controller->document().captureLabelPng(targetPx);
  const std::optional<QByteArray> png = co_await std::move(capture);
  if (!shareEditorAlive(controller)) {
    co_return;
  }
  if (!png) {
    shareLog(QStringLiteral("captureLabelPng returned null"));
    shareToast("mobileLabelEditorGenerateImageFailed", kShareErrorToastMs);
    co_return;
  }
  logCaptured(png->size());
  const QString text = _shareDisplayName();
  // Declared outside the try block so that the cleanup after it still knows the file when sharing
  // throws.
  std::optional<QString> path;
  try {
    path = writePreviewFile(*png);
    if (!path) {
      // A failed write takes the same route as a failing share sheet: the handler below logs it
      // and shows the general failure toast.
      throw std::runtime_error("cannot write the preview picture");
    }
    shareLog(QStringLiteral("invoking system share"));
    QCoro::Task<platform::ShareStatus> shared =
        shareSheet().share(shareRequest(*path, "image/png", text, anchor));
    const platform::ShareStatus status = co_await std::move(shared);
    logDone("done: ", status);
  } catch (...) {
    reportShareFailure(std::current_exception());
  }
  _deleteShareTempFile(path);
}

QCoro::Task<> MobileEditorAppBar::_shareLabelFile(std::optional<QRect> anchor) {
  QPointer<MobileEditorAppBar> self(this);
  QPointer<Controller> controller = _controller;
  if (!shareEditorAlive(controller)) {
    co_return;
  }
  // Redaction is the default. It is lifted only after two answers, middle in the first dialog and
  // then a confirmed warning. A label without RFID passwords skips the questions and keeps true.
  bool redact = true;
  if (controller->codes().hasRfidPasswords()) {
    QCoro::Task<MobileDialogResult> asked = ShowMobileDialogTips::showWithContext(passwordQuestion(), this);
    const MobileDialogResult choice = co_await std::move(asked);
    if (choice != MobileDialogResult::confirm && choice != MobileDialogResult::middle) {
      co_return;  // cancelled or never shown
    }
    if (choice == MobileDialogResult::middle) {
      // The next dialog uses this bar as its context, so the bar must have outlived the first one.
      if (!self) {
        co_return;
      }
      QCoro::Task<bool> sure =
          ShowMobileDialogTips::confirm(fullPasswordsWarning(), fullPasswordsOptions(this));
      const bool confirmed = co_await std::move(sure);
      if (!confirmed) {
        co_return;
      }
      redact = false;
    }
    if (!shareEditorAlive(controller)) {
      co_return;
    }
  }
  const QString text = _shareDisplayName();
  std::optional<QString> path;
  try {
    QCoro::Task<std::optional<QString>> saving =
        controller->document().saveToZnte(/*forSharing=*/true, redact);
    path = co_await std::move(saving);
    // An empty path without an exception also counts as a failure. It gets the toast here, and the
    // cleanup then has nothing to remove.
    if (!path) {
      shareToast("mobileLabelEditorShareFailed", kShareErrorToastMs);
    } else {
      QCoro::Task<platform::ShareStatus> shared =
          shareSheet().share(shareRequest(*path, "application/octet-stream", text, anchor));
      // The task is awaited to its end before the file is removed, because the sheet was handed a
      // path and not the content.
      const platform::ShareStatus status = co_await std::move(shared);
      logDone(".znte done: ", status);
    }
  } catch (...) {
    reportShareFailure(std::current_exception());
  }
  _deleteShareTempFile(path);
}
