/*
 * Turns the text of one setting into a switch for the page selector, and logs a text that it
 * cannot read.
 */
#include "sidebar/visual_check_entry_setting.h"

#include "core/app_config.h"
#include "core/sdk_log.h"

#include <QStringList>

namespace sidebar {

bool parseVisualCheckPageSetting(const std::optional<QString> &value, QString *problem) {
  // An absent setting is an ordinary "off" and reports no problem.
  if (!value)
    return false;
  static const QStringList kOn{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                               QStringLiteral("on")};
  // The empty text belongs to the "off" words, so a blank setting is not reported as unknown.
  static const QStringList kOff{QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                QStringLiteral("off"), QString()};
  const QString text = value->trimmed().toLower();
  if (kOn.contains(text))
    return true;
  if (!kOff.contains(text) && problem)
    *problem = QStringLiteral(
                   "unknown visualCheckPage value \"%1\" (true or false): the visual check page "
                   "stays out of the sidebar")
                   .arg(*value);
  return false;
}

bool visualCheckPageEnabled() {
  QString problem;
  const bool enabled = parseVisualCheckPageSetting(
      core::AppConfig::current()->value(QStringLiteral("visualCheckPage")), &problem);
  if (!problem.isEmpty()) {
    // Said once per text, not at every rebuild of the selector.
    static QString said;
    // Only the latest text is remembered: a different bad value is logged, and so is the first one
    // if it comes back after that.
    if (said != problem) {
      said = problem;
      sdk_func::warning(problem);
    }
  }
  return enabled;
}

}  // namespace sidebar
