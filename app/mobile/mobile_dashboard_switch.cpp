// The building blocks of a switch from one phone printer to another.
#include "mobile/mobile_dashboard_controller.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_connection_deadline.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace {

constexpr qint64 kSwitchDrainMs = 25000;
constexpr qint64 kSwitchCleanupMs = 3000;
constexpr qint64 kQuickCheckMs = 3000;
constexpr quint16 kRawPrintPort = 9100;

class SwitchCleanupTimeout : public std::runtime_error {
 public:
  SwitchCleanupTimeout()
      : std::runtime_error("TimeoutException after 0:00:03.000000: Future not completed") {}
};

}  // namespace

QCoro::Task<bool> MobileDashboardController::_cleanupConnectionsForTargetSwitch() {
  const QString tag = QStringLiteral("[Dashboard.activatePrinterForAction] ");
  bool drained = false;
  for (int attempt = 1; attempt <= 2 && !drained; ++attempt) {
    drained = co_await prepareForPrinterCommand(QStringLiteral("switch-printer-cleanup"), kSwitchDrainMs);
    if (!drained && attempt == 1) {
      sdk_func::error(tag + QStringLiteral("SDK 命令第 1 次未排空（") +
                      QString::number(kSwitchDrainMs / 1000) + QStringLiteral("s），重试"));
    }
  }
  if (!drained) {
    sdk_func::error(tag + QStringLiteral("SDK 命令未排空，取消切换并保留当前打印机"));
    co_return false;
  }
  std::exception_ptr timedOut;
  try {
    co_await raceWithLimit(_cleanupAllConnections(), kSwitchCleanupMs,
                           std::make_exception_ptr(SwitchCleanupTimeout()));
  } catch (const SwitchCleanupTimeout &) {
    timedOut = std::current_exception();
  }
  if (timedOut) {
    sdk_func::error(tag + QStringLiteral("切换打印机前清理超时"), SwitchCleanupTimeout().what());
    _forceCleanupAllSockets();
    _clearActiveConnection();
    std::rethrow_exception(timedOut);
  }
  co_return true;
}

QCoro::Task<bool> MobileDashboardController::_quickNetworkCheck(QString address) {
  const QHostAddress host(address);
  if (host.isNull()) {
    co_return false;
  }
  auto socket = std::make_shared<QTcpSocket>();
  core::Completion ended;
  auto reached = std::make_shared<bool>(false);
  QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [ended, reached]() mutable {
    *reached = true;
    ended.complete();
  });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, socket.get(),
                   [ended]() mutable { ended.complete(); });
  const core::TimerId timer =
      core::clock().callAfter(kQuickCheckMs, nullptr, [ended]() mutable { ended.complete(); });
  socket->connectToHost(host, kRawPrintPort);
  co_await ended;
  core::clock().cancel(timer);
  socket->abort();
  co_return *reached;
}

QString MobileDashboardController::_switchFailureMessage(const Entry &target, bool restored) {
  return restored ? _connectFailureMessageFor(target)
                  : i18n::tr(QStringLiteral("switchTargetAndPreviousUnavailable"));
}
