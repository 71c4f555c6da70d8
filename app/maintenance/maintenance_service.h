#pragma once

#include "maintenance/maintenance_part.h"

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <optional>

#include "core/json_fwd.h"

// The only sender of the printer's "maintenance" command: the inquiry of every task
// ("inq"), the interval of one part ("set") and the record of a service ("reset").
// Each gives what the send gave: the reply's data, true, or false.
class MaintenanceService {
 public:
  static MaintenanceService &instance();

  // The inquiry of every task; on a USB printer that is not ready, first a quick
  // inquiry and then the ready loop (false when the user gives up).
  QCoro::Task<SdkReplyValue> getAllMaintenanceData();
  QCoro::Task<SdkReplyValue> _sendInq(int taskCode, int timeoutMs, int lockWaitMs = 5000);
  // Asks until the USB printer reports ready (true) or the user gives up (false).
  QCoro::Task<bool> _ensureUsbPrinterReady();
  QCoro::Task<SdkReplyValue> setMaintenancePartInterval(Part part, qint64 intervalSeconds,
                                                        double intervalLen);
  QCoro::Task<SdkReplyValue> resetMaintenancePartAndRecord(Part part, QString operatorName,
                                                           std::optional<QString> contactInfo,
                                                           std::optional<QString> annotation);

  // The "data" objects of the three functions.
  static nlohmann::ordered_json inquiryBody(int taskCode);
  static nlohmann::ordered_json setBody(const Part &part, qint64 intervalSeconds, double intervalLen);
  static nlohmann::ordered_json resetBody(const Part &part, const QString &operatorName,
                                          const std::optional<QString> &contactInfo,
                                          const std::optional<QString> &annotation);

 private:
  QCoro::Task<SdkReplyValue> send(nlohmann::ordered_json data, int timeoutMs, int lockWaitMs);
};
