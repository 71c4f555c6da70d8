#include "engine/engine_strings.h"

namespace engine_strings {

const Entry kEnglish[] = {
    {107,
     "There are print jobs spooled in the print queue.  These must be removed before the printer can be "
     "deleted.  Delete the print jobs in the queue?"},
    {109, "Printing Preferences"},
    {kPostInstallFailed, "Failed to launch post-install utility '%1'. "},
    {kOperationFailed,
     "The operation could not be completed.  It may be necessary to restart the system before performing "
     "this "
     "operation."},
    {kFileMissing, "The file '%1' doesn't exist."},
    {kNotATicket, "The file '%1' is not a ticket: a line of it is not a command."},
    {kTicketTooLong, "The file '%1' is not run: a ticket holds at most %2 commands."},
    {kPrinterNotThere, "There was no printer '%1' to remove."},
    {kInstallRunFailed, "The installation failed (error 0x%1); no printer was installed."},
    {kPackageRefused, "The driver package was refused and nothing was changed: %1"},
    {kRunTakenBack, "Everything the run had changed was taken back."},
    {kPrinterPutBack, "Printer '%1' was put back."},
    {kDriverPutBack, "Driver '%1' was put back."},
    {kRunNotAllTakenBack, "Not everything the run had changed could be taken back:"},
    {kFileNotPutBack, "File '%1' could not be put back."},
    {kKeyNotPutBack, "Registry key '%1' could not be put back."},
    {kRestartNeeded, "The system must be restarted for the process to continue."},
    {kErrorOccurred, "An error occurred during the process:"},
    {500, "Installing printer '%1'..."},
    {501, "Installed printer '%1'."},
    {kInstallPrinterFailed, "Failed to install printer '%1'."},
    {506, "Upgrading driver '%1'..."},
    {507, "Upgraded driver '%1'."},
    {508, "Failed to upgrade driver '%1'."},
    {509, "Removing printer '%1'..."},
    {510, "Removed printer '%1'."},
    {511, "Failed to remove printer '%1'."},
    {512, "Removing driver '%1'..."},
    {513, "Removed driver '%1'."},
    {514, "Failed to remove driver '%1'."},
    {515, "Removing component '%1'..."},
    {516, "Removed component '%1'."},
    {517, "Failed to remove component '%1'."},
    {518, "Removing file '%1'..."},
    {519, "Removed file '%1'."},
    {520, "Failed to remove file '%1'."},
    {521, "Removing port '%1'..."},
    {522, "Removed port '%1'."},
    // The failed port removal had no text of its own; this one follows its neighbours.
    {523, "Failed to remove port '%1'."},
    {kSetEnvironmentFailed, "Failed to set enviroment varible '%1'."},
    {525, "Creating Tavrine TCP/IP port '%1'..."},
    {526, "Created Tavrine TCP/IP port '%1'."},
    {527, "Failed to create Tavrine TCP/IP port '%1'."},
};
const int kEnglishCount = static_cast<int>(sizeof(kEnglish) / sizeof(kEnglish[0]));

}  // namespace engine_strings
