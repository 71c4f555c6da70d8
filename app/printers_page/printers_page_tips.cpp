/*
 * Opens tip dialogs under the name "tips"; showTip() logs a standard exception from the record
 * lookup or the dialog and returns normally, so callers carry on, while showCustomTip() has no
 * such catch.
 */
#include "printers_page/printers_page_tips.h"

#include "core/sdk_log.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <exception>

namespace printers_page {

void showTip(const char *tipField) {
  try {
    shell::ShowDialogTips(shell::Tips().record(tipField), QStringLiteral("tips")).show();
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[printers page] the tip could not be shown"),
                    QString::fromUtf8(error.what()));
  }
}

void showCustomTip(bool success, const QString &text) {
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x00"), success, text),
                        QStringLiteral("tips"))
      .show();
}

}  // namespace printers_page
