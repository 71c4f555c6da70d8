/*
 * Maps the text of the "layout" setting to a layout, with desktop as the answer for everything but
 * "phone".
 */
#include "core/app_layout.h"

#include "core/app_config.h"

namespace core {

AppLayout parseAppLayout(const std::optional<QString> &value, QString *problem) {
  if (!value) {
    return AppLayout::desktop;
  }
  const QString name = value->trimmed().toLower();
  if (name == QLatin1String("phone")) {
    return AppLayout::phone;
  }
  // *problem is written only here, so a caller must pass it in empty to tell whether there was
  // one.
  if (name != QLatin1String("desktop") && problem) {
    *problem =
        QStringLiteral("unknown layout \"%1\" (desktop or phone): the desktop layout is used").arg(*value);
  }
  return AppLayout::desktop;
}

AppLayout appLayout(QString *problem) {
  return parseAppLayout(AppConfig::current()->value(QStringLiteral("layout")), problem);
}

}  // namespace core
