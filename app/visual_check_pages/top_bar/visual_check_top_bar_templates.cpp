// The bar's template setup: a fresh camera image and the printer's templates first,
// then the editor, then its result applied (one kind cleared, or the drawn templates
// sent one after the other).
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/bar_notices.h"
#include "visual_check_pages/ocr_area_dialog.h"
#include "visual_check_pages/top_bar_prompts.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QMap>

#include <memory>

namespace visual_check {

namespace {

QString templateErrorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// The confirmation record of the template setup's questions.
shell::TipRecord confirmRecord(const QString &key) {
  return shell::TipRecord{
      {"showMessage", i18n::tr(key).toStdString()}, {"iconType", false}, {"code", "0x00"}};
}

// Asks once; a dialog that goes without an answer (replaced by another) answers no.
QCoro::Task<bool> askConfirm(const QString &key) {
  // A plain function that hands on the task, not a coroutine: the key is read before it returns,
  // so no reference to it is kept across a wait.
  return askTipConfirmation(confirmRecord(key));
}

}  // namespace

QCoro::Task<> TopbarState::_openAdvancedSettings() {
  // Another operation of the bar is running, and the setup does not start beside it.
  if (_isOperating)
    co_return;
  const QPointer<TopbarState> self(this);
  VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
  auto notice =
      std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("visualCheckFetchingCameraImage")));
  notice->showLoading();
  bool imageFetched = false;
  // Starts as failed, so that an exception before the OCR fetch returns counts as a template that
  // could not be read.
  OcrTemplateFetchStatus ocrStatus = OcrTemplateFetchStatus::failed;
  try {
    // The order matters when something throws: image and OCR status are already recorded if the
    // offset or print check fetch fails, so the setup can still go on. A failure of the image
    // fetch skips the other three.
    imageFetched = co_await c.fetchCcImageFromPrinter();
    ocrStatus = co_await c.fetchOcrTemplateFromPrinter();
    co_await c.fetchOffsetTemplate();
    co_await c.fetchPrintCheckTemplate();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("OCR设置：拉取 ccImage/模板异常: ") + templateErrorText(e));
  }
  // The editor draws on the camera image, so a setup without one ends here, even if the fetch
  // itself reported success but left no path.
  if (!imageFetched || c.ccImagePath.isEmpty()) {
    notice->message = i18n::tr(QStringLiteral("visualCheckCameraImageFetchFailed"));
    finishNotice(notice, false);
    co_return;
  }
  notice->message = i18n::tr(QStringLiteral("visualCheckCameraImageFetched"));
  // Not awaited: the notice closes by itself while the setup moves on.
  finishNotice(notice, true);
  if (!self || !self->mounted)
    co_return;
  // Any other status goes straight to the editor without a question.
  if (ocrStatus == OcrTemplateFetchStatus::failed) {
    // Drawing over a template the printer may not hold is the operator's call.
    const bool go = co_await askConfirm(QStringLiteral("visualCheckOcrTemplateReadFailedConfirm"));
    // An unanswered question comes back as no and ends the setup like a cancel.
    if (!self || !go)
      co_return;
  }
  co_await self->_openOcrAreaDialog(c);
}

QCoro::Task<> TopbarState::_openOcrAreaDialog(VisualCheckController &controller) {
  if (!mounted || !host)
    co_return;
  const QPointer<TopbarState> self(this);
  // The editor can stay open for long, and the controller may be destroyed meanwhile; a plain
  // reference could not show that.
  const QPointer<VisualCheckController> c(&controller);
  const std::optional<ocr_area_dialog::OcrAreaDialogResult> result =
      co_await ocr_area_dialog::showOcrAreaDialog(host->window());
  // No result means the editor was closed without one, so nothing is cleared or sent.
  if (!result || !self || !self->mounted || !c)
    co_return;
  co_await _applyOcrAreaResult(*c, *result);
}

// Takes the result by value, so the drawn boxes live in the coroutine's frame for as long as it
// runs. It either clears one kind of template and stops, or sends what there is in the order OCR,
// offset, print check.
QCoro::Task<> TopbarState::_applyOcrAreaResult(VisualCheckController &controller,
                                               ocr_area_dialog::OcrAreaDialogResult result) {
  const QPointer<TopbarState> self(this);
  const QPointer<VisualCheckController> c(&controller);

  if (result.clearRequested) {
    // A clear request that names no kind means the OCR template.
    const InspectionViewMode mode = result.clearMode.value_or(InspectionViewMode::ocr);
    const QString name =
        mode == InspectionViewMode::offset       ? i18n::tr(QStringLiteral("visualCheckPrintOffset"))
        : mode == InspectionViewMode::printCheck ? i18n::tr(QStringLiteral("visualCheckContentCheck"))
                                                 : QStringLiteral("OCR");
    const i18n::TextParams params{{QStringLiteral("name"), name}};
    auto notice = std::make_shared<shell::LowerDialogTips>(
        i18n::tr(QStringLiteral("visualCheckClearingTemplate"), params));
    notice->showLoading();
    bool ok = false;
    // Anything that is neither offset nor print check clears the OCR template, matching the choice
    // of the name above.
    if (mode == InspectionViewMode::offset)
      ok = co_await c->clearOffsetTemplate();
    else if (mode == InspectionViewMode::printCheck)
      ok = co_await c->clearPrintCheckTemplate();
    else
      ok = co_await c->clearOcrTemplate();
    notice->message = i18n::tr(
        ok ? QStringLiteral("visualCheckTemplateCleared") : QStringLiteral("visualCheckTemplateClearFailed"),
        params);
    finishNotice(notice, ok);
    co_return;
  }

  // This reference stays valid across the waits below, because the result is this coroutine's own
  // copy.
  const QList<ocr_area_dialog::OcrBoxDraft> &boxes = result.boxes;
  // Copied before the first wait, so changes to the controller's templates during the question or
  // an upload do not alter what is sent.
  const std::optional<OffsetTemplate> offset = c->currentOffsetTemplate;
  const std::optional<PrintCheckTemplate> printCheck = c->currentPrintCheckTemplate;
  if (boxes.isEmpty() && !offset && !printCheck) {
    shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x00"), false,
                                                  i18n::tr(QStringLiteral("visualCheckNoRegionsDrawn"))),
                          QStringLiteral("tips"))
        .show();
    co_return;
  }
  // Asked before anything is sent, so a no leaves the printer's templates untouched. Without boxes
  // no OCR template goes out and the question is skipped.
  if (!boxes.isEmpty() && _ocrRotationChanged(boxes, c->currentOcrTemplate)) {
    const bool go = co_await _confirmRotationChange();
    // The question waited for the operator, so bar, screen state and controller are all checked
    // again.
    if (!self || !self->mounted || !go || !c)
      co_return;
  }

  auto notice =
      std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("visualCheckSendingTemplate")));
  notice->showLoading();
  QStringList parts;
  bool failed = false;
  // Adds one status text per template and remembers any failure; a later success does not reset
  // the flag.
  const auto part = [&](const char *key, bool sent) {
    parts << i18n::tr(QString::fromLatin1(key),
                      {{QStringLiteral("status"), i18n::tr(sent ? QStringLiteral("visualCheckSent")
                                                                : QStringLiteral("visualCheckSendFailed"))}});
    failed = failed || !sent;
  };
  if (!boxes.isEmpty()) {
    // The boxes were drawn on the camera image, so its size goes into the template along with the
    // current time as text.
    const OcrTemplateConfig templ =
        result.toTemplate(QSizeF(c->ccImageSize), QString::number(core::clock().nowMs()));
    // An invalid OCR template is reported and not sent, but the other two kinds still go out.
    if (!templ.validate()) {
      parts << i18n::tr(QStringLiteral("visualCheckInvalidOcrTemplate"));
      failed = true;
    } else {
      // Stays false if the upload throws, so an exception is reported as a failed send and the
      // next template still gets its turn.
      bool sent = false;
      try {
        sent = co_await c->uploadOcrTemplate(templ);
      } catch (const std::exception &e) {
        sdk_func::info(QStringLiteral("下发 OCR 模板异常: ") + templateErrorText(e));
      }
      part("visualCheckOcrSendResult", sent);
    }
  }
  // The controller is checked again, since the wait for the upload before may have outlasted it.
  if (offset && c) {
    bool sent = false;
    try {
      sent = co_await c->uploadOffsetTemplate(*offset);
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("下发偏移模板异常: ") + templateErrorText(e));
    }
    part("visualCheckOffsetSendResult", sent);
  }
  if (printCheck && c) {
    bool sent = false;
    try {
      sent = co_await c->uploadPrintCheckTemplate(*printCheck);
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("下发印刷校验模板异常: ") + templateErrorText(e));
    }
    part("visualCheckContentSendResult", sent);
  }
  // One text for the whole run: a leading remark if something failed, then the single results
  // separated by semicolons.
  notice->message = (failed ? i18n::tr(QStringLiteral("visualCheckSomeSendsFailed")) : QString()) +
                    parts.join(QStringLiteral("; "));
  finishNotice(notice, !failed);
}

bool TopbarState::_ocrRotationChanged(const QList<ocr_area_dialog::OcrBoxDraft> &boxes,
                                      const std::optional<OcrTemplateConfig> &templ) {
  // Compares each drawn box with the region of the same id; an unknown id counts as rotation 0.
  // With region 3 stored at 90, box 3 at 90 is unchanged, a new box 4 at 0 as well, but box 4 at
  // 90 is a change. A region that was removed is not noticed, since the loop runs over the boxes.
  QMap<int, int> rotations;
  if (templ)
    for (const OcrRegionConfig &r : templ->regions)
      rotations.insert(r.regionId, r.rotation);
  for (const ocr_area_dialog::OcrBoxDraft &box : boxes)
    if (box.rotation != rotations.value(box.id, 0))
      return true;
  return false;
}

QCoro::Task<bool> TopbarState::_confirmRotationChange() {
  co_return co_await askConfirm(QStringLiteral("visualCheckRotationGoldenWarn"));
}

}  // namespace visual_check
