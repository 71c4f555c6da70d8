// The batch run over the ticked printers, the printer picker and the batch's start.
#include "settings_pages/batch_send.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings/utility_function_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace batch_send {

namespace {

// The pause between two printers of a batch run.
constexpr qint64 kBetweenPrintersMs = 200;

// Handed out by reference so that setBatchPrinterPicker can assign through it. Until then the
// function is empty, which multiSendToPrinter tests before calling it.
BatchPrinterPicker &picker() {
  static BatchPrinterPicker shown;
  return shown;
}

bool &batchRunActive() {
  static bool active = false;
  return active;
}

// Marks a batch run from its first switch to its end, however it ends.
struct BatchRunMark {
  BatchRunMark() { batchRunActive() = true; }
  ~BatchRunMark() { batchRunActive() = false; }
  // A copy would clear the flag when it is destroyed, while the run still goes on.
  BatchRunMark(const BatchRunMark &) = delete;
  BatchRunMark &operator=(const BatchRunMark &) = delete;
};

}  // namespace

PrintersController *desktopPrinters() {
  try {
    return &PrintersController::find(QStringLiteral("pc"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[batchSend] no printer list: ") + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

bool isBatchRunActive() {
  return batchRunActive();
}

// Also -1 when the printer list or the status holder is missing. The loop stops at the shorter of
// the two lists, so a printer beyond the ticks is not found.
int isContainsCurrentPrinter() {
  PrintersController *printers = desktopPrinters();
  ConnectionStatusHolder *holder = ConnectionStatusHolder::find("isContainsCurrentPrinter");
  if (!printers || !holder) {
    return -1;
  }
  const PrinterEntry &current = holder->currentConnectedPrinter();
  for (int i = 0; i < globals::multiSelected.size() && i < printers->connectedPrinterList.size(); ++i) {
    if (isSamePrinter(printers->connectedPrinterList.at(i), current)) {
      return i;
    }
  }
  return -1;
}

QCoro::Task<> runSendingFunction(BatchFunction send) {
  // A copy, because globals::multiSelected may change while the run is suspended; the run keeps
  // the ticks it began with.
  const QList<bool> ticks = globals::multiSelected;
  if (!ticks.contains(true)) {
    co_return;
  }
  PrintersController *printers = desktopPrinters();
  if (!printers) {
    co_return;
  }
  // Two runs would switch printers under each other and send to the wrong one.
  if (batchRunActive()) {
    sdk_func::info(QStringLiteral("[batchSend] ignored: previous batch run still in progress"));
    settingsUi().showTip(QStringLiteral("0x001"), false,
                         i18n::tr(QStringLiteral("utilityBatchSendInProgress")));
    co_return;
  }
  // No co_await lies between the check above and this mark, so a second run on the same thread
  // cannot start in between. The mark lives in the coroutine's frame and is cleared on whichever
  // co_return ends it.
  BatchRunMark running;
  // Read before the first switch, because the loop changes which printer is current.
  const int current = isContainsCurrentPrinter();
  for (int i = 0; i < ticks.size(); ++i) {
    // The current printer is left for after the loop even when ticked. With printers 0, 1 and 3
    // ticked and 1 current, the order is 0, 3, then 1.
    if (!ticks.at(i) || i == current) {
      continue;
    }
    auto switching = printers->switchCurrentMainPrinter(i, false, false);
    const int switched = co_await std::move(switching);
    if (switched == -1) {
      sdk_func::info(QStringLiteral("[batchSend] printer %1 could not be connected; skipped").arg(i));
      continue;
    }
    auto sending = send(true, false, false, false);
    // A false result leaves the whole coroutine, not just the loop, so the steps below it do not
    // run either.
    if (!co_await std::move(sending)) {
      sdk_func::info(QStringLiteral("[batchSend] printer %1 ended the run").arg(i));
      co_return;
    }
    co_await core::clock().delay(kBetweenPrintersMs);
  }
  // Without a known starting printer there is nothing to go back to.
  if (current == -1) {
    co_return;
  }
  // The switch back happens with or without a tick; the tick decides only whether the printer also
  // gets the send.
  const bool ticked = ticks.value(current);
  auto switching = printers->switchCurrentMainPrinter(current, false, ticked);
  const int switched = co_await std::move(switching);
  if (ticked && switched != -1) {
    auto sending = send(true, true, true, false);
    co_await std::move(sending);
  }
}

void multiSendToPrinter(const QString &title, BatchFunction send, std::function<void()> onRun) {
  if (!picker()) {
    sdk_func::info(QStringLiteral("[batchSend] the printer picker is not available: ") + title);
    return;
  }
  // Title and functions are captured by value, so the confirm may come after this call has
  // returned.
  picker()(title, [title, send, onRun] {
    if (onRun) {
      onRun();
    } else if (title == i18n::tr(QStringLiteral("deleteAllFile"))) {
      // Chosen by comparing the title with the translated text, so a caller must pass that same
      // translation to get here.
      settingsUi().showDeleteSelect(send);
    } else {
      printer_hooks::runDetached(runSendingFunction(send), QStringLiteral("batchSend"));
    }
  });
}

void batchSend(const QString &title, BatchFunction send) {
  settings::UtilityFunctionController *found = settings::controller();
  // Only a pending import is looked at for static addresses; ordinary edits go straight to the
  // picker.
  const std::optional<BatchStaticWarning> warning =
      found && found->isImportPending()
          ? batchStaticAddressWarning(globals::allProperty, i18n::tr(QStringLiteral("staticIPTips")))
          : std::nullopt;
  if (!warning) {
    multiSendToPrinter(title, std::move(send));
    return;
  }
  auto proceed = [title, send] { multiSendToPrinter(title, send); };
  // The dialog's second choice does not stop the batch: it takes the static addresses out of the
  // shared import and goes on to the picker. Erasing a missing key does nothing, which covers a
  // family whose DHCP switch is off but that has no address.
  auto withoutStatic = [proceed, ipv4 = warning->ipv4Static, ipv6 = warning->ipv6Static] {
    if (ipv4) {
      globals::allProperty.erase("ipv4Addr");
    }
    if (ipv6) {
      globals::allProperty.erase("ipv6Addr");
    }
    proceed();
  };
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false, warning->text),
                        QStringLiteral("staticIP"), proceed, withoutStatic)
      .show();
}

void setBatchPrinterPicker(BatchPrinterPicker shown) {
  picker() = std::move(shown);
}

}  // namespace batch_send
