// The top bar's batch button: the settings batch run over the ticked printers.
#include "settings_pages/utility_top_bar.h"

#include "settings_pages/batch_send.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "printers/printer_entry.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_batch_send.h"
#include "settings/utility_function_controller.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>
#include <map>

namespace settings_pages {

void Topbar::batchSendBtn() {
  QPointer<Topbar> self(this);
  // The callback receives the keys to leave out and may come after the bar has gone, so it tests
  // self first. The run is detached because nobody waits for it.
  batch_send::batchSendUtilitySettings([self](QSet<QString> excluded) {
    if (self) {
      printer_hooks::runDetached(self->_runBatchSettingsSend(std::move(excluded)),
                                 QStringLiteral("batchSend"));
    }
  });
}

QCoro::Task<> Topbar::_runBatchSettingsSend(QSet<QString> excludedKeys) {
  QPointer<Topbar> self(this);
  QPointer<settings::UtilityFunctionController> controller(&_c);
  // A second batch is turned away before anything is read or shown.
  if (controller->rejectWhileBatchSending(QStringLiteral("batchSend"))) {
    co_return;
  }
  if (!globals::isConnected) {
    settingsUi().showTip(QStringLiteral("0x001"), false, i18n::tr(QStringLiteral("connectFail")));
    co_return;
  }
  PrintersController *printers = batch_send::desktopPrinters();
  if (!printers) {
    co_return;
  }
  // Turns the tick marks into printer indexes: ticks of true, false, true give 0 and 2.
  QList<int> targets;
  for (int i = 0; i < globals::multiSelected.size(); ++i) {
    if (globals::multiSelected.at(i)) {
      targets << i;
    }
  }
  const int mainIndex = batch_send::isContainsCurrentPrinter();
  const QList<PrinterEntry> connected = printers->connectedPrinterList;
  utility_batch_send::UtilityBatchSendInputs inputs;
  inputs.excludedKeys = excludedKeys;
  inputs.targetIndexes = targets;
  inputs.mainIndex = mainIndex;
  // Taken along with the copied printer list, before the login and the first switch, so the run
  // can refer to the printers as they were when it began.
  inputs.uids = utility_batch_send::BatchTargetUids::capture(connected, targets, mainIndex);
  QSet<int> legacy;
  for (int i : targets) {
    // The ticks and the printer list are separate lists, so an index beyond the printer list is
    // skipped instead of read.
    if (i < connected.size() && connected.at(i).isTrue("isOldPrinter")) {
      legacy.insert(i);
    }
  }
  // Names change while the batch switches printers: the labels are taken now.
  std::map<int, QString> labels;
  // The main printer is added so that it has a label even when it is not ticked. If it is ticked
  // too, emplace() keeps the first label.
  for (int i : targets + QList<int>{mainIndex}) {
    labels.emplace(i, batch_send::batchPrinterLabel(connected, i));
  }

  auto login = settingsUi().showAdminLogin();
  const bool loggedIn = co_await std::move(login);
  if (!loggedIn || !controller) {
    co_return;
  }
  // The checks run before the progress notice opens, so a refused batch leaves no notice to close.
  if (!batch_send::passBatchSendPreflight(*controller, excludedKeys) || targets.isEmpty() || !self) {
    co_return;
  }
  const std::function<void(bool)> finishPanel =
      settingsUi().showProgressNotice(i18n::tr(QStringLiteral("UpdatingConfiguration")));

  // The run calls these functions later, between its own waits. They therefore hold copies or a
  // guarded pointer, and a vanished printer list gives an empty list or the code -1.
  QPointer<PrintersController> list(printers);
  inputs.isLegacyPrinter = [legacy](int i) { return legacy.contains(i); };
  inputs.connectedPrinters = [list] { return list ? list->connectedPrinterList : QList<PrinterEntry>{}; };
  inputs.switchToPrinter = [list](int i) -> QCoro::Task<int> {
    if (!list) {
      co_return -1;
    }
    auto switching = list->switchCurrentMainPrinter(i, true, false);
    const int code = co_await std::move(switching);
    co_return code;
  };
  inputs.adminLogin = []() -> QCoro::Task<bool> {
    auto asking = settingsUi().showAdminLogin();
    const bool passed = co_await std::move(asking);
    co_return passed;
  };
  inputs.onMainNetworkChanged = []() -> QCoro::Task<> {
    settingsUi().showReconnectCover();
    co_return;
  };
  inputs.onReturnToMainFailed = []() -> QCoro::Task<> {
    // Without a connection the current printer is replaced by an empty object before the
    // connection info is updated. Both reset options are off for that update.
    if (!globals::isConnected) {
      globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    }
    if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
      UpdateConnectInfo::Options options;
      options.resetMenu = false;
      options.resetUtility = false;
      auto updating = info->updateConnectInfo(options);
      co_await std::move(updating);
    }
  };

  std::optional<utility_batch_send::UtilityBatchSendResult> result;
  // An exception must not leave here, because finishPanel() below has to run to end the progress
  // notice. It is logged, and the result stays empty.
  try {
    auto running = utility_batch_send::runUtilityBatchSend(*controller, std::move(inputs));
    result = co_await std::move(running);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[Topbar/_runBatchSettingsSend] batch send threw"),
                    QString::fromUtf8(e.what()));
    result.reset();
  } catch (...) {
    sdk_func::error(QStringLiteral("[Topbar/_runBatchSettingsSend] batch send threw"),
                    QStringLiteral("unknown error"));
    result.reset();
  }
  // An empty result counts as failure, and so does a run in which not every printer succeeded.
  finishPanel(result && result->allSucceeded());
  if (result) {
    const QString summary = batch_send::batchSendSummary(*result, mainIndex, [&labels](int i) {
      const auto it = labels.find(i);
      // An index outside the stored labels falls back to the label as it is now.
      return it != labels.end() ? it->second : batch_send::batchPrinterLabel(i);
    });
    // An empty summary means there is nothing to tell, so no tip appears.
    if (!summary.isEmpty()) {
      settingsUi().showTip(QStringLiteral("0x001"), false, summary);
    }
    if (self) {
      self->refresh();
    }
  }
}

}  // namespace settings_pages
