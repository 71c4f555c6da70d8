/*
 * Asks the printer for its print resolution and stores it as an index in globals::printerSeries,
 * or throws when no usable answer comes. Control runs in a fixed order: ready the link through the
 * dashboard if there is one, query through the shared coordinator, check the answer, store it. The
 * global is written only after the check, so a failed refresh leaves the earlier value standing.
 */
#include "mobile_label_editor/print/printer_resolution_refresh.h"

#include "command/cmd_info.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/services/globals_printer_profile.h"
#include "link/globals.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <algorithm>
#include <memory>

namespace printer_resolution_refresh {

namespace {
constexpr int kDpiTable[] = {203, 300, 600};
}  // namespace

QCoro::Task<> refresh(MobileDashboardController *given) {
  // Held weakly because the dashboard can be destroyed while this coroutine is suspended; it is
  // tested again after the first wait, and without it the query runs untracked.
  QPointer<MobileDashboardController> dashboard(given);
  const QString name = QStringLiteral("print-preview-printer-series");
  if (dashboard) {
    auto preparing = dashboard->prepareForPrinterCommand(name);
    if (!co_await preparing)
      throw MobilePrintPreviewStateError(i18n::tr(QStringLiteral("getPrinterInfoFail")).toStdString());
  }
  auto reply = std::make_shared<SdkReplyValue>();
  auto querying = MobilePrinterQueryCoordinator::instance().runSerialized([reply]() -> QCoro::Task<bool> {
    auto asking = sdk_func::getPrinterSeries();
    *reply = co_await asking;
    co_return true;
  });
  if (dashboard) {
    auto tracked = dashboard->trackPrinterCommand(std::move(querying), name);
    co_await tracked;
  } else {
    co_await querying;
  }
  const nlohmann::ordered_json *answer = reply->get<nlohmann::ordered_json>();
  // A reply of another type becomes a null value, which fails the object test below and ends in
  // the same error as a missing "tphDpi".
  const nlohmann::ordered_json value = answer ? *answer : nlohmann::ordered_json();
  const std::optional<int> index = value.is_object() && value.contains("tphDpi")
                                       ? GlobalsPrinterProfile::normalizeDpiIndex(value["tphDpi"])
                                       : std::nullopt;
  // No default resolution: commands built at a guessed one would print at the wrong size.
  if (!index) {
    Logger::error(
        QStringLiteral("[MobilePrintPreview/Dpi] 新款打印机分辨率查询失败，已阻止按默认300 DPI生成指令: ") +
        QString::fromStdString(value.dump()));
    throw MobilePrintPreviewStateError(i18n::tr(QStringLiteral("getPrinterInfoFail")).toStdString());
  }
  // Replaced only when it is not an object, so the other keys of an existing one survive.
  if (!globals::printerSeries.is_object())
    globals::printerSeries = nlohmann::ordered_json::object();
  globals::printerSeries["tphDpi"] = *index;
  sdk_func::info(QStringLiteral("[MobilePrintPreview/Dpi] 新款打印机分辨率已确认: index=") +
                 QString::number(*index) + QStringLiteral(" dpi=") +
                 QString::number(kDpiTable[std::clamp(*index, 0, 2)]));
}

}  // namespace printer_resolution_refresh
