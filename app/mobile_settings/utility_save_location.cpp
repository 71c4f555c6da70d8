/*
 * Passes the question where to save to one installed chooser, and builds the name and path it can
 * start from. setChooser must run before choose, which otherwise answers with none. suggestedPath
 * puts suggestedFileName into the documents folder, or the home folder if there is none.
 */
#include "mobile_settings/utility_save_location.h"

#include "core/app_folders.h"
#include "core/logger.h"

#include <QDir>

namespace utility_save_location {

namespace {

Chooser &installed() {
  static Chooser chooser;
  return chooser;
}

}  // namespace

void setChooser(Chooser chooser) {
  installed() = std::move(chooser);
}

QCoro::Task<std::optional<QString>> choose(QString suggestedPath) {
  // A copy, so that the function object stays alive during the wait even if setChooser replaces
  // the installed one.
  const Chooser chooser = installed();
  if (!chooser) {
    Logger::warning(QStringLiteral("[Utility/saveInMobile] no save location dialog installed"));
    co_return std::nullopt;
  }
  auto asking = chooser(std::move(suggestedPath));
  co_return co_await std::move(asking);
}

QString suggestedFileName(const QString &model, const QDateTime &when) {
  QString safe;
  safe.reserve(model.size());
  for (const QChar c : model) {
    const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                         c == QLatin1Char('_') || c == QLatin1Char('-');
    // The model "A/B 3" becomes "A_B_3", so a separator in it cannot add a folder to the path.
    safe += allowed ? c : QLatin1Char('_');
  }
  if (safe.isEmpty()) {
    safe = QStringLiteral("printer");
  }
  return safe + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".zntu");
}

QString suggestedPath(const QString &model, const QDateTime &when) {
  QString folder = core::userDocumentsFolder();
  if (folder.isEmpty()) {
    folder = QDir::homePath();
  }
  return QDir(folder).filePath(suggestedFileName(model, when));
}

}  // namespace utility_save_location
