/*
 * Turns a part, its task and the printer's global state into the words, numbers, picture paths and
 * marks of a details page. currentSelection first settles which task and part are shown, and the
 * other functions then take these as arguments. The alarm flag and the remaining life of the part
 * together choose the state wording, the mark and the bar colour, so a change to either
 * calculation shows up in several places. Labels and units are looked up by key in the language
 * table, while lengths are formatted here.
 */
#include "maintenance/maintenance_details.h"

#include "maintenance/maintenance_controller.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"

#include <QLocale>

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

namespace maintenance_details {

namespace {

struct DetailsPictureRow {
  const char *series;
  const char *picture;
};

// Matched by exact series name. Two series share one picture, so replacing that file changes both.
constexpr DetailsPictureRow kStructurePictures[] = {
    {"Dorrin Series", "assets/mobile/maintenance/Dorrin/dorrin-structure.png"},
    {"QV Series", "assets/mobile/maintenance/QV/qv-structure.png"},
    {"Pimora Series", "assets/mobile/maintenance/Pimora-Exp/pimora-structure.png"},
    {"Rookel Series", "assets/mobile/maintenance/Pimora-Exp/pimora-structure.png"},
    {"Torvin Series", "assets/mobile/maintenance/Torvin/torvin-structure.png"},
    {"Kelmar Series", "assets/mobile/maintenance/KelmarSeries/kelmar-structure.png"},
};

// Equals the position of checkStructures in TaskType and also serves as a boundary: codes above it
// are replacement tasks. Reordering the enumeration would break both uses.
constexpr int kStructureCheckCode = 4;

QString detailsText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The next point is counted from the last reset, not from the current distance: a reset at 1200
// with an interval of 300 gives 1500.0.
QString nextLengthText(const Part &part) {
  return QString::number(part.lastResetPrintDistance + part.intervalLen, 'f', 1) + detailsText("meter");
}

}  // namespace

QString realText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // Appending ".0" to an exponent form would spoil the number, so the decimal goes before the "e":
  // "1e+20" becomes "1.0e+20", and "1.5e+20" stays as it is.
  if (text.contains(QLatin1Char('e'))) {
    // Large and tiny values keep their exponent, with a decimal before it.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (!text.left(e).contains(QLatin1Char('.'))) {
      text.insert(e, QStringLiteral(".0"));
    }
    return text;
  }
  // Infinity and NaN have no decimal form, so they are left without the suffix.
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1String("inf")) &&
      !text.contains(QLatin1String("nan"))) {
    text += QStringLiteral(".0");
  }
  return text;
}

QString mechanicalPicture(const QString &seriesName) {
  for (const DetailsPictureRow &row : kStructurePictures) {
    if (seriesName == QLatin1String(row.series)) {
      return QString::fromLatin1(row.picture);
    }
  }
  return QStringLiteral("assets/mobile/logo.svg");
}

QString getMechanicalPicture() {
  return mechanicalPicture(globals::modelName(globals::label.model));
}

QSize imageSize(const QString &path) {
  const QString lower = path.toLower();
  // The whole path is searched in lower case, so "head-roller.png" and "platenRoller.png" both get
  // the smaller size.
  if (lower.contains(QLatin1String("printhead")) || lower.contains(QLatin1String("roller"))) {
    return {250, 225};
  }
  return {350, 240};
}

QString picturePath(const Task &task, const Part &part) {
  return task_type::code(task.taskType) == kStructureCheckCode ? getMechanicalPicture() : part.imgPath;
}

QString partName(const Task &task, const Part &part) {
  return task_type::code(task.taskType) == kStructureCheckCode ? detailsText("mechanicalStructures")
                                                               : part_type::description(part.partType);
}

QString statusText(const Part &part) {
  // An alarm replaces the lengths with a short call: due soon while some life is left, action
  // needed at exactly 0.
  if (part.isAlarm()) {
    return part.remainingLifePercentage() != 0 ? detailsText("maintenanceDueSoon")
                                               : detailsText("actionNeeded");
  }
  const QString meter = detailsText("meter");
  const double printed = part.currentPrintLengthUser();
  // With an interval of 300 and 120.5 printed, the two numbers are 120.5 and 179.5. Rounding the
  // difference again removes the binary noise of the subtraction, which the shortest form would
  // otherwise print in full.
  return detailsText("PrintedLength") + QLatin1Char(':') + realText(printed) + meter + QLatin1Char('/') +
         detailsText("RemainingMaintenanceLength") + QLatin1Char(':') +
         realText(maintenance_part::roundTo(part.intervalLen - printed, 2)) + QLatin1Char(' ') + meter;
}

QString maintenanceDescription(const Part &part) {
  // Indexed by task code, so the order must follow TaskType. The four cleaning tasks share one
  // text, and code 7 gives the belt text.
  static const char *const keys[] = {"cleanDescription",
                                     "cleanDescription",
                                     "cleanDescription",
                                     "cleanDescription",
                                     "looseCheckDescription",
                                     "printheadReplaceDescription",
                                     "platenRollerReplaceDescription",
                                     "beltReplaceDescription",
                                     "motorReplaceDescription"};
  const int code = task_type::code(part.taskType);
  // A code beyond the table gives an empty description instead of reading past its end.
  if (code < 0 || code >= int(std::size(keys))) {
    return QString();
  }
  QString text = detailsText(keys[code]);
  return text.replace(QStringLiteral("@component"), part_type::description(part.partType));
}

bool hasValidTimeRecord(const Part &part) {
  // Mirrors the condition under which Part::timeReference has a value. If the two drift apart,
  // nextPointText can end in a slash with no days after it.
  return (part.lastResetDate != 0 && part.hasMaintenanceRecord()) ||
         maintenance_part::intervalSwitchTime() != 0;
}

QString remainingDaysText(const Part &part) {
  return hasValidTimeRecord(part) ? part.formattedRemainingDays() : QString();
}

QString intervalText(const Part &part, bool timeIntervalEnabled) {
  const QString meter = detailsText("meter");
  QString text = realText(part.intervalLen) + QLatin1Char(' ') + meter;
  if (timeIntervalEnabled) {
    // The cast to double keeps fractions of a day in the displayed interval.
    text += QLatin1Char(' ') + detailsText("intervalOr") + QLatin1Char(' ') +
            realText(double(part.intervalDate) / MaintenanceController::kSecondsPerDay) + QLatin1Char(' ') +
            detailsText("day");
  }
  return text;
}

QString alertCountText(int count) {
  if (count <= 0) {
    return detailsText("noAlert");
  }
  return QString::number(count) + QLatin1Char(' ') + detailsText(count == 1 ? "oneAlert" : "alerts");
}

QString previousPointText(const Part &part) {
  return QString::number(part.lastResetPrintDistance, 'f', 1) + detailsText("meter");
}

QString nextPointText(const Part &part, bool timeIntervalEnabled) {
  // An alarm wins over both the length and the days, since the next point has already been
  // reached.
  if (part.isAlarm()) {
    return detailsText("now");
  }
  if (timeIntervalEnabled && hasValidTimeRecord(part)) {
    return nextLengthText(part) + QLatin1Char('/') + remainingDaysText(part);
  }
  return nextLengthText(part);
}

QString totalPrintLengthText() {
  const auto it = globals::allInfo.find("printLength");
  QString value = QStringLiteral("---");
  if (it != globals::allInfo.end() && !it->is_null()) {
    // A text is taken directly because dump() would put quotes around it; other values are shown
    // in their JSON form.
    value =
        it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
  }
  return detailsText("TotalPrintLength") + QStringLiteral(" : ") + value + QLatin1Char(' ') +
         detailsText("meter");
}

double lifeBarShare(const Part &part) {
  const double life = part.remainingLifePercentage();
  // A life of 0 fills the bar completely instead of emptying it, and lifeBarAlarm then reports the
  // alarm colour. A life of 45 fills 0.45 of it.
  return life > 0 ? std::clamp(life / 100, 0.0, 1.0) : 1.0;
}

bool lifeBarAlarm(const Part &part) {
  return part.remainingLifePercentage() == 0 || part.isAlarm();
}

StateMark stateMark(const Part &part) {
  if (!part.isAlarm()) {
    return StateMark::none;
  }
  return part.remainingLifePercentage() != 0 ? StateMark::blue : StateMark::orange;
}

QString tutorialLabel(const Part &part) {
  return task_type::code(part.taskType) > kStructureCheckCode ? detailsText("replaceTutorial")
                                                              : detailsText("cleanTutorial");
}

std::optional<Selection> currentSelection(const QList<Task> &tasks, int &index) {
  if (tasks.isEmpty()) {
    return std::nullopt;
  }
  // The caller's index is corrected in place, even when the task there turns out to have no parts:
  // with three tasks, 5 becomes 2 and -1 becomes 0.
  if (index > tasks.size() - 1) {
    index = int(tasks.size()) - 1;
  }
  if (index < 0) {
    index = 0;
  }
  const Task &task = tasks.at(index);
  if (task.parts.isEmpty()) {
    return std::nullopt;
  }
  // The selection holds copies, so it stays usable after the list changes.
  return Selection{task, task.parts.first()};
}

}  // namespace maintenance_details
