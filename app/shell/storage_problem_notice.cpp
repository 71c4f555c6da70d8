#include "shell/storage_problem_notice.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "i18n/text_fill.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace storage_problem_notice {

QString text(const core::StorageProblem &problem) {
  QString said = i18n::fillBraces(i18n::tr(QStringLiteral("settingsNotStored")),
                                  {{QStringLiteral("folder"), problem.settingsFolder}});
  if (!problem.logFolder.isEmpty()) {
    said += QStringLiteral("\n") + i18n::fillBraces(i18n::tr(QStringLiteral("logNotWritten")),
                                                    {{QStringLiteral("folder"), problem.logFolder}});
  }
  return said;
}

void install() {
  core::setStorageProblemHandler([](const core::StorageProblem &problem) {
    const QString said = text(problem);
    // One console line as it is (the log's own wrapping would cut the folder's path).
    const QString line = QStringLiteral("[storage] said in the window: ") + QString(said).replace('\n', ' ');
    sdk_func::printConsole(line);
    sdk_func::_log(sdk_func::LogLevel::Warning, line, std::nullopt, std::nullopt, true);
    // Shown from the event loop, never from inside the store's write.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [said] {
          shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x000"), true, said),
                                QStringLiteral("tips"))
              .show();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace storage_problem_notice
