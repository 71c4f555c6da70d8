#pragma once

// The phone's over-the-air firmware step answered by PrinterManager's control commands.
namespace printer_manager_ota {

// Registers PrinterManager as the phone's OtaControlPort unless one is registered.
void registerOtaControlPort();

}  // namespace printer_manager_ota
