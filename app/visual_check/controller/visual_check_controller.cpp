/*
 * Brings the visual check controller up, restores its saved settings and takes it down again.
 * onInit starts independent coroutines that wait for the preferences to open and then copy usable
 * stored values into the fields. The port loader is chained to the switch server, which starts
 * once the load has ended. A load that throws a standard exception leaves the rest of the start-up
 * running.
 */
#include "visual_check/visual_check_controller.h"

#include "core/app_folders.h"
#include "visual_check/product_config_store.h"
#include "visual_check/product_switch_http_server.h"

#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "link/sdk_reply_value.h"
#include "visual_check/view_transform.h"

#include <QFile>

VisualCheckController::VisualCheckController()
    : transformationController(std::make_unique<TransformationController>()),
      ocrTransform(std::make_unique<TransformationController>()) {}

VisualCheckController::~VisualCheckController() {
  // The destructor closes too, so every step of onClose has to bear a second call after an
  // explicit close.
  onClose();
}

void VisualCheckController::onInit() {
  // The canvas's own pan and pinch gestures publish matrices: the zoom display follows.
  connect(transformationController.get(), &TransformationController::changed, this,
          &VisualCheckController::_onTransformChanged, Qt::UniqueConnection);
  // Each loader runs on its own; none waits for another.
  _loadRotation();
  // The returned tasks are dropped on purpose: a QCoro task starts at once and runs on without
  // being awaited.
  _loadProductSwitchPortAndStartServer();
  _loadProductNameAndOrder();
  _loadOffsetGoldenPath();
  initProductionStats();
}

void VisualCheckController::onClose() {
  disposeProductionStats();
  _closeProductSwitchServer();
  if (transformationController)
    disconnect(transformationController.get(), nullptr, this, nullptr);
}

QCoro::Task<> VisualCheckController::_loadProductSwitchPortAndStartServer() {
  // The port has to be settled before the server starts. The load catches its own standard
  // exceptions, so the server start still follows a failed load, with the port unchanged.
  co_await _loadProductSwitchPort();
  co_await _startProductSwitchServer();
}

QCoro::Task<> VisualCheckController::_loadRotation() {
  try {
    co_await core::preferences().whenOpen();
    // The mask keeps the value in 0..3 whatever was stored: 5 becomes 1 and -1 becomes 3.
    rotationQuarterTurns = int(core::preferences().getInt(RotationKey, 0) & 3);
    emit changed();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("加载旋转角度失败: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> VisualCheckController::_loadProductSwitchPort() {
  try {
    co_await core::preferences().whenOpen();
    const qint64 port = core::preferences().getInt(ProductSwitchPortKey, DefaultProductSwitchPort);
    // A stored port outside 1..65535 is ignored and the current one stays.
    if (port >= 1 && port <= 65535)
      productSwitchPort = int(port);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("加载产品切换端口失败: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> VisualCheckController::_loadProductNameAndOrder() {
  try {
    co_await core::preferences().whenOpen();
    const QString name = core::preferences().getString(ProductNameKey);
    const QString order = core::preferences().getString(ProductOrderKey);
    // An empty stored value leaves what was set meanwhile.
    if (!name.isEmpty())
      currentProductName = name;
    if (!order.isEmpty())
      currentProductOrder = order;
    emit changed();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("加载产品名称/工号失败: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> VisualCheckController::_loadOffsetGoldenPath() {
  try {
    co_await core::preferences().whenOpen();
    const QString path = core::preferences().getString(OffsetGoldenPathKey);
    // A remembered golden file that no longer exists leaves the field as it was, and no change is
    // signalled.
    if (path.isEmpty() || !QFile::exists(path))
      co_return;
    offsetGoldenPath = path;
    emit changed();
  } catch (const std::exception &) {
    // A golden path that cannot be read is as good as none.
  }
}

QString VisualCheckController::documentsFolder() const {
  return _documentsFolder.isEmpty() ? core::userDocumentsFolder() : _documentsFolder;
}

void VisualCheckController::_debug(const QString &text) {
  sdk_func::debug(text);
  if (debugListener)
    debugListener(text);
}
