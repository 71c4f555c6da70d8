/*
 * Builds one maintenance task's row in its constructor: a status icon, the name over a summary,
 * and a Details button that runs the caller's callback. The look is settled once, from the stored
 * copy of the task and the registered controller's log. Nothing here listens for later changes, so
 * a changed task needs a new item. The alarm flag and the optional dividers stay in members for
 * the accessors to read back.
 */
#include "mobile_settings_pages/maintenance_item.h"

#include "mobile_settings_pages/maintenance_widgets.h"

#include "i18n/app_localization.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_phone_texts.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

MaintenanceItem::MaintenanceItem(Task task, std::function<void()> onTap, bool hideDivider, bool topDivider,
                                 QWidget *parent)
    : QWidget(parent), _task(std::move(task)) {
  setObjectName(QStringLiteral("maintenanceItem"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent ? parent : this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (topDivider) {
    _topDivider = maintenance_widgets::divider(this);
    column->addWidget(_topDivider);
  }
  auto *row = new QHBoxLayout;
  row->setContentsMargins(int(units.w(16)), int(units.h(12)), int(units.w(10)), int(units.h(12)));
  row->setSpacing(int(units.w(12)));
  auto *icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("maintenanceStatusIcon"));
  const int side = int(units.w(26));
  // Reads _task, because the parameter was moved from in the initializer list and its content can
  // no longer be relied on. The flag picks the icon here and is what alarmIconShown() reports
  // later.
  _alarmIcon = maintenance_phone::firstPartInAlarm(_task);
  icon->setPixmap(
      _alarmIcon ? maintenance_widgets::tintedSvg(QStringLiteral("assets/notification_center/warning.svg"),
                                                  QSize(side, side), maintenance_widgets::kAlarmOrange)
                 : maintenance_widgets::checkCircle(side, maintenance_widgets::kHealthyGreen));
  icon->setFixedSize(side, side);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(int(units.h(3)));
  auto *name = new QLabel(task_type::description(_task.taskType), this);
  name->setObjectName(QStringLiteral("maintenanceItemName"));
  name->setWordWrap(true);
  name->setStyleSheet(
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 600;").arg(int(units.sp(15))));
  texts->addWidget(name);
  _summary = new QLabel(_getTaskInfo(_task), this);
  _summary->setObjectName(QStringLiteral("maintenanceItemSummary"));
  _summary->setWordWrap(true);
  _summary->setStyleSheet(QStringLiteral("color: #6B7280; font-size: %1px;").arg(int(units.sp(12))));
  texts->addWidget(_summary);
  row->addLayout(texts, 1);
  _details = maintenance_widgets::forwardButton(i18n::tr(QStringLiteral("printerDetails")), this);
  _details->setObjectName(QStringLiteral("maintenanceItemDetails"));
  // The callback is captured by value, so it outlives the constructor call. Calling an empty
  // std::function would throw, so a row made without a callback ignores the click.
  connect(_details, &QPushButton::clicked, this, [onTap] {
    if (onTap) {
      onTap();
    }
  });
  row->addWidget(_details, 0, Qt::AlignVCenter);
  column->addLayout(row);
  if (!hideDivider) {
    _bottomDivider = maintenance_widgets::divider(this);
    column->addWidget(_bottomDivider);
  }
}

QString MaintenanceItem::summaryText() const {
  return _summary->text();
}

QString MaintenanceItem::_getTaskInfo(const Task &task) {
  // There may be no registered controller; the text is then worked out against an empty JSON
  // object, so taskInfo() still has a log to read.
  const MaintenanceController *controller = MaintenanceController::registered();
  static const nlohmann::ordered_json noLog = nlohmann::ordered_json::object();
  return maintenance_phone::taskInfo(task, controller ? controller->maintenanceLog() : noLog);
}
