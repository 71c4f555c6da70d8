/*
 * Answers a request to open a label document with a logged warning.
 */
#include "shell/label_editor_documents.h"

#include "core/sdk_log.h"

QCoro::Task<> NoLabelDocuments::openFileDirectly(QString path) {
  sdk_func::warning(QStringLiteral("[LabelEditor] not available in this build, not opened: ") + path);
  co_return;
}
