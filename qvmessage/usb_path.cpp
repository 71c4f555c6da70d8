/*
 * Turns the facts of a USB device into a device path and a port description, then answers from
 * those texts whether the printer is accepted, which serial it shows and how its list entry reads.
 * The accept tests and the serial lookup compare against lower-case constants, so callers pass the
 * path through lowerCase first. No function keeps state between calls.
 */
#include "qvmessage/usb_path.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qvmessage::usb_path {
namespace {

struct VendorProductPair {
  std::string_view first;
  std::string_view second;
  bool listed;
};

// In the order they are tested.
constexpr std::array<VendorProductPair, 6> kAcceptedPairs = {{
    {.first = "471", .second = "168", .listed = true},
    {.first = "471", .second = "003", .listed = true},
    {.first = "3eb", .second = "6119", .listed = true},
    {.first = "3eb", .second = "003", .listed = true},
    {.first = "2a63", .second = "001", .listed = true},
    {.first = "2a63", .second = "003", .listed = false},
}};

constexpr std::size_t kMaxDescriptionBytes = 259;

// Both halves are searched independently, so their position and order do not count. A path with
// vid_2a63&pid_0003 matches the last pair and can be opened, but is not listed unless its serial
// text happens to complete another pair.
bool accepted(std::string_view lowerPath, bool forListing) {
  return std::any_of(kAcceptedPairs.begin(), kAcceptedPairs.end(), [&](const VendorProductPair &pair) {
    return (pair.listed || !forListing) && lowerPath.find(pair.first) != std::string_view::npos &&
           lowerPath.find(pair.second) != std::string_view::npos;
  });
}

// Refuses the characters that split path segments (#) and list entries (: and ;), so a kept serial
// cannot move those cuts. A space is refused too.
bool usableSerial(std::string_view serial) {
  if (serial.empty())
    return false;
  return std::all_of(serial.begin(), serial.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && std::string_view(",#;:\\/").find(c) == std::string_view::npos;
  });
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string devicePath(const UsbDeviceFacts &device) {
  std::string instance = device.serial;
  if (!usableSerial(instance))
    instance = std::to_string(device.busNumber) + "&" + std::to_string(device.deviceAddress);
  char ids[32];
  // Zero-padded to four digits: 0x471 and 0x168 give "vid_0471&pid_0168", 17 characters plus the
  // terminator.
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", device.vendorId, device.productId);
  return std::string("\\\\?\\usb#") + ids + "#" + instance + "#{" + std::string(kPrinterInterfaceGuid) + "}";
}

bool acceptedForListing(std::string_view lowerPath) {
  return accepted(lowerPath, true);
}

bool acceptedForOpening(std::string_view lowerPath) {
  return accepted(lowerPath, false);
}

std::string serialSegment(std::string_view lowerPath) {
  const auto guid = lowerPath.find(kPrinterInterfaceGuid);
  if (guid == std::string_view::npos)
    return std::string(lowerPath);
  // Searches backwards from the brace: in "...#abc#{guid}" this finds the # after abc and the next
  // search the one before it. The zero checks keep the subtraction from wrapping round to a search
  // of the whole text.
  const auto second = guid == 0 ? std::string_view::npos : lowerPath.rfind('#', guid - 1);
  if (second == std::string_view::npos)
    return std::string(lowerPath);
  const auto first = second == 0 ? std::string_view::npos : lowerPath.rfind('#', second - 1);
  const std::size_t start = first == std::string_view::npos ? 0 : first + 1;
  return std::string(lowerPath.substr(start, second - start));
}

std::optional<std::string> deviceIdValue(std::string_view deviceId, std::string_view key) {
  while (!deviceId.empty()) {
    const auto end = deviceId.find(';');
    const std::string_view field = deviceId.substr(0, end);
    const auto colon = field.find(':');
    // Only the first colon splits the field, so a value may hold more. The first matching key
    // wins, even with an empty value.
    if (colon != std::string_view::npos && lowerCase(trim(field.substr(0, colon))) == lowerCase(key)) {
      return std::string(trim(field.substr(colon + 1)));
    }
    if (end == std::string_view::npos)
      break;
    deviceId.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<std::string> portDescription(const UsbDeviceFacts &device) {
  std::optional<std::string> text = deviceIdValue(device.deviceId, "MDL");
  // An empty value counts as missing: "MDL:;MODEL:X1;" gives X1.
  if (!text || text->empty())
    text = deviceIdValue(device.deviceId, "MODEL");
  if (!text || text->empty())
    text = device.product;
  if (text->empty() || text->size() > kMaxDescriptionBytes)
    return std::nullopt;
  return text;
}

std::string modelOf(std::string_view description) {
  // The order is by spelling, not position: the second is tried only when the first occurs
  // nowhere. Text before the prefix is dropped as well.
  for (std::string_view prefix : {std::string_view("ZantoRPrinters"), std::string_view("ZANTORPrinters")}) {
    const auto at = description.find(prefix);
    if (at != std::string_view::npos)
      return std::string(description.substr(at + prefix.size()));
  }
  return std::string(description);
}

std::string listingEntry(std::string_view model, uint16_t portNumber, std::string_view serial) {
  char port[16];
  // Port 7 gives ":USB007:"; the largest, 65535, takes 10 characters and still fits.
  std::snprintf(port, sizeof port, ":USB%03d:", static_cast<int>(portNumber));
  return std::string(model) + port + std::string(serial) + ";";
}

bool selectorMatches(uint32_t selector, uint16_t portNumber) {
  if (selector == 0 || selector >= 255)
    return true;
  return selector == portNumber;
}

}  // namespace qvmessage::usb_path
