#include "label_editor/views/printing/printer_choices.h"

#include "printers/printer_entry.h"

int PrinterChoices::positionOf(int connected) const {
  return connected < 0 ? -1 : int(connectedIndex.indexOf(connected));
}

int PrinterChoices::connectedAt(int position) const {
  return position >= 0 && position < connectedIndex.size() ? connectedIndex[position] : -1;
}

QString printerChoiceText(const PrinterEntry &entry) {
  QString name = entry.text("name");
  if (name.size() > 10)
    name = name.left(10) + QStringLiteral("...");
  const QString ip = entry.text("IP");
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
    if (choices.texts.contains(text))
      continue;
    choices.texts << text;
    choices.connectedIndex << i;
  }
  return choices;
}
