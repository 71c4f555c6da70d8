#pragma once

#include <QString>

// Where one print job goes: the link, the printer's address or USB port, and the TCP
// port of raw print data.
struct PrintTarget {
  int connectType = 1;  // 0 USB, 1 Ethernet; other values are not sendable
  QString ip;
  int usbPort = 0;
  int printPort = 9100;
};
