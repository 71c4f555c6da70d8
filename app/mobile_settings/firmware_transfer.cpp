// The phone's own firmware transfer to a network printer: one TCP connection to its
// port 9001, every package streamed, the apply command, one wait for the answer.
#include "mobile_settings/firmware_write_activity.h"

#include "core/exception_text.h"
#include "mobile_settings/version_controller.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/sdk_log.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const QString kTransferTag = QStringLiteral("[VersionController/updatePrinterLocally] ");

QString transferRecordText(const nlohmann::ordered_json &record, const char *key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

std::exception_ptr transferError(const QString &text) {
  return std::make_exception_ptr(std::runtime_error(text.toStdString()));
}

// One transfer's connection and what it has heard. Signals of the socket, the
// watchdog and the write limits all end here, on the main loop.
// The transfer may end inside one of the socket's own signals: it is deleted later.
struct LaterDelete {
  void operator()(QTcpSocket *socket) const { socket->deleteLater(); }
};

struct FirmwareLinkState {
  std::unique_ptr<QTcpSocket, LaterDelete> socket{new QTcpSocket};
  QByteArray answer;
  core::Completion answered;                     // done: success answer or close; failed: an error
  std::optional<core::Completion> pendingWrite;  // the write waiting to be taken

  // Completes a copy: the waiting write may end, and its frame go, while it is told.
  std::optional<core::Completion> takeWrite() { return std::exchange(pendingWrite, std::nullopt); }
  std::exception_ptr failure;  // the first error the connection reported
  core::TimerId watchdog = 0;
  double lastProgress = 0;
  int stalledTicks = 0;

  void fail(const QString &why) {
    if (!failure) {
      failure = transferError(why);
    }
    if (auto write = takeWrite()) {
      write->fail(failure);
    }
    answered.fail(failure);
  }
  void tearDown() {
    if (socket) {
      QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
      socket->abort();
    }
  }
};

}  // namespace

QCoro::Task<bool> VersionController::updatePrinterLocally(QString ip) {
  std::function<QCoro::Task<bool>()> start = [this, ip] { return _updatePrinterLocally(ip); };
  co_return co_await FirmwareWriteActivity::run(std::move(start));
}

QCoro::Task<bool> VersionController::_updatePrinterLocally(QString ip) {
  QPointer<VersionController> self(this);
  const Json packages = *_latestFirmwarePackages;
  if (packages.empty()) {
    sdk_func::printConsole(QStringLiteral("No firmware packages defined on the server for update."));
    co_return false;
  }
  qint64 total = 0;
  try {
    for (const auto &record : packages) {
      const QString path = transferRecordText(record, "localPath");
      const QFileInfo info(path);
      if (path.isEmpty() || !info.isFile()) {
        sdk_func::printConsole(QStringLiteral("Error: Required firmware file ") +
                               transferRecordText(record, "originalFileName") +
                               QStringLiteral(" (Component: ") + transferRecordText(record, "componentType") +
                               QStringLiteral(") not found locally at ") + path +
                               QStringLiteral(". Please ensure all packages are downloaded."));
        co_return false;
      }
      total += info.size();
    }
  } catch (const std::exception &error) {
    sdk_func::info(kTransferTag + QStringLiteral("固件更新失败: ") + QString::fromUtf8(error.what()) +
                   QLatin1Char('\n'));
    co_return false;
  }
  sdk_func::printConsole(
      QStringLiteral("所有必需的固件包均已在本地找到，准备逐包流式发送升级指令...(固件数据约 ") +
      QString::number(total) + QStringLiteral(" B)"));

  auto link = std::make_shared<FirmwareLinkState>();
  QTcpSocket *socket = link->socket.get();
  const std::weak_ptr<FirmwareLinkState> weak = link;
  auto &clock = core::clock();
  bool ok = false;
  try {
    core::Completion connected;
    QObject::connect(socket, &QTcpSocket::connected, socket, [connected]() mutable { connected.complete(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [connected, socket]() mutable { connected.fail(transferError(socket->errorString())); });
    const auto connectLimit = clock.callAfter(kFirmwareConnectLimitMs, socket, [connected]() mutable {
      connected.fail(transferError(QStringLiteral("connect timed out after 10 s")));
    });
    socket->connectToHost(ip, kFirmwarePort);
    try {
      co_await connected;
    } catch (...) {
      clock.cancel(connectLimit);
      throw;
    }
    clock.cancel(connectLimit);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    sdk_func::printConsole(QStringLiteral("已连接到打印机: ") + ip + QStringLiteral(":9001"));

    QObject::connect(socket, &QTcpSocket::readyRead, socket, [weak, socket] {
      auto state = weak.lock();
      if (!state) {
        return;
      }
      const QByteArray piece = socket->readAll();
      state->answer += piece;
      sdk_func::printConsole(QStringLiteral("FW-UPDATE 9001 reply: ") + QString::fromUtf8(piece));
      if (state->answered.isDone()) {
        return;
      }
      if (firmwareReplyIsSuccess(state->answer)) {
        state->answered.complete();
      } else if (firmwareReplyIsFailure(state->answer)) {
        // The printer said no: waiting for it to restart would only hide that.
        state->fail(QStringLiteral("the printer reported a failure: ") + QString::fromUtf8(state->answer));
        state->tearDown();
      }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [weak] {
      if (auto state = weak.lock()) {
        if (auto write = state->takeWrite()) {
          write->fail(transferError(QStringLiteral("the printer closed the connection")));
        }
        state->answered.complete();
      }
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [weak, socket](QAbstractSocket::SocketError error) {
                       auto state = weak.lock();
                       if (!state || error == QAbstractSocket::RemoteHostClosedError) {
                         return;  // a close, told by "disconnected"
                       }
                       state->fail(socket->errorString());
                     });
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [weak, socket] {
      auto state = weak.lock();
      if (state && state->pendingWrite && socket->bytesToWrite() == 0) {
        state->takeWrite()->complete();
      }
    });

    if (self) {
      isSendingFirmware = true;
      firmwareSendProgress = 0;
      notify();
    }
    std::function<void()> tick;
    tick = [weak, self, &clock, &tick] {
      auto state = weak.lock();
      if (!state || !self) {
        return;
      }
      if (self->firmwareSendProgress > state->lastProgress) {
        state->lastProgress = self->firmwareSendProgress;
        state->stalledTicks = 0;
      } else if (++state->stalledTicks >= kFirmwareWatchdogStalledTicks) {
        sdk_func::info(kTransferTag + QStringLiteral("固件发送卡死看门狗触发：连续 60s 无进展，中止发送"));
        state->fail(QStringLiteral("no progress for 60 s"));
        state->tearDown();
        return;
      }
      state->watchdog = clock.callAfter(kFirmwareWatchdogTickMs, nullptr, tick);
    };
    link->watchdog = clock.callAfter(kFirmwareWatchdogTickMs, nullptr, tick);

    auto writer = [weak, socket, &clock](QByteArray bytes) -> QCoro::Task<> {
      auto state = weak.lock();
      if (!state || state->failure) {
        std::rethrow_exception(state ? state->failure : transferError(QStringLiteral("connection gone")));
      }
      if (socket->state() != QAbstractSocket::ConnectedState) {
        throw std::runtime_error("the connection is closed");
      }
      core::Completion taken;
      state->pendingWrite = taken;
      const auto limit = clock.callAfter(kFirmwareWriteLimitMs, nullptr, [taken]() mutable {
        taken.fail(transferError(QStringLiteral("write not taken within 60 s")));
      });
      socket->write(bytes);
      if (socket->bytesToWrite() == 0) {
        state->takeWrite()->complete();
      }
      std::exception_ptr error;
      try {
        co_await taken;
      } catch (...) {
        error = std::current_exception();
      }
      clock.cancel(limit);
      if (auto still = weak.lock(); still && still->pendingWrite && still->pendingWrite->sameAs(taken)) {
        still->pendingWrite.reset();
      }
      if (error) {
        std::rethrow_exception(error);
      }
    };
    auto reader = [](const QString &path) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(("cannot read " + path + ": " + file.errorString()).toStdString());
      }
      return file.readAll();
    };
    auto progress = [self](double fraction) {
      if (self) {
        self->firmwareSendProgress = fraction;
        self->notify();
      }
    };
    std::exception_ptr sendError;
    try {
      co_await emitFirmwareUpload(packages, reader, writer, progress, total);
    } catch (...) {
      sendError = std::current_exception();
    }
    clock.cancel(link->watchdog);
    if (sendError) {
      std::rethrow_exception(sendError);
    }
    sdk_func::printConsole(QStringLiteral("固件包已全部写入(") + QString::number(total) +
                           QStringLiteral(" B 数据)，等待打印机响应..."));
    // Silence is not an error: the printer may already be restarting.
    core::Completion answered = link->answered;
    const auto answerLimit =
        clock.callAfter(kFirmwareAnswerLimitMs, nullptr, [answered]() mutable { answered.complete(); });
    try {
      co_await answered;
    } catch (...) {
      clock.cancel(answerLimit);
      throw;
    }
    clock.cancel(answerLimit);
    ok = true;
  } catch (...) {
    clock.cancel(link->watchdog);
    sdk_func::info(kTransferTag + QStringLiteral("固件发送 socket 错误/超时: ") +
                   core::exceptionText(std::current_exception()) + QLatin1Char('\n'));
  }
  if (self) {
    isSendingFirmware = false;
    firmwareSendProgress = 0;
    notify();
  }
  link->tearDown();
  sdk_func::printConsole(QStringLiteral("Socket connection closed."));
  co_return ok;
}
