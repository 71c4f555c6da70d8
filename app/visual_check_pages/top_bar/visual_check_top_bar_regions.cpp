// The bar's region menu: the printer's whole inspection setup cleared, exported to a
// region file, imported from one and replayed, and compared with the last file.
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "visual_check/product_config_archive.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/bar_notices.h"
#include "visual_check_pages/regions_dialogs.h"
#include "visual_check_pages/top_bar_prompts.h"
#include "visual_check_pages/visual_check_top_bar_state.h"
#include "visual_check_pages/window_input_lock.h"

#include <memory>

namespace visual_check {

namespace {

// These ids tie each entry built in _areaMenuEntries to its branch in _onAreaMenuSelected. A new
// action needs an id, an entry and a branch, since an id without a branch is dropped silently.
const QString kClearArea = QStringLiteral("clear_area");
const QString kImportArea = QStringLiteral("import_area");
const QString kExportArea = QStringLiteral("export_area");
const QString kVerifyConsistency = QStringLiteral("verify_consistency");

QString regionsErrorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

using bar_notices::withParam;

// Shared by the save and the open dialog, so both filter on the same extension.
QList<ui_widgets::FileTypeGroup> zntvGroup() {
  return {ui_widgets::FileTypeGroup{QStringLiteral("zntv"), {QStringLiteral("zntv")}}};
}

}  // namespace

// Export asks only that no operation is running, because it works from what the controller already
// holds. The other three also need the printer connection. Idle but disconnected, for example,
// leaves export as the one enabled entry.
QList<SettingsMenuEntry> TopbarState::_areaMenuEntries(bool connected) const {
  const bool free = !_isOperating;
  return {
      {kClearArea, MenuIcon::deleteOutline, i18n::tr(QStringLiteral("visualCheckClearRegions")),
       connected && free, false},
      {kImportArea, MenuIcon::download, i18n::tr(QStringLiteral("visualCheckImportRegions")),
       connected && free, true},
      {kExportArea, MenuIcon::upload, i18n::tr(QStringLiteral("visualCheckExportRegions")), free, false},
      {kVerifyConsistency, MenuIcon::factCheck, i18n::tr(QStringLiteral("visualCheckVerifyConsistency")),
       connected && free, true},
  };
}

QCoro::Task<> TopbarState::_onAreaMenuSelected(QString value) {
  if (value == kClearArea)
    co_await _clearRegions();
  else if (value == kExportArea)
    co_await _exportRegions();
  else if (value == kImportArea)
    co_await _importRegions();
  else if (value == kVerifyConsistency)
    co_await _verifyRegions();
}

// True lets the replay go ahead. The prompt's task starts as soon as it is created and is held in
// a named local until it has been awaited.
QCoro::Task<bool> TopbarState::_confirmImportOverwrite() {
  QCoro::Task<bool> asking = askTipConfirmation(shell::TipRecord{
      {"showMessage", i18n::tr(QStringLiteral("visualCheckImportOverwriteWarn")).toStdString()},
      {"iconType", false},
      {"code", "0x00"}});
  co_return co_await std::move(asking);
}

namespace {
// Resumes once the overlay dialog has closed.
QCoro::Task<> untilClosed(SettingsOverlay *dialog) {
  // The handler holds a copy of this outcome and sets it for the coroutine waiting below. The
  // done() test keeps a second closed signal from setting it twice.
  SharedOutcome<Completed> closed;
  QObject::connect(dialog, &SettingsOverlay::closed, [closed]() mutable {
    if (!closed.done())
      closed.set({});
  });
  co_await closed;
}
}  // namespace

// Finishes only once the user has closed the report, so whatever a caller does after awaiting it
// comes after the dialog. Without a host window it returns at once and shows nothing.
QCoro::Task<> TopbarState::_showConsistencyReportDialog(ConsistencyReport report) {
  QWidget *window = host ? host->window() : nullptr;
  if (!window)
    co_return;
  auto *dialog = new ConsistencyReportDialog(window, report);
  openDialog = dialog;
  QCoro::Task<> closing = untilClosed(dialog);
  co_await std::move(closing);
}

// Waits for its dialog in the same way as _showConsistencyReportDialog, so the import's cleanup
// runs after the user has closed the failure details.
QCoro::Task<> TopbarState::_showImportPartialFailureDialog(ImportReplayResult result) {
  QWidget *window = host ? host->window() : nullptr;
  if (!window)
    co_return;
  auto *dialog = new ImportPartialFailureDialog(window, result);
  openDialog = dialog;
  QCoro::Task<> closing = untilClosed(dialog);
  co_await std::move(closing);
}

// Login check, confirmation, then the reset on the controller. A failed reset goes to the log and
// shows no tip.
QCoro::Task<> TopbarState::_clearRegions() {
  // The bar can be destroyed while a coroutine of its own is suspended. This pointer then turns
  // null, so it has to be tested after an await before a member is touched.
  const QPointer<TopbarState> self(this);
  if (!co_await _checkLoginAndShowDialog() || !self)
    co_return;
  QCoro::Task<bool> asking = askTipConfirmation(shell::TipRecord{
      {"showMessage", i18n::tr(QStringLiteral("visualCheckClearRegionsConfirm")).toStdString()},
      {"iconType", true},
      {"code", "0x00"}});
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self)
    co_return;
  // Switched on only after the confirmation, so a declined prompt leaves the operation state as it
  // was.
  _setOperationState(true, i18n::tr(QStringLiteral("visualCheckClearRegions")));
  try {
    // Throwing sends this case through the same catch and the same release below as a failed
    // reset. A plain co_return here would leave the operation state switched on.
    if (!mounted)
      throw std::runtime_error("the bar has left the screen");
    co_await core::ServiceLocator::instance().find<VisualCheckController>().resetAdhesionRects();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("清除区域配置失败: ") + regionsErrorText(e));
  }
  if (self)
    _setOperationState(false);
}

// Fills in missing features, makes sure there is something to write, asks for a place and then
// writes the file. Cancelling the file dialog ends it without a tip.
QCoro::Task<> TopbarState::_exportRegions() {
  // The menu entry was enabled from the state at the time the menu was built, so the state is
  // tested again here.
  if (_isOperating)
    co_return;
  const QPointer<TopbarState> self(this);
  // The order matters: mounted is a member, so self has to be tested before it is read.
  if (!co_await _checkLoginAndShowDialog() || !self || !mounted)
    co_return;
  VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
  if (!c.resultImageBytes) {
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckFetchImageDataFirst")), false);
    co_return;
  }
  _setOperationState(true, i18n::tr(QStringLiteral("visualCheckExportRegions")));
  try {
    // A failure here does not stop the export. It is logged, and the features that are present go
    // on to the check below.
    co_await c.fillNullFeaturesForExport();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("fillNullFeaturesForExport: ") + regionsErrorText(e));
  }
  if (!self)
    co_return;
  // Released before the file dialog opens, so the bar is not held in its operation state while the
  // user picks a place.
  _setOperationState(false);
  if (!mounted)
    co_return;
  // Tested after the filling step, so features that were only just filled in count too.
  if (!c.buildRegionsEnvelope().hasAnyFeature()) {
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckNoRegionsToExport")), false);
    co_return;
  }
  try {
    // Not one conditional expression: this compiler destroys the results of both of its
    // co_await branches.
    std::optional<QString> chosen;
    // A picker set on the bar takes the place of the platform dialog. Either way an empty optional
    // means that nothing was chosen.
    if (regionsSavePicker) {
      chosen = co_await regionsSavePicker();
    } else {
      auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(
          QStringLiteral("config.zntv"), zntvGroup(),
          i18n::tr(QStringLiteral("visualCheckSaveRegionConfig")));
      chosen = co_await std::move(asking);
    }
    if (!chosen || !self)
      co_return;
    const QString path = regions_files::exportPath(*chosen);
    // From here to the write only locals and the controller are used. The file is therefore still
    // written if the bar goes away during this await; the test after the write decides only
    // whether a tip is shown.
    const QByteArray text = co_await c.exportRegionsEnvelope();
    product_config_archive::writeFileReplacing(path, text);
    if (!self || !mounted)
      co_return;
    // The file has been written in both cases. Features captured without a golden image turn the
    // success tip into a warning that names them.
    if (!c.lastCaptureMissingGoldenFeatures.isEmpty())
      bar_notices::tip(
          withParam(i18n::tr(QStringLiteral("visualCheckExportedNoGolden")), QStringLiteral("features"),
                    _goldenFeatureNames(c.lastCaptureMissingGoldenFeatures)),
          false);
    else
      bar_notices::tip(i18n::tr(QStringLiteral("visualCheckExported")), true);
  } catch (const std::exception &e) {
    if (self && mounted)
      bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckExportFailed")), QStringLiteral("error"),
                                 regionsErrorText(e)),
                       false);
  }
}

// Picks and parses the file, asks before overwriting, replays the envelope on the printer and then
// compares the result with it. Nothing on the bar or the printer's setup is changed until the user
// has confirmed.
QCoro::Task<> TopbarState::_importRegions() {
  if (_isOperating)
    co_return;
  const QPointer<TopbarState> self(this);
  if (!co_await _checkLoginAndShowDialog() || !self || !mounted)
    co_return;
  VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
  if (!c.resultImageBytes) {
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckFetchImageDataFirst")), false);
    co_return;
  }
  // Declared outside the block so that the choice outlives the input lock, which is released at
  // the closing brace, before any tip or prompt appears.
  std::optional<QString> path;
  {
    // The main window takes no input while the platform's dialog is open.
    const WindowInputLock lock(host ? host->window() : nullptr);
    if (regionsOpenPicker) {
      path = co_await regionsOpenPicker();
    } else {
      // Named first: temporaries inside a co_await expression are not safe with this compiler.
      auto picking = ui_widgets::DesktopFileDialog::openFile(
          zntvGroup(), QString(), i18n::tr(QStringLiteral("visualCheckSelectRegionConfigFile")));
      // With no file picked, path stays empty and the import ends quietly below.
      if (const auto file = co_await std::move(picking))
        path = file->path;
    }
  }
  if (!path || !self || !mounted)
    co_return;
  RegionsEnvelope envelope;
  // The product name comes from the file's path, not from its content, so renaming the file
  // changes the product that the import selects.
  const QString productName = regions_files::productNameOf(*path);
  try {
    // Parsed before the overwrite prompt, so a file that cannot be read is reported without asking
    // the user to confirm anything.
    envelope = co_await c.parseRegionsFileAtPath(*path);
  } catch (const std::exception &e) {
    if (self && mounted)
      bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckImportFailedWithError")),
                                 QStringLiteral("error"), regionsErrorText(e)),
                       false);
    co_return;
  }
  // Evaluated left to right. The first pair of tests guards the call to a member, and the second
  // covers a bar that went away while the prompt was open.
  if (!self || !mounted || !co_await _confirmImportOverwrite() || !self || !mounted)
    co_return;

  const QString replaying = i18n::tr(QStringLiteral("visualCheckImportReplaying"));
  _setOperationState(true, replaying);
  // Shared because finishNotice and the progress callback both need it. The callback gets only a
  // weak reference.
  auto notice = std::make_shared<shell::LowerDialogTips>(replaying);
  notice->showLoading();
  try {
    _productName = productName;
    emit changed();
    // Counts are reset only on a change of product. Importing a file of the product already
    // selected keeps its production statistics.
    if (c.currentProductName != productName)
      c.resetProductionStats(productName, c.currentProductOrder);
    // Keeps the callback from prolonging the notice's life. A step reported after the notice has
    // gone is ignored.
    std::weak_ptr<shell::LowerDialogTips> panel = notice;
    // Named first: a lambda made inside a co_await expression is not safe with this compiler.
    regions_import_plan::ReplayProgress progress = [panel](const ReplayStep &step, int index, int total) {
      if (auto p = panel.lock())
        p->updateMessage(i18n::tr(QStringLiteral("visualCheckImportStepProgress"))
                             .replace(QStringLiteral("@done"), QString::number(index + 1))
                             .replace(QStringLiteral("@total"), QString::number(total))
                             .replace(QStringLiteral("@name"), i18n::tr(step.labelKey)));
    };
    // A step that fails is returned in the result, with ok false, and handled in the else branch.
    // An exception goes to the outer catch instead.
    const ImportReplayResult result =
        co_await c.importRegionsEnvelopeAndReplay(envelope, std::move(progress));
    if (result.ok) {
      // Worked out from the imported envelope, so it tells what the file lacks, whatever the
      // replay did.
      const QList<GoldenFeature> missing = regions_import_plan::featuresMissingGolden(envelope);
      if (!missing.isEmpty()) {
        QStringList names;
        for (GoldenFeature f : missing)
          names << golden_baseline::goldenFeatureName(f);
        sdk_func::info(QStringLiteral("导入区域配置：以下特征无基准图 ") + names.join(QLatin1Char(',')));
      }
      notice->message = i18n::tr(QStringLiteral("visualCheckImported"));
      notice->updateMessage(notice->message);
      // Stays empty when the check throws, and then no report dialog is shown.
      std::optional<ConsistencyReport> report;
      try {
        // Has a try of its own because the replay has already succeeded. Without it, a failed
        // comparison would reach the outer catch and be shown as a failed import.
        report = co_await c.runConsistencyCheck(envelope);
      } catch (const std::exception &e) {
        sdk_func::info(QStringLiteral("导入后一致性校验失败: ") + regionsErrorText(e));
      }
      // Stands outside the test of self, so the notice is finished even when the bar has gone.
      finishNotice(notice, true);
      if (self && mounted && report)
        co_await _showConsistencyReportDialog(*report);
      // Tested again because the report dialog may have been open for a long time. The warning
      // comes after it, so the two do not overlap.
      if (self && mounted && !missing.isEmpty())
        bar_notices::tip(_goldenFeatureNames(missing) + QStringLiteral(": ") +
                             i18n::tr(QStringLiteral("visualCheckGoldenMissingWarn")),
                         false, "0x001");
    } else {
      // The failed step is optional; without one the message is filled with an empty name.
      const QString step = result.failedStep ? i18n::tr(result.failedStep->labelKey) : QString();
      notice->message =
          withParam(i18n::tr(QStringLiteral("visualCheckImportReplayFailed")), QStringLiteral("step"), step);
      notice->updateMessage(notice->message);
      finishNotice(notice, false);
      if (self && mounted) {
        // A block by the golden baseline is explained in a tip of its own, ahead of the dialog
        // with the partial result.
        if (c.goldenBaselineBlocked())
          bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckImportBlockedByGolden")),
                                     QStringLiteral("detail"), c.goldenBaselineBlockMessage()),
                           false, "0x001");
        co_await _showImportPartialFailureDialog(result);
      }
    }
  } catch (const std::exception &e) {
    finishNotice(notice, false);
    if (self && mounted)
      bar_notices::tip(withParam(i18n::tr(QStringLiteral("visualCheckImportFailedWithError")),
                                 QStringLiteral("error"), regionsErrorText(e)),
                       false);
  }
  // Nothing inside the try returns early, so success, a failed step and an exception all come
  // through here to release the operation state.
  if (self)
    _setOperationState(false);
}

// Compares the printer with the envelope the controller kept last. No file is read, and without
// such an envelope the user gets a tip instead.
QCoro::Task<> TopbarState::_verifyRegions() {
  const QPointer<TopbarState> self(this);
  if (!co_await _checkLoginAndShowDialog() || !self || !mounted)
    co_return;
  VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
  if (!c.lastRegionsEnvelope) {
    bar_notices::tip(i18n::tr(QStringLiteral("visualCheckImportNoBaseline")), false);
    co_return;
  }
  const QString message = i18n::tr(QStringLiteral("visualCheckVerifyConsistency"));
  _setOperationState(true, message);
  auto notice = std::make_shared<shell::LowerDialogTips>(message);
  notice->showLoading();
  std::optional<ConsistencyReport> report;
  try {
    report = co_await c.runConsistencyCheck(*c.lastRegionsEnvelope);
    finishNotice(notice, true);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("一致性校验失败: ") + regionsErrorText(e));
    // The report is still empty here, so a failed check ends with the notice and no dialog.
    finishNotice(notice, false);
  }
  if (!self)
    co_return;
  // Released before the report opens, unlike in the import, where the operation state lasts until
  // the dialog has been closed.
  _setOperationState(false);
  if (mounted && report)
    co_await _showConsistencyReportDialog(*report);
}

}  // namespace visual_check
