#include "shell/storage_problem_notice.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "i18n/text_fill.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"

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
          // A slot of its own: a tip shown after it (the label's own notices at start-up)
          // covers it for a while but does not replace it.
          static auto *slot = new shell::OverlayControllers();  // lives to the end of the process
          // Settings lost at the end of the run are a failure: the failure's look, no code.
          slot->showOverlay(std::make_unique<shell::DialogTips>(*slot, said, false, QString()));
        },
        Qt::QueuedConnection);
  });
}

}  // namespace storage_problem_notice
