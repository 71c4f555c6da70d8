// pnputil: adds driver packages to the driver store (and installs them on the devices
// they fit), lists and deletes them.
#include <cstdio>

#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/win_strings.h"
#include "tools/winsim/wintools.h"

namespace wintools {
namespace pnputil {

// Turns a store error into the sentence printed after "failed :". A code without a case of its own
// is shown in hexadecimal, so 0xE0000235 would print "Error 0xE0000235" if it had no case; that
// takes 16 characters and the closing null, well within the 32 of the buffer.
std::string Reason(win::DWORD error) {
  switch (error) {
    case win::ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case win::ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case win::ERROR_AUTHENTICODE_PUBLISHER_NOT_TRUSTED:
      return "The publisher of the driver package is not trusted.";
    case win::ERROR_INF_IN_USE_BY_DEVICES:
      return "One or more devices are presently installed using the specified INF.";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(error));
      return text;
    }
  }
}

}  // namespace pnputil

// Options may come in any order; for both the action and the target the last one given wins, and
// an argument that is no known option becomes the target. The result is the tool's exit code: 0
// for success, 87 for bad usage, 5 without administrator rights, 1 when the store refuses.
int Pnputil(win::sim::SimSystem &system, const Args &args, std::ostream &out) {
  using namespace win::sim;
  SimContext &ctx = system.Context();
  out << "PnP Utility\n\n";
  bool install = false, force = false;
  std::string action, target;
  for (const auto &arg : args) {
    if (arg == "-i" || arg == "/i") {
      install = true;
    } else if (arg == "-f" || arg == "/f") {
      force = true;
    } else if (arg == "-a" || arg == "/a" || arg == "-d" || arg == "/d" || arg == "-e" || arg == "/e") {
      // Dropping the first character makes "-a" and "/a" the same action, "a".
      action = arg.substr(1);
    } else {
      target = arg;
    }
  }
  // Listing is answered before the target and administrator checks, so it needs neither.
  if (action == "e") {
    for (const auto &package : DriverStore(ctx).Packages()) {
      out << "Published name :            " << win::Utf16ToUtf8(package.published) << "\n"
          << "Driver package provider :   " << win::Utf16ToUtf8(package.original) << "\n\n";
    }
    return 0;
  }
  if ((action != "a" && action != "d") || target.empty()) {
    out << "Usage: pnputil [-f | -i] [-? | -a | -d | -e] <INF name>\n";
    return 87;  // ERROR_INVALID_PARAMETER
  }
  if (!ctx.machine.administrator) {
    out << "Access is denied.\n";
    return 5;
  }
  if (action == "d") {
    win::DWORD error = DriverStore(ctx).Remove(win::Utf8ToUtf16(target), force);
    if (error != win::ERROR_SUCCESS) {
      out << "Deleting the driver package failed : " << pnputil::Reason(error) << "\n";
      return 1;
    }
    out << "Driver package deleted successfully.\n";
    return 0;
  }
  std::u16string inf = FullPath(target);
  out << "Processing inf :            " << target << "\n";
  DriverPackage package;
  // Stage fills package; its published name is what the installation and the final output use.
  win::DWORD error = DriverStore(ctx).Stage(inf, std::u16string(), package);
  if (error != win::ERROR_SUCCESS) {
    out << "Adding the driver package failed : " << pnputil::Reason(error) << "\n";
    return 1;
  }
  // Staging has already succeeded here, so the exit code stays 0 even if no device takes the
  // driver.
  if (install) {
    win::DWORD installError = win::ERROR_SUCCESS;
    if (DeviceManager(ctx).InstallPackage(package.published, std::u16string(), std::u16string(), false,
                                          installError) > 0) {
      out << "Successfully installed the driver on a device on the system.\n";
    }
  }
  out << "Driver package added successfully.\n"
      << "Published name :            " << win::Utf16ToUtf8(package.published) << "\n\n"
      << "Total attempted:              1\n"
      << "Number successfully imported: 1\n";
  return 0;
}

}  // namespace wintools
