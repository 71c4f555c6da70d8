#include "maintenance/maintenance_record.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_service.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace maintenance_record {

QString contactInfo(const QString &contact, const QString &email, bool showEmail) {
  return showEmail ? contact + QStringLiteral(" / ") + email : contact;
}

QCoro::Task<bool> submitRecord(Task task, QString operatorName, QString contactInfo, QString annotation,
                               RecordVoice voice) {
  const QString tag = voice.tag;
  MaintenanceController *controller = MaintenanceController::registered();
  if (!controller) {
    sdk_func::error(tag + QStringLiteral("no maintenance controller registered"));
    co_return false;
  }
  QPointer<MaintenanceController> guard(controller);
  MaintenanceService &service = controller->service();
  bool success = true;
  for (int i = 0; i < task.parts.size(); ++i) {
    const Part part = task.parts.at(i);
    const int partCode = part_type::code(part.partType);
    sdk_func::debug(tag + QStringLiteral("记录维护 - Part ") + QString::number(i) + QStringLiteral(": ") +
                    part_type::description(part.partType) + QStringLiteral(", partEnum: ") +
                    QString::number(partCode));
    try {
      auto reset = service.resetMaintenancePartAndRecord(part, operatorName, contactInfo, annotation);
      const SdkReplyValue reply = co_await std::move(reset);
      // Only a taken reset starts the part's wear counting again.
      if (!(reply.isTrue() || reply.is<nlohmann::ordered_json>())) {
        success = false;
        sdk_func::error(tag + QStringLiteral("the printer refused the reset of maintenance part ") +
                        QString::number(partCode) + QStringLiteral(": ") + reply.describe());
        continue;
      }
      if (guard) {
        guard->markPartReset(part, maintenance_part::nowSeconds());
      }
    } catch (const std::exception &e) {
      success = false;
      sdk_func::error(tag + QStringLiteral("Error resetting maintenance part ") + QString::number(partCode) +
                      QStringLiteral(": ") + QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
  }
  if (!guard) {
    co_return false;
  }
  auto reload = guard->retrieveMaintenanceLog();
  co_await std::move(reload);
  if (!guard) {
    co_return false;
  }
  const QString taskName = task_type::description(task.taskType) + QLatin1Char(' ');
  if (success) {
    guard->showCrossPlatformMessage(true, std::nullopt,
                                    taskName + i18n::tr(QStringLiteral("resetSuccessfully")));
  } else {
    guard->showCrossPlatformMessage(false, taskName + i18n::tr(voice.failureKey));
  }
  emit guard->changed();
  co_return success;
}

}  // namespace maintenance_record
