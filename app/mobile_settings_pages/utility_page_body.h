#pragma once

class DropdownHost;
class MobileUtilityController;
class QScrollArea;
class QVBoxLayout;

// The read view of the printer's settings on the phone settings page: ten groups
// (print, label handling, serial port, Ethernet, Wi-Fi, hotspot, Bluetooth and I/O,
// RFID, offsets and sensor, media and screen), each a title and rows of a name and the
// value as the controller holds it: choices as their option text, flags as switches in
// a disabled look. Nothing here edits a setting: the page sends nothing to the printer.
namespace utility_page_body {

void build(MobileUtilityController &controller, QVBoxLayout *into, DropdownHost *host, QScrollArea *scroll);

}  // namespace utility_page_body
