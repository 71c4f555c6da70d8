#include "mobile_settings_pages/date_title.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "shell/notification_controller.h"
#include "shell/notification_localization.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// The medium date of each language: abbreviated month (or its number), day and year.
QString mediumDate(const QDate &day, const QString &languageCode) {
  if (languageCode.startsWith(QLatin1String("zh")))
    return QLocale(QLocale::Chinese).toString(day, QStringLiteral("yyyy年M月d日"));
  if (languageCode.startsWith(QLatin1String("cs")))
    return QLocale(QLocale::Czech).toString(day, QStringLiteral("d. M. yyyy"));
  if (languageCode.startsWith(QLatin1String("es")))
    return QLocale(QLocale::Spanish).toString(day, QStringLiteral("d MMM yyyy"));
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

QString currentLanguageCode() {
  i18n::AppLocalization *loc = i18n::registeredLocalization();
  return loc ? loc->languageCode() : QStringLiteral("en");
}

}  // namespace

QString DateTitle::labelFor(const QString &dateKey, const QDate &today, const QString &languageCode) {
  const auto parsed = NotificationLocalization::parseDateGroupKey(dateKey);
  if (!parsed)
    return dateKey;
  if (parsed->date() == today)
    return i18n::tr(QStringLiteral("today"));
  return mediumDate(parsed->date(), languageCode);
}

DateTitle::DateTitle(QString dateKey, NotificationController &controller, QWidget *parent)
    : QWidget(parent), _dateKey(std::move(dateKey)) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(int(u.w(16)), int(u.h(10)), int(u.w(12)), int(u.h(4)));
  _label =
      new QLabel(labelFor(_dateKey, core::clock().now().toLocalTime().date(), currentLanguageCode()), this);
  QFont font = _label->font();
  font.setPixelSize(qMax(1, int(u.sp(14))));
  font.setWeight(QFont::DemiBold);
  _label->setFont(font);
  _label->setStyleSheet(QStringLiteral("color: #1F2937;"));
  _close = new QPushButton(this);
  _close->setObjectName(QStringLiteral("dateTitleClose"));
  _close->setFlat(true);
  _close->setIcon(QIcon(QStringLiteral(":/assets/bigCloseButton.svg")));
  const int side = qMax(16, int(u.w(22)));
  _close->setIconSize(QSize(side, side));
  _close->setFixedSize(side + 6, side + 6);
  _close->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
  row->addWidget(_label, 1);
  row->addWidget(_close);
  QPointer<NotificationController> target(&controller);
  connect(_close, &QPushButton::clicked, this, [target, key = _dateKey] {
    if (target)
      target->clearAllNotificationFromDate(key);
  });
}

QString DateTitle::label() const {
  return _label->text();
}
