#pragma once

#include <QString>

// One printer found by discovery or USB enumeration, or the session's current printer.
class Printer {
 public:
  QString IP = QStringLiteral("nothing");
  QString name = QStringLiteral("nothing");  // the key for de-duplication
  QString driverName = QStringLiteral("nothing");
  QString model = QStringLiteral("nothing");
  QString uid = QStringLiteral("nothing");
  int status = -1;
  int usbport = 0;  // USB001 gives 1
  int upgradeStatus = -99;
  QString wifiIP;

  bool operator==(const Printer &other) const = default;
};
