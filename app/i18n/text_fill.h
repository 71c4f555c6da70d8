#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Filling the placeholders of a looked-up text. Both fills make one pass from left to
// right and never scan an inserted value again, so a value that holds "@total" or
// "{n}" (a file name, a printer name, an e-mail address) is shown as it is.
namespace i18n {

// Placeholder names and their values, in the caller's order.
using TextParams = QList<QPair<QString, QString>>;

// "@name": at each "@" the longest given name that follows it is replaced by its
// value; a name need not end at a word end ("@xmm" with x gives "5mm"). A
// placeholder without a value stays as written.
QString fillParams(const QString &text, const TextParams &params);

// "{name}": each "{name}" whose name is given is replaced by its value; others stay.
QString fillBraces(const QString &text, const TextParams &params);

}  // namespace i18n
