// The product-switch server: the line controller switches products and reports failure
// counts over HTTP; the PLC hears of a switch that failed.
#include "visual_check/visual_check_controller.h"

#include "core/app_config.h"
#include "core/outside_json.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "visual_check/product_config_store.h"
#include "visual_check/product_switch_http_server.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using nlohmann::ordered_json;

namespace {

const QString kDefaultListen = QStringLiteral("0.0.0.0");
const QString kDefaultAllowedPeers = QStringLiteral("127.0.0.0/8,::1");

SwitchHttpResponse jsonAnswer(int status, bool ok, const QString &message,
                              std::optional<QStringList> goldenDegraded = std::nullopt) {
  ordered_json body = ordered_json::object();
  body["status"] = ok;
  if (goldenDegraded) {
    ordered_json labels = ordered_json::array();
    for (const QString &label : *goldenDegraded)
      labels.push_back(label.toStdString());
    body["golden_degraded"] = std::move(labels);
  }
  body["message"] = message.toStdString();
  return {status, QByteArray::fromStdString(body.dump())};
}

// The body as a JSON object; malformed UTF-8, bad JSON or another root raise.
ordered_json bodyObject(const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError())
    throw std::runtime_error("request body is not valid UTF-8");
  std::string why;
  ordered_json value = core::parseOutsideJson(text.toStdString(), &why);
  if (value.is_discarded())
    throw std::runtime_error("request body is not JSON: " + why);
  if (!value.is_object())
    throw std::runtime_error("request body is not a JSON object");
  return value;
}

// The text form of a value, trimmed; empty when absent or null.
QString textField(const ordered_json &map, const char *key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return {};
  return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump()).trimmed();
}

// An integer field, none when absent; any other kind raises.
std::optional<int> integerField(const ordered_json &map, const char *key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return std::nullopt;
  if (it->is_number()) {
    const double value = it->get<double>();
    if (std::isfinite(value) && std::trunc(value) == value && value >= std::numeric_limits<int>::min() &&
        value <= std::numeric_limits<int>::max())
      return int(value);
  }
  throw std::runtime_error(std::string(key) + " is not an integer: " + it->dump());
}

QString optionalNumber(const std::optional<int> &value) {
  return value ? QString::number(*value) : QStringLiteral("null");
}

QString blocksText(const QList<std::pair<QString, QString>> &blocks) {
  QStringList parts;
  for (const auto &[key, value] : blocks)
    parts << key + QStringLiteral(": ") + value;
  return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

QCoro::Task<> VisualCheckController::updateProductSwitchPort(int port) {
  if (port < 1 || port > 65535 || port == productSwitchPort)
    co_return;
  productSwitchPort = port;
  try {
    core::preferences().setInt(ProductSwitchPortKey, port);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("保存产品切换端口失败: ") + QString::fromUtf8(e.what()));
  }
  emit changed();
  co_await _restartProductSwitchServer();
}

QCoro::Task<> VisualCheckController::_startProductSwitchServer() {
  if (_productSwitchServer || _productSwitchServerStarting)
    co_return;
  _productSwitchServerStarting = true;
  // Where it listens and whom it serves are deployment settings: taking switches from a
  // line controller elsewhere on the network is allowed by adding it there.
  const auto config = core::AppConfig::current();
  const QString listen =
      config->value(QStringLiteral("productSwitchListen")).value_or(kDefaultListen).trimmed();
  const QString peers =
      config->value(QStringLiteral("productSwitchAllowedPeers")).value_or(kDefaultAllowedPeers);
  ProductSwitchHttpServer::Handler handler = [this](SwitchHttpRequest request) {
    return _handleSwitchRequest(std::move(request));
  };
  auto server = std::make_unique<ProductSwitchHttpServer>(std::move(handler),
                                                          ProductSwitchHttpServer::parseAllowedPeers(peers),
                                                          ProductSwitchHttpServer::Limits{});
  server->log = [](const QString &line) { sdk_func::info(line); };
  QString error;
  const QHostAddress address(listen);
  if (address.isNull()) {
    sdk_func::info(QStringLiteral("启动产品切换服务失败: listen address ") + listen);
  } else if (!server->listen(address, quint16(productSwitchPort), &error)) {
    sdk_func::info(QStringLiteral("启动产品切换服务失败: ") + error);
  } else {
    _productSwitchServer = std::move(server);
    sdk_func::info(QStringLiteral("产品切换服务已启动: http://") + listen + QLatin1Char(':') +
                   QString::number(productSwitchPort) + QStringLiteral("/switch_product"));
  }
  _productSwitchServerStarting = false;
}

QCoro::Task<> VisualCheckController::_restartProductSwitchServer() {
  if (_productSwitchServerStarting)
    co_return;
  if (_productSwitchServer)
    _productSwitchServer->closeWithForce();
  _productSwitchServer.reset();
  co_await _startProductSwitchServer();
}

void VisualCheckController::_closeProductSwitchServer() {
  if (_productSwitchServer)
    _productSwitchServer->closeWithForce();
  _productSwitchServer.reset();
}

QCoro::Task<SwitchHttpResponse> VisualCheckController::_handleSwitchRequest(SwitchHttpRequest request) {
  if (request.method == QStringLiteral("POST") && request.path == QStringLiteral("/period_fail")) {
    auto handling = _handlePeriodFailRequest(std::move(request));
    co_return co_await std::move(handling);
  }
  if (request.method == QStringLiteral("POST") && request.path == QStringLiteral("/repeated_fail")) {
    auto handling = _handleRepeatedFailRequest(std::move(request));
    co_return co_await std::move(handling);
  }
  if (request.method != QStringLiteral("POST") || request.path != QStringLiteral("/switch_product"))
    co_return jsonAnswer(404, false, QStringLiteral("Not Found"));
  try {
    const ordered_json body = bodyObject(request.body);
    const QString name = textField(body, "product_name");
    const QString order = textField(body, "product_order");
    _debug(QStringLiteral("[ProductConfig] switch request: name=") + name + QStringLiteral(" order=") +
           order + QStringLiteral(" payload=") + QString::fromStdString(body.dump()));
    if (name.isEmpty())
      co_return jsonAnswer(400, false, QStringLiteral("product_name 为必填项"));
    const bool screen = bool(productSwitchNotice);
    auto loading = loadProductConfigArchive(name);
    const std::optional<ProductConfigReadResult> read = co_await std::move(loading);
    if (!read) {
      co_await _notifyPlcSwitchFailed();
      // An archive that is there but gives nothing is a fault to report, not an unknown product.
      const QString file = co_await _productConfigFile(name);
      if (QFile::exists(file)) {
        const QString error =
            QFileInfo(file).fileName() + QStringLiteral(": ") +
            QString::fromUtf8(productConfigSecretSet() ? product_config_archive::kUndecodableArchiveError
                                                       : product_config_archive::kNoSecretReadError);
        sdk_func::info(QStringLiteral("[ProductConfig] switch request failed: ") + error);
        if (screen)
          productSwitchNotice(i18n::tr(QStringLiteral("visualCheckProductSwitchFailed"))
                                  .replace(QStringLiteral("@name"), name),
                              false);
        co_return jsonAnswer(500, false, QStringLiteral("处理请求失败: ") + error);
      }
      if (screen)
        productSwitchNotice(i18n::tr(QStringLiteral("visualCheckProductConfigNotFound"))
                                .replace(QStringLiteral("@name"), name),
                            false);
      co_return jsonAnswer(404, false, QStringLiteral("未找到对应的产品配置文件"));
    }
    const std::optional<QString> refusal =
        product_config_archive::plcSwitchGoldenRefusalReason(read->goldens.issues);
    bool ok = false;
    bool blocked = false;
    if (refusal) {
      QStringList issues;
      for (const GoldenSidecarIssue &issue : read->goldens.issues)
        issues << issue.toString();
      sdk_func::error(QStringLiteral("[ProductConfig] switch REFUSED (golden 侧车不可用): name=") + name +
                      QStringLiteral(" issues=") + issues.join(QLatin1Char(',')) +
                      QStringLiteral(" —— 已拒绝切换，配置一个字节都没下发，产线维持切换前状态"));
      _logPt(QStringLiteral("PLC 切换产品被拒（golden 侧车不可用）: ") + name + QLatin1Char(' ') +
             issues.join(QLatin1Char(',')));
    } else {
      auto applying = applyProductConfigAndReset(read->json, read->goldens, name, order);
      ok = co_await std::move(applying);
      blocked = goldenBaselineBlocked();
      if (blocked) {
        sdk_func::error(QStringLiteral("[ProductConfig] switch REFUSED (golden baseline): name=") + name +
                        QStringLiteral(" blocks=") + blocksText(goldenBlocks) +
                        QStringLiteral(" —— 已拒绝切换，相关特征已在工控机上清除，不会用错基准继续检测"));
        _logPt(QStringLiteral("PLC 切换产品被拒（golden 基准不可用）: ") + name + QLatin1Char(' ') +
               blocksText(goldenBlocks));
      }
    }
    if (!ok)
      co_await _notifyPlcSwitchFailed();
    if (screen)
      productSwitchNotice(i18n::tr(ok ? QStringLiteral("visualCheckProductSwitchSucceeded")
                                      : QStringLiteral("visualCheckProductSwitchFailed"))
                              .replace(QStringLiteral("@name"), name),
                          ok);
    if (ok)
      co_return jsonAnswer(200, true, QStringLiteral("切换成功"));
    if (refusal) {
      QStringList labels;
      for (const GoldenSidecarIssue &issue : read->goldens.issues)
        labels << issue.shortLabel();
      co_return jsonAnswer(500, false, QStringLiteral("切换失败:") + *refusal, labels);
    }
    if (blocked) {
      QStringList keys;
      for (const auto &block : goldenBlocks)
        keys << block.first;
      co_return jsonAnswer(500, false,
                           QStringLiteral("切换失败:视觉基准图不可用,已拒绝切换(") +
                               keys.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    co_return jsonAnswer(500, false, QStringLiteral("切换失败"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[ProductConfig] switch request failed: ") + QString::fromUtf8(e.what()));
    co_return jsonAnswer(500, false, QStringLiteral("处理请求失败: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<SwitchHttpResponse> VisualCheckController::_handleRepeatedFailRequest(SwitchHttpRequest request) {
  try {
    const ordered_json body = bodyObject(request.body);
    const std::optional<int> failNum = integerField(body, "fail_num");
    _debug(QStringLiteral("[FailReport] repeated_fail request: fail_num=") + optionalNumber(failNum));
    if (!failNum)
      co_return jsonAnswer(400, false, QStringLiteral("fail_num 为必填项"));
    if (onRepeatedFail) {
      auto alarming = onRepeatedFail(*failNum);
      co_await std::move(alarming);
    }
    co_return jsonAnswer(200, true, QStringLiteral("连续不良报警已发送"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[FailReport] repeated_fail request failed: ") +
                   QString::fromUtf8(e.what()));
    co_return jsonAnswer(500, false, QStringLiteral("处理请求失败: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<SwitchHttpResponse> VisualCheckController::_handlePeriodFailRequest(SwitchHttpRequest request) {
  try {
    const ordered_json body = bodyObject(request.body);
    const std::optional<int> minute = integerField(body, "minute");
    const std::optional<int> failNum = integerField(body, "fail_num");
    _debug(QStringLiteral("[FailReport] period_fail request: minute=") + optionalNumber(minute) +
           QStringLiteral(", fail_num=") + optionalNumber(failNum));
    if (!minute || !failNum)
      co_return jsonAnswer(400, false, QStringLiteral("minute 和 fail_num 为必填项"));
    if (onPeriodFail) {
      auto alarming = onPeriodFail(*minute, *failNum);
      co_await std::move(alarming);
    }
    co_return jsonAnswer(200, true, QStringLiteral("周期性不良报警已发送"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[FailReport] period_fail request failed: ") + QString::fromUtf8(e.what()));
    co_return jsonAnswer(500, false, QStringLiteral("处理请求失败: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> VisualCheckController::_notifyPlcSwitchFailed() {
  if (!onPlcSwitchFailed)
    co_return;
  sdk_func::info(QStringLiteral("[ProductConfig] notifying PLC switch failed: DM2762=250"));
  auto writing = onPlcSwitchFailed(2762, 250);
  co_await std::move(writing);
}
