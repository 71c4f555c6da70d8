/*
 * Keeps at most one Qt translator installed and replaces it on each language change. Without an
 * application object it does nothing and returns false.
 */
#include "i18n/qt_translations.h"

#include "core/sdk_log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace qt_translations {

namespace {
// The application owns the translator as its child; QPointer turns null when that child is
// destroyed, so no dangling pointer is left here.
QPointer<QTranslator> &installed() {
  static QPointer<QTranslator> translator;
  return translator;
}
}  // namespace

bool install(const QString &language) {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return false;
  if (QTranslator *previous = installed()) {
    QCoreApplication::removeTranslator(previous);
    delete previous;
  }
  if (language == u"en")
    return true;
  // Chinese needs its regional name: "zh" loads qtbase_zh_CN, while "cs" loads qtbase_cs.
  const QString name = QStringLiteral("qtbase_") + (language == u"zh" ? QStringLiteral("zh_CN") : language);
  auto *translator = new QTranslator(app);
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    sdk_func::warning(QStringLiteral("[Localization] no Qt translation ") + name + QStringLiteral(" in ") +
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed() = translator;
  return true;
}

}  // namespace qt_translations
