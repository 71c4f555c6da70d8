#include "maintenance/maintenance_phone_actions.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_record.h"

#include "core/sdk_log.h"

#include <QPointer>

namespace maintenance_phone {

namespace {

// The live part at that position of the task in the controller's lists, or none.
Part *livePart(MaintenanceController &controller, TaskType taskType, bool isPreventative, int index) {
  const QList<Task> &tasks = isPreventative ? controller.preventativeTasks() : controller.routineTasks();
  for (const Task &task : tasks) {
    if (task.taskType == taskType && index < task.parts.size()) {
      return const_cast<Part *>(&task.parts.at(index));
    }
  }
  return nullptr;
}

}  // namespace

QCoro::Task<> setTaskInterval(TaskType taskType, bool isPreventative, qint64 intervalSeconds,
                              double intervalLen) {
  const QString tag = QStringLiteral("[MaintenanceDetailsPage/_showIntervalDialog] ");
  QPointer<MaintenanceController> controller = MaintenanceController::registered();
  if (!controller) {
    co_return;
  }
  qsizetype count = 0;
  for (const Task &task : isPreventative ? controller->preventativeTasks() : controller->routineTasks()) {
    if (task.taskType == taskType) {
      count = task.parts.size();
    }
  }
  sdk_func::debug(tag + QStringLiteral("设置间隔 - task.parts 数量: ") + QString::number(count));
  for (int i = 0; i < count && controller; ++i) {
    Part *part = livePart(*controller, taskType, isPreventative, i);
    if (!part) {
      break;
    }
    sdk_func::debug(tag + QStringLiteral("设置间隔 - Part ") + QString::number(i) + QStringLiteral(": ") +
                    part_type::description(part->partType) + QStringLiteral(", partEnum: ") +
                    QString::number(part_type::code(part->partType)));
    auto setting = controller->setMaintenancePartIntervalOnly(*part, intervalSeconds, intervalLen);
    co_await std::move(setting);
  }
  if (!controller) {
    co_return;
  }
  auto reading = controller->updateMaintenanceData();
  co_await std::move(reading);
  if (controller) {
    emit controller->changed();
  }
}

QCoro::Task<bool> recordTask(Task task, QString operatorName, QString contactInfo, QString annotation) {
  maintenance_record::RecordVoice voice;
  voice.tag = QStringLiteral("[MaintenanceDetailsPage/_showRecordDialog] ");
  voice.failureKey = QStringLiteral("updateFailed");
  auto recording = maintenance_record::submitRecord(std::move(task), std::move(operatorName),
                                                    std::move(contactInfo), std::move(annotation), voice);
  co_return co_await std::move(recording);
}

}  // namespace maintenance_phone
