/*
 * Decides whether a printer can be used from its port text alone. An IPv4 or IPv6 address counts
 * as installed at once, while a USB port is mapped to a device node that has to open. Installing
 * changes nothing: it repeats the same check and turns the outcome into a result code. Any other
 * text, including the empty one a null pointer becomes, maps to no node and counts as not present.
 */
#include "platform/driver/kernel_printer_driver.h"

#include "core/sdk_log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::driver {
namespace {

QString fromUtf16(const char16_t *text) {
  return text ? QString::fromUtf16(text) : QString();
}

}  // namespace

KernelPrinterDriver::KernelPrinterDriver(QString nodeFolder) : _folder(std::move(nodeFolder)) {
  if (_folder.isEmpty() || !QFileInfo(_folder).isDir()) {
    throw DriverLibraryError("printer node folder not found: " + _folder.toStdString());
  }
}

bool KernelPrinterDriver::isNetworkAddress(const QString &port) {
  const QByteArray text = port.toLatin1();
  // Sized for an IPv6 result of 16 bytes; an IPv4 one fills 4. The bytes are not used, only the
  // return value, where 1 means the text parsed.
  unsigned char address[16];
  return inet_pton(AF_INET, text.constData(), address) == 1 ||
         inet_pton(AF_INET6, text.constData(), address) == 1;
}

QString KernelPrinterDriver::nodeForPort(const QString &port) const {
  static const QRegularExpression usbPort(QStringLiteral("^USB(\\d{3})$"));
  const auto match = usbPort.match(port);
  if (!match.hasMatch()) {
    return {};
  }
  const int number = match.captured(1).toInt();
  // USB001 gives 1 and so lp0, USB012 gives lp11. USB000 passes the pattern but would lead to
  // lp-1, so it gets no node.
  if (number < 1) {
    return {};
  }
  return QDir(_folder).filePath(QStringLiteral("lp") + QString::number(number - 1));
}

bool KernelPrinterDriver::nodeOpens(const QString &node) const {
  const QByteArray path = QFile::encodeName(node);
  // The open is only a test and writes nothing. O_NONBLOCK keeps it from waiting on the device,
  // and the write-only attempt below accepts a node that cannot be opened for reading.
  int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

bool KernelPrinterDriver::isPrinterDriverInstalled(const char16_t *printerName, const char16_t *port) {
  const QString portText = fromUtf16(port);
  if (isNetworkAddress(portText)) {
    return true;
  }
  const QString node = nodeForPort(portText);
  return !node.isEmpty() && nodeOpens(node);
}

int32_t KernelPrinterDriver::addPort(const char16_t *port, const char16_t *portAgain) {
  // The application reaches a network printer on its own sockets: no port to add.
  return 0;
}

int32_t KernelPrinterDriver::InstallPrinterDriver(const char16_t *infPath, const char16_t *printerName,
                                                  const char16_t *driverName, const char16_t *port) {
  const QString portText = fromUtf16(port);
  if (isPrinterDriverInstalled(printerName, port)) {
    sdk_func::info(QStringLiteral("printer driver: nothing to install for ") + portText +
                   QStringLiteral(", the system's printer driver serves it"));
    return kDevicePresentNoDriverNeeded;
  }
  sdk_func::info(QStringLiteral("printer driver: no printer on ") + portText +
                 QStringLiteral(", nothing can be installed"));
  return kDeviceNotPresent;
}

std::unique_ptr<PrinterDriverLibrary> openPrinterDriverLibrary(const QString &path) {
  return std::make_unique<KernelPrinterDriver>(path);
}

QString defaultDriverLibraryPath() {
  return QStringLiteral("/dev/usb");
}

}  // namespace platform::driver
