#pragma once

#include <QString>

#include <functional>

// The notices the editor's model shows through the screens above it (the app's tip
// dialog). The page installs the handler; until then a notice is logged.
namespace label_editor_notices {

using TipHandler = std::function<void(const QString &code, bool success, const QString &message)>;

// Installs the handler (an empty one puts the log back).
void setTipHandler(TipHandler handler);
void showTip(const QString &code, bool success, const QString &message);

}  // namespace label_editor_notices
