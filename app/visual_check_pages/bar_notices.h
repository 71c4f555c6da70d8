#pragma once

#include <QString>

#include <memory>

namespace shell {
class LowerDialogTips;
}

// The bar's tips and bottom notices, shared by its actions.
namespace bar_notices {

// A "tips" dialog with the message, its success icon and code.
void tip(const QString &message, bool success, const char *code = "0x00");
// The text with "@name" replaced by value.
QString withParam(QString text, const QString &name, const QString &value);
// Lets the notice show its result by itself; the task keeps it alive meanwhile.
void finishInBackground(std::shared_ptr<shell::LowerDialogTips> notice, bool success);

}  // namespace bar_notices
