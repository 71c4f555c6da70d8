/*
 * Sends the printer's information commands and answers two questions for other modules: whether a
 * model is a newer one, and where the update controller is. Each command builds its text with
 * body(), its name and waits with options(), and awaits sendSdkDataPack, whose false value means
 * failure. The controller comes from a factory that must be installed before the first request for
 * it.
 */
#include "command/cmd_info.h"

#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/json_func.h"

#include <stdexcept>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

// Each call takes the next request id, so a body meant to be repeated is built once and copied.
QByteArray body(const char *cmd, const ordered_json &data = ordered_json::object()) {
  return json_func::generateJsonCmd(QString::fromLatin1(cmd), data).toUtf8();
}

SendOptions options(const QString &cmdName, qint64 lockWaitMs, double timeout) {
  SendOptions o;
  o.cmdName = cmdName;
  o.lockWaitMs = lockWaitMs;
  o.timeout = timeout;
  return o;
}

}  // namespace

QCoro::Task<bool> getAllInfo() {
  vital(QStringLiteral("getAllInfo start"));
  QByteArray bytes = body("getAllInfo");
  SendOptions o = options(QStringLiteral("getAllInfo"), 2000, 15000);
  debug(QStringLiteral("getAllInfo: 开始发送命令，超时时间：15秒"));
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  const SdkReplyValue result = co_await std::move(pending);
  debug(QStringLiteral("getAllInfo: 命令执行完成，结果：") + result.describe());
  // Any value but false passes here, whereas sendTargetInfo accepts only true.
  co_return !result.isFalse();
}

QCoro::Task<bool> getAllproperty() {
  vital(QStringLiteral("getAllproperty start"));
  QByteArray bytes = body("getAllProperty");
  SendOptions o = options(QStringLiteral("getAllProperty"), 2000, 5000);
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  const SdkReplyValue result = co_await std::move(pending);
  co_return !result.isFalse();
}

QCoro::Task<SdkReplyValue> getPrinterSeries() {
  vital(QStringLiteral("getPrinterSeries start"));
  QByteArray bytes = body("getPrinterSeries");
  SendOptions o = options(QStringLiteral("getPrinterSeries"), 2000, 5000);
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  SdkReplyValue result = co_await std::move(pending);
  // A reply of another kind is still returned to the caller but leaves the stored series
  // untouched.
  if (const ordered_json *map = result.get<ordered_json>(); map && map->is_object()) {
    globals::printerSeries = *map;
  }
  co_return result;
}

QCoro::Task<SdkReplyValue> getWifiInfo() {
  // Both tries carry the same text, request id included.
  const QByteArray bytes = body("getWifiInfo");
  // A failed first try reconnects, waits 500 ms and goes round again; a second failure falls out
  // of the loop. If reconnecting fails, there is no second try.
  for (int attempt = 0; attempt < 2; ++attempt) {
    QByteArray copy = bytes;
    SendOptions o = options(QStringLiteral("inquire"), 5, 10000);
    auto pending = sendSdkDataPack(std::move(copy), std::move(o));
    SdkReplyValue result = co_await std::move(pending);
    if (!result.isFalse()) {
      co_return result;
    }
    if (attempt == 0) {
      error(QStringLiteral("getWifiInfo失败，重连后重试一次"));
      const bool reconnected = co_await connectPrinterSdkPack();
      if (!reconnected) {
        co_return false;
      }
      co_await core::clock().delay(500);
    }
  }
  co_return false;
}

QCoro::Task<SdkReplyValue> getDetectAd(ordered_json type) {
  QByteArray bytes = body("getDetectAd", ordered_json{{"type", type}});
  SendOptions o = options(QStringLiteral("getDetectAd"), 5, 5000);
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

QCoro::Task<bool> sendTargetInfo(ordered_json data) {
  // Anything but a map is sent as an empty object.
  QByteArray bytes = body("sendTargetInfo", data.is_object() ? data : ordered_json::object());
  SendOptions o = options(QStringLiteral("sendTargetInfo"), 5, 5000);
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  const SdkReplyValue result = co_await std::move(pending);
  co_return result.isTrue();
}

QString oldPrinters() {
  // A missing and an empty setting look alike here; isQvPrinter must tell them apart and reads the
  // optional value itself.
  return core::AppConfig::current()->value(QStringLiteral("oldPrinters")).value_or(QString());
}

bool isQvPrinter(const QString &model) {
  if (const auto configured = core::AppConfig::current()->value(QStringLiteral("oldPrinters"))) {
    // A plain substring test: with "AB200,C3" set, "AB200" and "AB2" both give false and "D4"
    // gives true. A setting that is present but empty still decides, so oldPrinterCheck is not
    // asked.
    return !configured->contains(model);
  }
  if (oldPrinterCheck) {
    return !oldPrinterCheck(model);
  }
  return !model.isEmpty();
}

namespace {

std::function<UpgradeFWController &()> &upgradeFWControllerFactory() {
  // Created on first use, so installing a factory works even during static initialisation of
  // another module.
  static std::function<UpgradeFWController &()> factory;
  return factory;
}

}  // namespace

void setUpgradeFWControllerFactory(std::function<UpgradeFWController &()> factory) {
  // A later call replaces the earlier factory.
  upgradeFWControllerFactory() = std::move(factory);
}

UpgradeFWController &upgradeFWController() {
  const auto &factory = upgradeFWControllerFactory();
  if (!factory) {
    throw std::logic_error("the firmware update controller is not installed");
  }
  // The factory runs on every call; handing back the same controller each time is its task, as
  // nothing is kept here.
  return factory();
}

}  // namespace sdk_func
