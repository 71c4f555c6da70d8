/*
 * Reads the operating system's name and version without blocking and turns them into one line of
 * text. A finished read and a timer both report to the same outcome, which the coroutine awaits.
 * The reader comes from a single slot shared by the whole program, which is filled on first use
 * and can be replaced.
 */
#include "printers_page/system_information.h"

#include "cloud/first_outcome.h"

#include "core/clock.h"

#include <QFutureWatcher>

#include <stdexcept>

namespace system_information {

namespace {

std::unique_ptr<platform::SystemInformation> &deviceSlot() {
  static std::unique_ptr<platform::SystemInformation> slot;
  return slot;
}

// What the read gave: the information, or why it has none.
struct DeviceReadOutcome {
  std::optional<platform::DeviceInformation> information;
  QString failure;
};

}  // namespace

// The trimming is only for the test; text that is not blank is returned with its outer spaces.
QString _orUnknown(const std::optional<QString> &text, const QString &fallback) {
  if (!text || text->trimmed().isEmpty()) {
    return fallback;
  }
  return *text;
}

// device is used only before the co_await, whereas fallback is needed after it and is therefore
// taken by value.
QCoro::Task<QString> buildSystemInformation(platform::SystemInformation &device, QString fallback) {
  cloud::FirstOutcome<DeviceReadOutcome> outcome;
  auto *watcher = new QFutureWatcher<platform::DeviceInformation>();
  // Connected before setFuture, so that a read which has already finished is still noticed. The
  // watcher has no parent and deletes itself here, which also covers a read that ends after the
  // timeout.
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, settle = outcome.settler()] {
    DeviceReadOutcome read;
    try {
      QFuture<platform::DeviceInformation> future = watcher->future();
      if (future.resultCount() > 0) {
        read.information = future.result();
      } else {
        future.waitForFinished();  // rethrows the read's exception
        read.failure = QStringLiteral("the system information query was cancelled");
      }
    } catch (const std::exception &e) {
      read.failure = QString::fromUtf8(e.what());
    } catch (...) {
      read.failure = QStringLiteral("unknown error");
    }
    watcher->deleteLater();
    settle(std::move(read));
  });
  watcher->setFuture(device.read());
  const core::TimerId timer = core::clock().callAfter(kQueryTimeoutMs, nullptr, [settle = outcome.settler()] {
    settle(DeviceReadOutcome{std::nullopt, QStringLiteral("the system information query timed out")});
  });
  DeviceReadOutcome read = co_await outcome.wait();
  core::clock().cancel(timer);
  if (!read.information) {
    throw std::runtime_error(read.failure.toStdString());
  }
  const QString text =
      (read.information->productName + QLatin1Char(' ') + read.information->displayVersion).trimmed();
  co_return _orUnknown(text, fallback);
}

platform::SystemInformation &deviceInformation() {
  if (!deviceSlot()) {
    deviceSlot() = platform::createSystemInformation();
  }
  return *deviceSlot();
}

// Null empties the slot, and the next deviceInformation() creates the platform's reader.
// References obtained earlier become invalid.
void setDeviceInformation(std::unique_ptr<platform::SystemInformation> replacement) {
  deviceSlot() = std::move(replacement);
}

}  // namespace system_information
