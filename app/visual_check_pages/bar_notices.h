#pragma once

#include <QString>

// The bar's tips, shared by its actions (bottom notices: finishNotice in top_bar_prompts.h).
namespace bar_notices {

// A "tips" dialog with the message, its success icon and code.
void tip(const QString &message, bool success, const char *code = "0x00");
// The text with "@name" replaced by value.
QString withParam(QString text, const QString &name, const QString &value);

}  // namespace bar_notices
