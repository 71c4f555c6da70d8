#pragma once

#include "settings_pages/card_page_frame.h"

namespace settings_pages {

// Sub-page 1 of the settings page: the interface cards in four rows (serial port
// and general I/O; Ethernet; Wi-Fi and the wireless hotspot; Bluetooth) with
// dividers between them, inside the menu controller's two scroll areas.
class CommunicationPage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit CommunicationPage(QWidget *parent = nullptr);
};

}  // namespace settings_pages
