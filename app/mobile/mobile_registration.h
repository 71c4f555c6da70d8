#pragma once

// The phone layout's controllers of this module, registered at phone start-up.
namespace mobile_registration {

// Registers MobileController by type, and its side of the disconnect hand-over
// (PhoneShellHandover), and attaches the native BLE module's channel. Nothing is
// registered twice.
void registerPhoneControllers();

}  // namespace mobile_registration
