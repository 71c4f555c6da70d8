#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PrinterEntry;

// The print sidebar's printer list: one text per connected printer, equal texts once.
// Each shown entry remembers the connected index of its first occurrence, so that a
// choice switches to the printer the user saw, not to the printer at that position
// of the connected list.
struct PrinterChoices {
  QStringList texts;
  QList<int> connectedIndex;

  // The shown position of a connected index; -1 when it is not shown (or -1 itself).
  int positionOf(int connected) const;
  // The connected index behind a shown position; -1 out of range.
  int connectedAt(int position) const;
};

// name + " (" + IP, or "USB" and the port
// in three digits when the IP is "nothing", + ")".
QString printerChoiceText(const PrinterEntry &entry);
PrinterChoices listPrinterChoices(const QList<PrinterEntry> &connected);
