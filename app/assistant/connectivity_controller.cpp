/*
 * Finds out whether host names can be resolved and publishes the result through hasInternet and
 * updated(). A successful pass is published at once and clears the retry count; a failed one arms
 * a timer for the next pass until the retries are used up. While retries are pending, hasInternet
 * keeps its former value. Coroutines that touch members after an await check a QPointer first,
 * since the controller may be gone by then.
 */
#include "assistant/connectivity_controller.h"

#include "cloud/internet_check.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"

#include <QPointer>

#include <exception>

ConnectivityController::ConnectivityController() = default;

ConnectivityController::~ConnectivityController() {
  core::clock().cancel(retryTimer);
}

void ConnectivityController::onInit() {
  initConnectivityListener();
}

void ConnectivityController::onClose() {
  core::clock().cancel(retryTimer);
  retryTimer = 0;
}

void ConnectivityController::initConnectivityListener() {
  sdk_func::info(QStringLiteral("桌面端：直接验证网络连通性"));
  // A QCoro task starts at once and runs on after its Task object is destroyed, so dropping this
  // local detaches the pass.
  auto verifying = _verifyAndUpdateConnection();
}

QCoro::Task<> ConnectivityController::checkConnectivity() {
  sdk_func::info(QStringLiteral("桌面端：直接验证网络连通性"));
  co_await _verifyAndUpdateConnection();
}

QCoro::Task<> ConnectivityController::manualCheckConnectivity() {
  QPointer<ConnectivityController> self(this);
  sdk_func::info(QStringLiteral("手动检查网络连接状态"));
  // Gives the manual check a full set of retries and cancels a retry still pending from an earlier
  // pass.
  _resetRetryCount();
  co_await checkConnectivity();
  if (!self) {
    co_return;
  }
  sdk_func::info(QStringLiteral("当前网络连接状态: ") +
                 (hasInternet ? QStringLiteral("true") : QStringLiteral("false")));
  initConnectivityListener();
}

QCoro::Task<> ConnectivityController::_verifyAndUpdateConnection() {
  QPointer<ConnectivityController> self(this);
  // Stays false when the verification throws, so an exception counts as a failed pass and is
  // retried like one.
  bool reachable = false;
  try {
    reachable = co_await _verifyInternetConnectivity();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("网络验证过程出错: ") + QString::fromUtf8(e.what()));
  }
  if (!self) {
    co_return;
  }
  if (reachable) {
    hasInternet = true;
    sdk_func::info(QStringLiteral("网络连接状态更新: true (验证通过)"));
    emit updated();
    _resetRetryCount();
  } else {
    _handleConnectionFailure();
  }
}

void ConnectivityController::_handleConnectionFailure() {
  // With three retries, the first three failures raise the count to 1, 2 and 3 and arm the timer;
  // the fourth finds 3 and reports the loss.
  if (retryCount >= kMaxRetries) {
    hasInternet = false;
    sdk_func::info(QStringLiteral("网络连接状态更新: false (重试失败)"));
    emit updated();
    _resetRetryCount();
    return;
  }
  ++retryCount;
  sdk_func::info(QStringLiteral("网络验证失败，开始第 %1 次重试...").arg(retryCount));
  // Passes can overlap, so an earlier timer is dropped to keep at most one retry pending.
  core::clock().cancel(retryTimer);
  retryTimer = core::clock().callAfter(kRetryDelayMs, this, [this] {
    retryTimer = 0;
    auto verifying = _verifyAndUpdateConnection();
  });
}

// One resolved name is enough and ends the loop. If no host is left to ask after skipping
// literals, the result is false.
QCoro::Task<bool> ConnectivityController::_verifyInternetConnectivity() {
  QPointer<ConnectivityController> self(this);
  try {
    for (const QString &target : internet_check::probeHosts()) {
      // A literal resolves to itself without any network: it would always pass.
      if (internet_check::isAddressLiteral(target)) {
        sdk_func::info(QStringLiteral("网络连通性验证跳过地址: ") + target);
        continue;
      }
      const std::optional<QString> failure = co_await internet_check::lookUpFailure(target, kLookUpTimeoutMs);
      if (!self) {
        co_return false;
      }
      if (!failure) {
        sdk_func::info(QStringLiteral("网络连通性验证成功: ") + target);
        co_return true;
      }
      sdk_func::info(QStringLiteral("网络连通性验证失败: ") + target + QStringLiteral(" - ") + *failure);
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("网络连通性验证异常: ") + QString::fromUtf8(e.what()));
  }
  co_return false;
}

void ConnectivityController::_resetRetryCount() {
  retryCount = 0;
  core::clock().cancel(retryTimer);
  retryTimer = 0;
}

ConnectivityController &ConnectivityController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<ConnectivityController>()) {
    return *found;
  }
  auto &made = locator.put(std::make_unique<ConnectivityController>());
  // Runs for a new instance only, so repeated calls do not start further passes.
  made.onInit();
  return made;
}
