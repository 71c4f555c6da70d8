#include "printers/printer_link.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"

namespace {

// Stands in until the application registers its link: every call fails clearly.
class MissingPrinterLink final : public PrinterLink {
 public:
  QCoro::Task<bool> connectPrinterSdkPack() override { co_return missing("connectPrinterSdkPack"); }
  QCoro::Task<bool> closeSdkPack() override { co_return missing("closeSdkPack"); }
  QCoro::Task<bool> connectPrinterUsb(int) override { co_return missing("connectPrinterUsb"); }
  QCoro::Task<bool> getAllInfoUsb(int) override { co_return missing("getAllInfoUsb"); }
  // The code for a port that cannot be opened, so callers meet a result they already have to
  // handle.
  QCoro::Task<int> getPrinterStatus(int) override {
    missing("getPrinterStatus");
    co_return 3003;
  }
  QCoro::Task<> searchUsbPrinters() override {
    missing("searchUsbPrinters");
    co_return;
  }
  QCoro::Task<> initDll() override {
    missing("initDll");
    co_return;
  }
  // Negative, so it reads as a library code and not as a status byte.
  QCoro::Task<int> getStatusFromInterrupt(int) override {
    missing("getStatusFromInterrupt");
    co_return -1;
  }
  // False would mean an older printer without the framed protocol, which a missing link cannot
  // tell.
  QCoro::Task<bool> checkQvPrinterByUsbProbe(int) override {
    missing("checkQvPrinterByUsbProbe");
    co_return true;
  }
  // False is also the answer after a timeout, so a caller is not told that the link is idle.
  QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString, int) override {
    co_return missing("waitForSdkCommandOrConnectionIdle");
  }
  bool isSdkConnecting() const override { return false; }
  void closeUsbPort() override { missing("closeUsbPort"); }
  void closeActiveDataSocket() override { missing("closeActiveDataSocket"); }
  void closeLinkOf(const QString &) override { missing("closeLinkOf"); }
  QCoro::Task<QString> updateStatus(int, QString) override {
    missing("updateStatus");
    co_return QString();
  }
  int reportedStatus() const override { return 0; }
  void updateQvScriptRunning() override { missing("updateQvScriptRunning"); }
  QCoro::Task<bool> isDriverInstall(QString, QString) override {
    // Unknown counts as installed, so no install is offered on a guess.
    missing("isDriverInstall");
    co_return true;
  }
  QCoro::Task<bool> checkDriver(QString) override { co_return missing("checkDriver"); }
  QCoro::Task<int> installWinDriver(QString, QString, QString) override {
    missing("installWinDriver");
    co_return -1;
  }

 private:
  // Returns false so that a bool call can log and fail in one expression; the other calls ignore
  // it and give their own value.
  static bool missing(const char *call) {
    sdk_func::info(
        QStringLiteral("[printers] no printer link registered: %1 fails").arg(QLatin1String(call)));
    return false;
  }
};

}  // namespace

PrinterLink &printerLink() {
  if (auto *link = core::ServiceLocator::instance().tryFind<PrinterLink>()) {
    return *link;
  }
  // Made when first needed and kept until the program ends, so the reference returned stays valid.
  static MissingPrinterLink missing;
  return missing;
}
