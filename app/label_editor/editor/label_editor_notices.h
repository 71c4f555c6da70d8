#pragma once

#include <QString>

#include <functional>

// The notices the editor's model shows through the screens above it. A page may
// install a handler of its own; without one a notice goes to the app's tip dialog
// (the printer pages' custom tip), and is logged where there is none.
namespace label_editor_notices {

using TipHandler = std::function<void(const QString &code, bool success, const QString &message)>;

// Installs the handler (an empty one puts the log back).
void setTipHandler(TipHandler handler);
void showTip(const QString &code, bool success, const QString &message);
// A document that could not be saved: the failure look and code of the tip catalogue's
// "saveFail" (the plain file tips use the prompt look).
void showSaveFailure(const QString &message);
// As showTip, without the log: false when no handler and no tip dialog showed it.
bool tryShowTip(const QString &code, bool success, const QString &message);

// Error toasts: the app's toast unless a handler is installed; logged without either.
using ToastHandler = std::function<void(const QString &message)>;
void setToastHandler(ToastHandler handler);
void showErrorToast(const QString &message);

}  // namespace label_editor_notices
