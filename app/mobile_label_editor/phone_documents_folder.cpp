#include "mobile_label_editor/phone_documents_folder.h"

#include "core/app_config.h"

#include <QStandardPaths>

namespace phone_documents_folder {

QString path() {
  const auto configured = core::AppConfig::current()->value(QStringLiteral("phoneDocumentsDir"));
  if (configured && !configured->trimmed().isEmpty()) {
    return *configured;
  }
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

}  // namespace phone_documents_folder
