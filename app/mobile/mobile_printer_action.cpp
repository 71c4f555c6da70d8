/*
 * Maps each printer action to its log name and to its rules for draining the command channel. The
 * rules are separate: one function says whether an action drains, the other for how long, and the
 * second gives a budget even for actions that do not drain.
 */
#include "mobile/mobile_printer_action.h"

QString mobilePrinterActionName(MobilePrinterAction action) {
  switch (action) {
    case MobilePrinterAction::details:
      return QStringLiteral("details");
    case MobilePrinterAction::files:
      return QStringLiteral("files");
    case MobilePrinterAction::labelEditor:
      return QStringLiteral("labelEditor");
    case MobilePrinterAction::maintenance:
      return QStringLiteral("maintenance");
    case MobilePrinterAction::print:
      return QStringLiteral("print");
    case MobilePrinterAction::settings:
      return QStringLiteral("settings");
    case MobilePrinterAction::view:
      return QStringLiteral("view");
  }
  return {};
}

QString mobilePrinterActionText(MobilePrinterAction action) {
  return QStringLiteral("MobilePrinterAction.") + mobilePrinterActionName(action);
}

// The switch names each enumerator, so a new action needs its own decision here; without one it
// falls through to no drain.
bool mobilePrinterActionDrains(MobilePrinterAction action) {
  switch (action) {
    case MobilePrinterAction::print:
    case MobilePrinterAction::settings:
    case MobilePrinterAction::details:
    case MobilePrinterAction::files:
    case MobilePrinterAction::maintenance:
      return true;
    case MobilePrinterAction::labelEditor:
    case MobilePrinterAction::view:
      return false;
  }
  return false;
}

// In milliseconds: 18 seconds for print, 3 for the others.
qint64 mobilePrinterActionDrainBudgetMs(MobilePrinterAction action) {
  return action == MobilePrinterAction::print ? 18000 : 3000;
}
