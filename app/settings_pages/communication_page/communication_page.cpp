/*
 * Fills the frame with the interface cards in fixed rows; the Wi-Fi card takes its descriptor from
 * wifiCardRow(), while the others index communicationCardTable() from 0 to 4, so that table needs
 * at least five entries in this order.
 */
#include "settings_pages/communication_page/communication_page.h"

#include "settings_pages/communication_page/communication_cards.h"
#include "settings_pages/communication_page/wifi_card.h"
#include "settings_pages/section_separator.h"

namespace settings_pages {

CommunicationPage::CommunicationPage(QWidget *parent) : CardPageFrame(parent) {
  const auto &table = communicationCardTable();
  setRows({{makeCard<SerialPort>(table[0], nullptr), makeCard<GeneralIO>(table[1], nullptr)},
           {makeCard<EthernetPort>(table[2], nullptr)},
           {makeCard<WiFiSetting>(wifiCardRow(), nullptr), makeCard<WirelessHotspot>(table[3], nullptr)},
           {makeCard<BluetoothPage>(table[4], nullptr)}},
          kCommunicationSeparatorWidth, 35);
}

}  // namespace settings_pages
