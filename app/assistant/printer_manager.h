#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

// The printer's control commands the application sends ("control" with a key). The
// key is an enumeration, never a text, so no outside text can reach the command body.
enum class ControlKey {
  calibrationMediaAndRfid,
  rfidReadNext,
  checkOtaUpdates,
  otaUpdates,
  otaUpdatesNonQVScript
};

// The key's name as the printer knows it.
QString controlKeyName(ControlKey key);

// Static senders of the control commands; each gives true only on a confirmed success.
class PrinterManager {
 public:
  // 60 s for the reply, 5 s for the command lock.
  static QCoro::Task<bool> sendControlCommand(ControlKey key);

  static QCoro::Task<bool> checkOtaUpdates();
  static QCoro::Task<bool> rfidReadNext();
  static QCoro::Task<bool> calibrationMediaAndRfid();
  // A good check first, then the update; false without the second command otherwise.
  static QCoro::Task<bool> otaUpdatePrinter();
  static QCoro::Task<bool> otaUpdatePrinterNonQVScript();
};
