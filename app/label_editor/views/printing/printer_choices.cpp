/*
 * Builds the shown texts for the connected printers and maps positions both ways; texts and
 * connectedIndex grow together, so one position serves both.
 */
#include "label_editor/views/printing/printer_choices.h"

#include "printers/printer_entry.h"

int PrinterChoices::positionOf(int connected) const {
  return connected < 0 ? -1 : int(connectedIndex.indexOf(connected));
}

int PrinterChoices::connectedAt(int position) const {
  return position >= 0 && position < connectedIndex.size() ? connectedIndex[position] : -1;
}

QString printerChoiceText(const PrinterEntry &entry) {
  // The whole name: a cut one ("QV420-Prin...") cannot tell printers of one series apart.
  const QString name = entry.text("name");
  const QString ip = entry.text("IP");
  // Port "7" gives "USB007"; a port text longer than three characters stays whole.
  const QString address =
      ip == QStringLiteral("nothing")
          ? QStringLiteral("USB") + entry.text("usbport").rightJustified(3, QLatin1Char('0'))
          : ip;
  return name + QStringLiteral(" (") + address + QStringLiteral(")");
}

PrinterChoices listPrinterChoices(const QList<PrinterEntry> &connected) {
  PrinterChoices choices;
  for (int i = 0; i < connected.size(); ++i) {
    const QString text = printerChoiceText(connected[i]);
    // Texts A, A, B give indexes 0 and 2: positionOf(1) is -1, connectedAt(1) is 2.
    if (choices.texts.contains(text))
      continue;
    choices.texts << text;
    choices.connectedIndex << i;
  }
  return choices;
}
