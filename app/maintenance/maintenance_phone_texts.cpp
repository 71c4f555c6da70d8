#include "maintenance/maintenance_phone_texts.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_details.h"
#include "maintenance/maintenance_log_view.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

namespace maintenance_phone {

namespace {

using nlohmann::ordered_json;

constexpr int kStructureCheck = 4;

QString phoneTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The entry of the current phone printer's record; none when absent or null.
std::optional<QString> printerText(const char *key) {
  const ordered_json &printer = globals::currentMobilePrinter;
  if (!printer.is_object()) {
    return std::nullopt;
  }
  const auto it = printer.find(key);
  if (it == printer.end() || it->is_null()) {
    return std::nullopt;
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

const ordered_json &logList(const ordered_json &log) {
  static const ordered_json empty = ordered_json::array();
  if (!log.is_object()) {
    return empty;
  }
  const auto it = log.find("log");
  return it != log.end() && it->is_array() ? *it : empty;
}

qint64 entryNumber(const ordered_json &entry, const char *key, qint64 fallback) {
  static const ordered_json absent;
  const auto it = entry.find(key);
  return maintenance_log_view::_asLogInt(it == entry.end() ? absent : *it, fallback);
}

struct TitleRule {
  const char *english;
  const char *chinese;
  const char *key;
};

// The replacement tasks with a text of their own.
constexpr TitleRule kFixedReplacements[] = {
    {"Replace printhead", "更换打印头", "printheadReplaceDescription"},
    {"Replace platen roller", "更换胶辊", "platenRollerReplaceDescription"},
    {"Replace belt", "更换皮带", "beltReplaceDescription"},
    {"Replace motor", "更换电机", "motorReplaceDescription"},
};

QString describe(const QString &title) {
  const QString component = QStringLiteral("component");
  for (const QString &prefix : {QStringLiteral("Clean "), QStringLiteral("清洁")}) {
    if (title.startsWith(prefix)) {
      QString rest = title.mid(prefix.size());
      if (!rest.isEmpty()) {
        rest[0] = rest[0].toUpper();
      }
      return i18n::tr(QStringLiteral("cleanDescription"), {{component, rest}});
    }
  }
  const QString looseEnglish = QStringLiteral("Check for loose ");
  if (title.startsWith(looseEnglish)) {
    return i18n::tr(QStringLiteral("looseCheckDescription"), {{component, title.mid(looseEnglish.size())}});
  }
  const QString checkPrefix = QStringLiteral("检查");
  const QString looseSuffix = QStringLiteral("是否有松动");
  if (title.startsWith(checkPrefix) && title.endsWith(looseSuffix) &&
      title.size() >= checkPrefix.size() + looseSuffix.size()) {
    const QString rest =
        title.mid(checkPrefix.size(), title.size() - checkPrefix.size() - looseSuffix.size());
    return i18n::tr(QStringLiteral("looseCheckDescription"), {{component, rest}});
  }
  for (const TitleRule &rule : kFixedReplacements) {
    if (title == QString::fromUtf8(rule.english) || title == QString::fromUtf8(rule.chinese)) {
      return phoneTr(rule.key);
    }
  }
  for (const QString &prefix : {QStringLiteral("Replace "), QStringLiteral("更换")}) {
    if (title.startsWith(prefix)) {
      QString rest = title.mid(prefix.size());
      if (!rest.endsWith(QLatin1Char('s'))) {
        rest += QLatin1Char('s');
      }
      return i18n::tr(QStringLiteral("generalReplaceDescription"), {{component, rest}});
    }
  }
  return i18n::tr(QStringLiteral("defaultMaintenanceDescription"), {{QStringLiteral("taskTitle"), title}});
}

}  // namespace

bool firstPartInAlarm(const Task &task) {
  return !task.parts.isEmpty() && task.parts.first().isAlarm();
}

int alarmedTaskCount(const QList<Task> &tasks) {
  return int(std::count_if(tasks.begin(), tasks.end(), &firstPartInAlarm));
}

QString sectionSummary(const QList<Task> &tasks) {
  const int count = alarmedTaskCount(tasks);
  return maintenance_details::alertCountText(count);
}

qint64 newestRecordOf(const Task &task, const ordered_json &log) {
  const int code = task_type::code(task.taskType);
  qint64 newest = 0;
  for (const ordered_json &entry : logList(log)) {
    if (entry.is_object() && entryNumber(entry, "taskEnum", -1) == code) {
      newest = std::max(newest, entryNumber(entry, "lastResetDate", 0));
    }
  }
  return newest;
}

QString taskInfo(const Task &task, const ordered_json &log) {
  QStringList alarmed;
  for (const Part &part : task.parts) {
    if (part.isAlarm()) {
      alarmed << part_type::description(part.partType);
    }
  }
  const QString first = task.alarmNumber() < 1
                            ? phoneTr("noIssueDetected")
                            : phoneTr("pleaseCheck") + QLatin1Char(' ') + alarmed.join(QStringLiteral(", "));
  const qint64 newest = newestRecordOf(task, log);
  const QString second = newest != 0 ? phoneTr("lastMaintenance") + QStringLiteral(": ") + shortDate(newest)
                                     : phoneTr("noMaintenanceRecord");
  return first + QLatin1Char('\n') + second;
}

bool hasTopDivider(int index) {
  return index == 0;
}

bool hidesBottomDivider(int index, int count, bool isRoutine) {
  return !isRoutine && index > 0 && index == count - 1;
}

QSize imageSize(const QString &path) {
  const QString lower = path.toLower();
  if (lower.contains(QLatin1String("printhead")) || lower.contains(QLatin1String("roller")) ||
      lower.contains(QLatin1String("head"))) {
    return {250, 225};
  }
  return {350, 240};
}

QString mechanicalPicture() {
  return maintenance_details::mechanicalPicture(printerText("PrinterType").value_or(QString()));
}

QString picturePath(const Task &task, const Part &part) {
  return task_type::code(task.taskType) == kStructureCheck ? mechanicalPicture() : part.imgPath;
}

QString totalPrintLengthText() {
  return phoneTr("TotalPrintLength") + QStringLiteral(" : ") +
         printerText("printLength").value_or(QStringLiteral("---")) + QLatin1Char(' ') + phoneTr("meter");
}

double lifeBarShare(const Part &part) {
  if (part.isAlarm()) {
    return 1.0;
  }
  const double life = part.remainingLifePercentage();
  return life > 0 ? std::clamp(life / 100, 0.0, 1.0) : 0.0;
}

QString remainingDaysText(const Part &part) {
  if (!maintenance_details::hasValidTimeRecord(part)) {
    return QString();
  }
  return part.remainingPrintDate() > 0 ? part.formattedRemainingDays() : phoneTr("overdue");
}

QString nextPointText(const Part &part, bool timeIntervalEnabled) {
  if (part.isAlarm()) {
    return phoneTr("now");
  }
  const QString length =
      QString::number(part.lastResetPrintDistance + part.intervalLen, 'f', 1) + phoneTr("meter");
  if (timeIntervalEnabled && maintenance_details::hasValidTimeRecord(part)) {
    return length + QLatin1Char('/') + remainingDaysText(part);
  }
  return length;
}

QString generateMaintenanceDescription(const QString &title) {
  const QString trimmed = title.trimmed();
  try {
    return describe(trimmed);
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[MaintenanceDetailsPage/_generateMaintenanceDescription] Error generating "
                                 "description for '") +
                  trimmed + QStringLiteral("': ") + QString::fromUtf8(e.what()));
    return phoneTr("maintenanceDescriptionUnavailable");
  }
}

LogRow logRow(const ordered_json &entry) {
  LogRow row;
  if (!entry.is_object()) {
    row.taskName = task_type::description(TaskType::cleanPrintheadAndPlaten);
    row.known = true;
    return row;
  }
  const qint64 code = entryNumber(entry, "taskEnum", 0);
  row.code = int(std::clamp<qint64>(code, -1, 1000));
  const std::optional<TaskType> task = task_type::fromCode(code);
  row.known = task.has_value();
  row.taskName = task ? task_type::description(*task) : phoneTr("unknownTask");
  const MaintenanceLogEntryView view = maintenance_log_view::parseMaintenanceLogEntry(entry);
  row.operatorName = view.operatorName;
  row.contactInfo = view.contactInfo;
  row.annotation = view.annotation;
  row.lastResetDate = view.lastResetDate;
  return row;
}

QString logDateTime(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString shortDate(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-M-d"));
}

}  // namespace maintenance_phone
