/*
 * Shows a tips dialog and fills "@name" marks in texts; every occurrence is replaced, even where
 * it begins a longer name.
 */
#include "visual_check_pages/bar_notices.h"

#include "shell/show_dialog_tips.h"

namespace bar_notices {

void tip(const QString &message, bool success, const char *code) {
  shell::ShowDialogTips(
      shell::TipRecord{{"showMessage", message.toStdString()}, {"iconType", success}, {"code", code}},
      QStringLiteral("tips"))
      .show();
}

QString withParam(QString text, const QString &name, const QString &value) {
  return text.replace(QLatin1Char('@') + name, value);
}

}  // namespace bar_notices
