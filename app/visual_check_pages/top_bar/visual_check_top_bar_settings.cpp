// The bar's settings menu actions and the two dialogs of its own.
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/ocr_models.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/advanced_config_form.h"
#include "visual_check_pages/settings_dialogs.h"
#include "visual_check_pages/settings_menu_entries.h"
#include "visual_check_pages/top_bar_prompts.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <qcoro/qcorosignal.h>

#include <memory>

namespace visual_check {

namespace {

// Null when the host widget has gone; the callers then open no dialog.
QWidget *dialogWindow(const QPointer<QWidget> &host) {
  return host ? host->window() : nullptr;
}

}  // namespace

// A value that matches no entry does nothing.
QCoro::Task<> TopbarState::_onSettingsMenuSelected(QString value) {
  if (value == settings_menu::LightCalibration)
    co_await _handleLightCalibration();
  else if (value == settings_menu::SendSettings)
    co_await _showSendSettingsDialog();
  else if (value == settings_menu::Preferences)
    co_await _showPreferencesDialog();
  else if (value == settings_menu::Advanced)
    co_await _openAdvancedSettings();
  else if (value == settings_menu::AdvancedConfig)
    co_await _showAdvancedConfigDialog();
  else if (value == settings_menu::ImageStorage)
    co_await _showImageStorageSettingsDialog();
  else if (value == settings_menu::OnlyFetchError)
    co_await _toggleOnlyFetchErrorImages();
  else if (value == settings_menu::ProductConfig)
    co_await _openProductConfigAfterLogin();
}

// Reads the settings from the printer behind a loading panel and opens the dialog with what was
// read. Saving runs in a coroutine started by the dialog, while this one waits for the dialog to
// close.
QCoro::Task<> TopbarState::_showAdvancedConfigDialog() {
  const QPointer<TopbarState> self(this);
  VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
  auto panel = std::make_shared<shell::LowerDialogTips>(
      i18n::tr(QStringLiteral("visualCheckAdvancedConfigRetrieving")));
  panel->showLoading();
  const AdvancedConfigFetchResult read = co_await c.fetchAdvancedConfigWithStatus();
  if (!self || !mounted)
    co_return;
  // Without the values there is nothing to edit, so the panel shows the failure and no dialog
  // opens.
  if (!read.ok) {
    panel->message = i18n::tr(QStringLiteral("visualCheckAdvancedConfigRetrieveFailed"));
    co_await panel->operationDone(false);
    co_return;
  }
  // Unlike the read above, a missing match level does not stop the dialog. The empty optional is
  // passed on to the form.
  const std::optional<OcrMatchLevel> level = co_await c.fetchOcrMatchLevel();
  if (!self || !mounted)
    co_return;
  panel->message = i18n::tr(QStringLiteral("visualCheckAdvancedConfigRetrieved"));
  // The panel's result shows by itself while the dialog opens.
  finishNotice(panel, true);

  QWidget *window = dialogWindow(host);
  if (!window)
    co_return;
  auto *dialog = new AdvancedConfigDialog(window, AdvancedConfigForm::fromRead(read.values, level));
  openDialog = dialog;
  // Becomes null once the dialog is destroyed, which the user can bring about by closing it while
  // a save is still running.
  QPointer<AdvancedConfigDialog> shown(dialog);
  dialog->onSave = [self, shown](const AdvancedConfigForm &form) {
    if (!self)
      return;
    // This lambda captures nothing on purpose: its parameters are copied into the coroutine's
    // frame, whereas captures would be lost with the temporary lambda at the first suspension.
    [](QPointer<TopbarState> state, QPointer<AdvancedConfigDialog> dialog,
       AdvancedConfigForm form) -> QCoro::Task<> {
      // The caller has just tested the bar, and the coroutine runs at once up to its first
      // suspension, so state is still valid for this call.
      const bool ok = co_await state->_saveAdvancedConfig(form);
      if (!state || !state->mounted)
        co_return;
      // Closes after a failed save too; the tip that follows tells which of the two it was.
      if (dialog)
        dialog->closeOverlay();
      shell::ShowDialogTips(
          shell::Tips::customTips(QStringLiteral("0x00"), ok,
                                  i18n::tr(ok ? QStringLiteral("visualCheckAdvancedConfigSaved")
                                              : QStringLiteral("visualCheckAdvancedConfigFailed"))),
          QStringLiteral("tips"))
          .show();
    }(self, shown, form);
  };
  co_await qCoro(dialog, &SettingsOverlay::closed);
  if (self && openDialog == shown)
    openDialog = nullptr;
}

QCoro::Task<bool> TopbarState::_saveAdvancedConfig(AdvancedConfigForm form) {
  VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
  // Sent also with no entries.
  const bool configOk = co_await c.uploadAdvancedConfig(form.saveMap());
  bool ok = configOk;
  // The level is sent even when the first upload failed, and success needs both. A failed config
  // upload with a stored level still returns false.
  if (form.writesLevel()) {
    const bool levelOk = co_await c.uploadOcrMatchLevel(form.level, std::nullopt);
    ok = configOk && levelOk;
  }
  co_return ok;
}

// The dialog works on the bar itself, not on a form copy, so there is nothing to apply once it has
// closed.
QCoro::Task<> TopbarState::_showPreferencesDialog() {
  QWidget *window = dialogWindow(host);
  if (!window)
    co_return;
  const QPointer<TopbarState> self(this);
  auto *dialog = new PreferencesDialog(window, *this);
  openDialog = dialog;
  const QPointer<QWidget> shown(dialog);
  co_await qCoro(dialog, &SettingsOverlay::closed);
  if (self && openDialog == shown)
    openDialog = nullptr;
}

// The flag flips even when the bar is not mounted; only the signal depends on that. The controller
// is updated before the save, which is started here and not awaited.
void TopbarState::_toggleSecondaryConfirm() {
  _secondaryConfirmEnabled = !_secondaryConfirmEnabled;
  if (mounted)
    emit changed();
  _syncSettingsToController();
  _saveLocalSettings();
}

}  // namespace visual_check
