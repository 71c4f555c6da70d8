// The bar's product configurations: the dialog's save, list, delete and switch port.
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/product_config_store.h"
#include "visual_check/shared_outcome.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/bar_notices.h"
#include "visual_check_pages/product_config_dialog.h"
#include "visual_check_pages/top_bar_prompts.h"

#include <QLineEdit>
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <memory>

namespace visual_check {

namespace {

VisualCheckController &productController() {
  return core::ServiceLocator::instance().find<VisualCheckController>();
}

using bar_notices::withParam;

// A listing that fails is logged and shown as an empty list, so the loading state is still
// cleared. The dialog can be closed while the files are read and is therefore tested again after
// the wait.
QCoro::Task<> refreshFileList(QPointer<ProductConfigDialog> dialog) {
  if (!dialog)
    co_return;
  dialog->setLoading(true);
  QList<QVariantMap> entries;
  try {
    auto listing = productController().listProductConfigFiles();
    entries = co_await std::move(listing);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("读取产品配置列表失败: ") + QString::fromUtf8(e.what()));
  }
  if (!dialog)
    co_return;
  dialog->setEntries(entries);
  dialog->setLoading(false);
}

// The name is checked before the login, so an empty one costs the operator no password. The state
// pointer is used unchecked up to the first wait: the caller has just tested it, and a QCoro task
// runs at once up to that point.
QCoro::Task<> saveFromDialog(QPointer<TopbarState> state, QPointer<ProductConfigDialog> dialog,
                             QString text) {
  const QString name = text.trimmed();
  if (name.isEmpty()) {
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckProductNameEmpty")), false, "0x00");
    co_return;
  }
  auto gate = state->_checkLoginAndShowDialog();
  if (!co_await std::move(gate) || !state)
    co_return;
  auto notice =
      std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("visualCheckSavingProductConfig")));
  notice->showLoading();
  // The progress callback is handed to the controller, so it holds the notice weakly: it cannot
  // keep the notice alive, and progress that arrives after the notice is gone is ignored.
  std::weak_ptr<shell::LowerDialogTips> shown = notice;
  VisualCheckController::ProductConfigProgressFn onProgress = [shown](ProductConfigProgress progress) {
    if (auto n = shown.lock())
      n->updateMessage(TopbarState::_productConfigStageMessage(progress));
  };
  try {
    auto saving = productController().saveCurrentProductConfig(std::move(onProgress), name);
    const ProductConfigSaveResult result = co_await std::move(saving);
    // A save without golden images still counts as saved: the notice reports success, the field is
    // cleared and the list refreshed. Only then does an extra tip name the features concerned,
    // provided the bar is still mounted.
    if (result == ProductConfigSaveResult::success ||
        result == ProductConfigSaveResult::successWithoutGolden) {
      notice->message = i18n::tr(QStringLiteral("visualCheckSaved"));
      notice->updateMessage(notice->message);
      finishNotice(notice, true);
      if (dialog)
        dialog->nameField()->clear();
      co_await refreshFileList(dialog);
      if (result == ProductConfigSaveResult::successWithoutGolden && state && state->mounted)
        bar_notices::tip(
            withParam(i18n::tr(QStringLiteral("visualCheckSaveSucceededNoGolden")),
                      QStringLiteral("features"),
                      TopbarState::_goldenFeatureNames(productController().lastCaptureMissingGoldenFeatures)),
            false, "0x001");
    } else {
      notice->dismiss();
      bar_notices::tip(TopbarState::_productConfigSaveFailMessage(result), false, "0x001");
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("保存产品配置失败: ") + QString::fromUtf8(e.what()));
    notice->dismiss();
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckSaveFailed")), false, "0x001");
  }
}

// Text that is not a number becomes 0 and so falls under the same range tip: "abc" and "70000" are
// both refused, while " 8080 " is trimmed and accepted.
QCoro::Task<> portFromDialog(QString text) {
  bool parsed = false;
  int port = text.trimmed().toInt(&parsed);
  if (!parsed)
    port = 0;
  if (port < 1 || port > 65535) {
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckSwitchPortRange")), false, "0x00");
    co_return;
  }
  auto updating = productController().updateProductSwitchPort(port);
  co_await std::move(updating);
  bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckPortUpdated")), QStringLiteral("port"),
                             QString::number(port)),
                   true, "0x00");
}

// Waits for the operator's answer through a shared outcome, and deletes only on a yes.
QCoro::Task<> deleteFromDialog(QPointer<ProductConfigDialog> dialog, QString name) {
  SharedOutcome<bool> answer;
  // The copies of this lambda share one outcome, and the first answer wins. The done test is
  // needed because the dialog is also destroyed after a button was pressed, which would otherwise
  // settle the outcome a second time.
  auto decide = [answer](bool yes) mutable {
    if (!answer.done())
      answer.set(yes);
  };
  QWidget *ask =
      shell::ShowDialogTips(
          shell::TipRecord{
              {"showMessage", withParam(i18n::tr(QStringLiteral("visualCheckDeleteProductConfigConfirm")),
                                        QStringLiteral("name"), name)
                                  .toStdString()},
              {"iconType", false},
              {"code", "0x00"}},
          QStringLiteral("cancel"), [decide]() mutable { decide(true); },
          [decide]() mutable { decide(false); })
          .showDialog();
  // A dialog that goes away without a button press counts as no; without this connection the
  // coroutine would wait forever. A dialog that could not be shown counts as no as well.
  if (ask)
    QObject::connect(ask, &QObject::destroyed, [decide]() mutable { decide(false); });
  else
    decide(false);
  if (!co_await answer)
    co_return;
  auto deleting = productController().deleteProductConfig(name);
  co_await std::move(deleting);
  co_await refreshFileList(dialog);
}

// The overlay is closed first, and progress then appears in the lower notice. The import itself
// does not need the bar, so it runs on if the bar is closed; the bar is tested only before the
// follow-up tips.
QCoro::Task<> importFromDialog(QPointer<TopbarState> state, QPointer<ProductConfigDialog> dialog,
                               QString name) {
  if (dialog)
    dialog->closeOverlay();
  VisualCheckController &c = productController();
  auto notice = std::make_shared<shell::LowerDialogTips>(
      withParam(i18n::tr(QStringLiteral("visualCheckImportingConfig")), QStringLiteral("name"), name));
  notice->showLoading();
  std::weak_ptr<shell::LowerDialogTips> shown = notice;
  VisualCheckController::ProductConfigProgressFn onProgress = [shown](ProductConfigProgress progress) {
    if (auto n = shown.lock())
      n->updateMessage(TopbarState::_productConfigStageMessage(progress));
  };
  // Capturing the notice by reference is sound because the lambda stays within this coroutine's
  // frame, next to the notice itself.
  const auto finish = [&notice](const char *key, bool ok) {
    notice->message = i18n::tr(QString::fromUtf8(key));
    notice->updateMessage(notice->message);
    finishNotice(notice, ok);
  };
  try {
    auto loading = c.loadProductConfigArchive(name, std::move(onProgress));
    const std::optional<ProductConfigReadResult> read = co_await std::move(loading);
    // An archive that cannot be read ends the import here, before anything is applied.
    if (!read) {
      finish("visualCheckFailedReadConfig", false);
      co_return;
    }
    auto applying = c.applyProductConfigAndReset(read->json, read->goldens, name);
    const bool ok = co_await std::move(applying);
    finish(ok ? "visualCheckImported" : "visualCheckImportFailed", ok);
    // The extra tip explains a failed import only when the golden baseline is what blocks it;
    // other failures leave just the notice.
    if (!ok && c.goldenBaselineBlocked()) {
      if (!state || !state->mounted)
        co_return;
      bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckImportBlockedByGolden")),
                                 QStringLiteral("detail"), c.goldenBaselineBlockMessage()),
                       false, "0x001");
    }
    if (!c.lastApplyDegradedGoldenFeatures.isEmpty()) {
      if (!state || !state->mounted)
        co_return;
      QList<GoldenFeature> features;
      for (const GoldenSidecarIssue &issue : c.lastApplyDegradedGoldenFeatures)
        features << issue.feature;
      // Tips share one place: this one takes the block's.
      bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckGoldenSidecarDegraded")),
                                 QStringLiteral("features"), TopbarState::_goldenFeatureNames(features)),
                       false, "0x001");
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("导入产品配置失败"), QString::fromUtf8(e.what()));
    finish("visualCheckImportFailed", false);
  }
}

}  // namespace

// The keys are indexed by the numeric value of the stage without a range check, so their order and
// number must match the enum; a stage added there needs its key at the same position here.
QString TopbarState::_productConfigStageMessage(const ProductConfigProgress &progress) {
  static const char *const keys[] = {
      "visualCheckStageReadPrinterConfig", "visualCheckStageFetchGolden", "visualCheckStageWriteGolden",
      "visualCheckStageEncrypt",           "visualCheckStageWrite",       "visualCheckStageRead",
      "visualCheckStageDecrypt",           "visualCheckStageVerifyGolden"};
  QString text = i18n::tr(QString::fromUtf8(keys[int(progress.stage)]));
  // The index counts from 0 and the display from 1: index 2 of count 5 fills in 3 and 5. With a
  // count of 0 the text is left as it is.
  if (progress.count >= 1)
    text.replace(QStringLiteral("@done"), QString::number(progress.index + 1))
        .replace(QStringLiteral("@total"), QString::number(progress.count));
  return text;
}

// The two success values are listed to keep the switch complete; saveFromDialog handles them
// before it calls this. A failed template read breaks out to the last return, which also serves
// values outside the enum.
QString TopbarState::_productConfigSaveFailMessage(ProductConfigSaveResult result) {
  switch (result) {
    case ProductConfigSaveResult::success:
    case ProductConfigSaveResult::successWithoutGolden:
      return i18n::tr(QStringLiteral("visualCheckSaved"));
    case ProductConfigSaveResult::notConnected:
      return i18n::tr(QStringLiteral("visualCheckSaveFailedNotConnected"));
    case ProductConfigSaveResult::noSecret:
      // A deployment fault the operator reports as it stands, so it names the setting.
      return globals::isNonChineseLanguage
                 ? QStringLiteral(
                       "Not saved: no product configuration secret is set (configEncryptSecret in "
                       "the settings file). Product configurations are saved only encrypted.")
                 : QStringLiteral(
                       "未保存：未设置产品配置密钥（设置文件中的 configEncryptSecret）。"
                       "产品配置只以加密形式保存。");
    case ProductConfigSaveResult::configFetchFailed:
      return i18n::tr(QStringLiteral("visualCheckSaveFailedConfigFetch"));
    case ProductConfigSaveResult::templateReadFailed:
      break;
  }
  return i18n::tr(QStringLiteral("visualCheckSaveFailedTemplateRead"));
}

// Opens the dialog only after a passed login, and only if the bar survived the wait, since the
// next call uses its members.
QCoro::Task<> TopbarState::_openProductConfigAfterLogin() {
  const QPointer<TopbarState> self(this);
  auto gate = _checkLoginAndShowDialog();
  if (!co_await std::move(gate) || !self)
    co_return;
  co_await _showProductConfigDialog();
}

// Finishes when the dialog is closed and not when it is shown, so a caller that awaits it waits
// for as long as the dialog is open. Without a host window it returns at once.
QCoro::Task<> TopbarState::_showProductConfigDialog() {
  QWidget *window = host ? host->window() : nullptr;
  if (!window)
    co_return;
  const QPointer<TopbarState> self(this);
  auto *dialog = new ProductConfigDialog(window, productController().productSwitchPort);
  openDialog = dialog;
  const QPointer<ProductConfigDialog> shown(dialog);
  // The callbacks can outlive the bar or the dialog, so they capture guarded pointers. Each starts
  // a coroutine that is not awaited and carries on by itself, which is why the text is moved in by
  // value.
  dialog->onSave = [self, shown](QString name) {
    if (self)
      saveFromDialog(self, shown, std::move(name));
  };
  dialog->onPort = [](QString text) { portFromDialog(std::move(text)); };
  // Deleting needs only the dialog, for refreshing its list, so unlike saving and importing it
  // does not depend on the bar.
  dialog->onDelete = [shown](QString name) { deleteFromDialog(shown, std::move(name)); };
  dialog->onImport = [self, shown](QString name) {
    if (self)
      importFromDialog(self, shown, std::move(name));
  };
  // Connected before the list is requested, so a close during loading is not missed. The done test
  // keeps a repeated signal from settling the outcome twice.
  SharedOutcome<Completed> closed;
  QObject::connect(dialog, &SettingsOverlay::closed, [closed]() mutable {
    if (!closed.done())
      closed.set({});
  });
  // Not awaited, so the dialog can be used and closed while the list is still loading.
  refreshFileList(shown);
  co_await closed;
}

}  // namespace visual_check
