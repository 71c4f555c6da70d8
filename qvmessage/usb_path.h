#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qvmessage/usb_backend.h"

// The rules by which the library recognises, names and selects the maker's USB
// printers. They work on the interface's device path text
// ("\\?\usb#vid_0471&pid_0168#<serial>#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"),
// which is built here from what the system tells of the device, and on the port
// number and port description of the printer port.
namespace qvmessage::usb_path {

// The USB printer device interface class, as it appears in device paths.
inline constexpr std::string_view kPrinterInterfaceGuid = "28d78fad-5a12-11d1-ae5b-0000f803a8c2";

// The device path text of an interface. The serial segment is the device's serial
// number; a device without a usable one (empty, or with characters outside printable
// ASCII or any of , # ; : \ /) gets "<bus>&<address>" instead.
std::string devicePath(const UsbDeviceFacts &device);

std::string lowerCase(std::string_view text);

// Whether the lower-cased path holds both texts of one accepted vendor/product pair
// (substring tests anywhere in the path). One pair is accepted for opening only.
bool acceptedForListing(std::string_view lowerPath);
bool acceptedForOpening(std::string_view lowerPath);

// The part of the lower-cased path between the two "#" before the interface GUID;
// the whole path when it does not hold the GUID.
std::string serialSegment(std::string_view lowerPath);

// The port description: the model (MDL) of the IEEE 1284 device id, else the USB
// product text; none when neither is there or it is longer than 259 bytes (such an
// interface is neither listed nor opened).
std::optional<std::string> portDescription(const UsbDeviceFacts &device);

// The model shown for a port description: the text after the first "ZantoRPrinters",
// else after the first "ZANTORPrinters", else the whole description.
std::string modelOf(std::string_view description);

// One entry of the USB list: model ":USB" port (at least 3 digits) ":" serial ";".
std::string listingEntry(std::string_view model, uint16_t portNumber, std::string_view serial);

// The printer port number: the low 16 bits of the port number value.
inline uint16_t portNumberOf(uint32_t value) {
  return static_cast<uint16_t>(value & 0xffff);
}

// Whether the selector of QV_OpenUSBPort picks a port: 1 to 254 select that port
// number, 0, 255 and anything above select any port.
bool selectorMatches(uint32_t selector, uint16_t portNumber);

// The value of one key of an IEEE 1284 device id ("KEY:value;" pairs, keys compared
// without case and surrounding blanks), or none.
std::optional<std::string> deviceIdValue(std::string_view deviceId, std::string_view key);

}  // namespace qvmessage::usb_path
