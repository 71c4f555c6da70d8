#pragma once

#include <QString>

// What a phone screen is about to do with a printer; the activation drains and checks
// the link as the action needs.
enum class MobilePrinterAction { details, files, labelEditor, maintenance, print, settings, view };

// The bare name ("print"), the reason a drain is logged with.
QString mobilePrinterActionName(MobilePrinterAction action);
// "MobilePrinterAction.<name>", as the logs write it.
QString mobilePrinterActionText(MobilePrinterAction action);
// Actions that send commands at once wait for the command channel first.
bool mobilePrinterActionDrains(MobilePrinterAction action);
// How long that wait may take: a print may wait behind a long command.
qint64 mobilePrinterActionDrainBudgetMs(MobilePrinterAction action);

// The verdict on an action while connection work is going on.
enum class PostConnectionActionDecision { proceed, reject };
