/*
 * Reads the setting afresh on each call; one holding only whitespace counts as unset, while a
 * usable value is returned untrimmed.
 */
#include "mobile_label_editor/phone_documents_folder.h"

#include "core/app_config.h"
#include "core/app_folders.h"

namespace phone_documents_folder {

QString path() {
  const auto configured = core::AppConfig::current()->value(QStringLiteral("phoneDocumentsDir"));
  if (configured && !configured->trimmed().isEmpty()) {
    return *configured;
  }
  return core::appLocalDataFolder();
}

}  // namespace phone_documents_folder
