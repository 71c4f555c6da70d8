/*
 * Sets the names the preferences are stored under, registers the localization service and applies
 * the stored language.
 */
#include "tool_language.h"

#include "core/maker.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>

#include <memory>

void applyProgramLanguage() {
  // The program's names, so the stored preferences read are the program's.
  QCoreApplication::setOrganizationName(QString::fromUtf8(core::kMakerName));
  QCoreApplication::setApplicationName(QStringLiteral("ZANTOR"));
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  // Reading the language is a coroutine; waiting here means the language is settled before a
  // command names elements.
  QCoro::Task<> stored = localization.getStrorageLanguage();
  QCoro::waitFor(stored);
}
