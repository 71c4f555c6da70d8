#include "firmware/firmware_confirm_text.h"

#include "firmware/firmware_upgrade_plan.h"

namespace firmware_confirm_text {

QString buildUpgradeConfirmMessage(const QList<UpgradeTarget> &targets,
                                   const std::function<QString(const UpgradeTarget &)> &nameOf,
                                   const std::function<QString(const QString &)> &translate) {
  QString text;
  text += translate(QStringLiteral("fwConfirmIntro")) + QLatin1Char('\n');
  text += translate(QStringLiteral("DEF_LANG_DURING_UPGRADE")) + QLatin1Char('\n');
  text += QLatin1Char('\n');
  const QString pattern = translate(QStringLiteral("fwConfirmLine"));
  for (const UpgradeTarget &target : targets) {
    const QString changes = target.plan ? firmware_upgrade_plan::describePlan(*target.plan) : QString();
    QString line = pattern;
    line.replace(QStringLiteral("{name}"), nameOf(target));
    // The line names the route the upgrade takes: a printer with a USB port is upgraded
    // over it, also when it has a network address.
    const bool usb = target.usbPort.has_value();
    line.replace(QStringLiteral("{ip}"),
                 usb ? QStringLiteral("USB : %1").arg(*target.usbPort, 3, 10, QLatin1Char('0')) : target.ip);
    line.replace(QStringLiteral("{changes}"), changes);
    text += line + QLatin1Char('\n');
  }
  while (!text.isEmpty() && text.back().isSpace()) {
    text.chop(1);
  }
  return text;
}

}  // namespace firmware_confirm_text
