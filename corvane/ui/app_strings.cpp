/*
 * Holds the program's built-in English texts and finds a text by its number. A lookup goes through
 * the program's own table first and then through the engine's, and yields null when neither has
 * the number. CCorvaneApp's constructor registers that lookup with SetProgramStrings, before any
 * message of the start-up is needed. Both tables are constant data and the lookup keeps no state,
 * so the pointers it returns stay valid for the whole run and must not be freed.
 */
#include "ui/app_strings.h"

namespace app_strings {

// The entries are in no numeric order (123 stands after 129, 186 between 174 and 175), so a search
// cannot stop early or halve the table; a new entry may stand anywhere, but its number must be
// unused here, since the first match wins. Callers replace %1, %2 and %3 themselves, so a changed
// text must keep its markers. Some texts are parts of others: kOtherRunUnknown has no capital and
// no full stop because it takes the place of %1 inside the brackets of kOtherRunAsk, which then
// reads "...changing the system (it left no note of what it is)."
const engine_strings::Entry kEnglish[] = {
    {kWizardTitle, "Tavrine Corvane"},
    {187,
     "The USB port '%1' is used by another printer '%2'.\r\nThe printer needs to be uninstalled or "
     "disconnected "
     "from the USB port before you can continue.\r\nDo you want Corvane to uninstall the printer?"},
    {188,
     "The current TCP/IP port number for the model '%1' is '%2'.\r\nDo you want to use the default port "
     "number "
     "'%3'?"},
    {kWizardNotShown, "The wizard cannot be shown: its pages are missing from the program's resources."},
    {kLeftRunTakenBack,
     "An earlier run of the installer was ended before it finished. What it had changed was taken back "
     "before this run began."},
    {kLeftRunRefused,
     "An earlier run of the installer was ended before it finished, and its record of what to take back "
     "cannot be used: %1. Nothing of it was applied; the system may still hold part of that run's changes."},
    {kOtherRunWaitedFor,
     "Another run of the installer is changing the system (%1). This run waited for it to end and stops "
     "without changing anything."},
    {kOtherRunAsk,
     "Another run of the installer is changing the system (%1).\r\n\r\nRetry waits for it to end; Cancel "
     "ends this run without changing anything."},
    {kOtherRunUnknown, "it left no note of what it is"},
    {kLeftRunTitle, "An Earlier Run Was Taken Back"},
    {kNothingUpgraded,
     "Nothing was upgraded: no printer of the driver family '%1' has an older driver than the driver "
     "package."},
    {103, "Yes"},
    {104, "No"},
    {105, "None"},
    {106, "Not Shared"},
    {110, "The printer share name is already in use.  Specify another name for the printer share."},
    {111, "Restart"},
    {113,
     "Some driver components are currently in use.  You must restart the system to complete the process."},
    {114, "Process Incomplete"},
    {115, "Installing Drivers"},
    {116, "Upgrading Drivers"},
    {117, "Removing Drivers"},
    {118, "Please wait while your system is updated."},
    {119, "The wizard cannot continue due to a problem."},
    {120, "A printer name cannot contain the characters '!', '\\', ',', '\"', or '?'."},
    {121,
     "Share name is invalid.  It should not have slashes '/' or backslashes '\\' or commas ',' or double "
     "quote "
     "'\"' or question mark '?'."},
    {kSpoolerFailed, "Print Spooler failed to start."},
    {124, "Connect Printer"},
    {126, "The printer should be connected before continuing installation."},
    {127,
     "Please connect your printer to the PC and turn it on. If the Add Hardware Wizard appears, please "
     "cancel it. "
     "This wizard will automatically advance when the printer is detected.\r\n\r\nIf it does not "
     "automatically "
     "advance, check the connection and power cycle the printer.  Also verify that the printer does not "
     "already "
     "have a driver installed.  Use the Upgrade option to replace an existing driver. "},
    {128,
     "Instructions:\r\n1. Connect your printer to the network.\r\n2. Turn the printer on.\r\n3. Press Next "
     "to "
     "continue."},
    {129,
     "Instructions:\r\n1. Connect your printer to the PC.\r\n2. Turn the printer on.\r\n3. Press Next to "
     "continue."},
    {123, "Insufficient privileges to remove printer '%1'."},
    {130, "To remove printer '%1', you need to unplug the USB cable or turn off the printer."},
    {131, "Next"},
    {132, "Please select a printer device."},
    {133, "Upgrade printers"},
    {134, "%1 printer(s) selected"},
    {135, "Install Components"},
    {136, "Additional components are required to enable all features of the selected printer."},
    {137, "Component"},
    {138, "Required"},
    {139,
     "Instructions:\r\n1. Connect the Bluetooth device to your computer or click \"Add Device "
     "Wizard\".\r\n2. "
     "Press Next to continue."},
    {140, "Instructions:\r\nNo Bluetooth adapter detected!"},
    {147, "The printer name is already in use.  Specify another name for the printer."},
    {148,
     "Tavrine Scientific Port is a port monitor which provides advanced features such as, TLS functionality "
     "for printer models that support it. It may also help with the configuration of printers with "
     "non-standard port numbers."},
    {149,
     "CNUS Network Port is a port monitor developed by Canon and required to communicate with the selected "
     "printer model."},
    {150,
     "CIDC TCPIP PortMonitor is a port monitor developed by Canon and required to communicate with the "
     "selected printer model."},
    {151,
     "TTN Network Port is a port monitor developed by TOSHIBA TEC and required to communicate with the "
     "selected printer model."},
    {152, "&Parallel"},
    {165, "Restart System"},
    {166, "The system must be restarted for the process to continue."},
    {167, "&Close"},
    {168, "Tavrine Corvane Completed Successfully"},
    {169, "Tavrine Corvane Failed"},
    {170, "The following operations were completed successfully:"},
    {171, "An error occurred during the process:"},
    {172, "Select a folder that contains printer driver installation files."},
    {174, "&Install Printer"},
    {186, "To upgrade printer '%1', plug the USB cable into the printer and turn it on."},
    {175, "&Install Another Printer"},
    {313, "Specify Port"},
    {314, "A port is used to connect a printer to the computer."},
    {315, "Specify Printer Name"},
    {316, "Names are used to identify the printer on this computer and on the network."},
    {317, "Specify Printer Model"},
    {318, "The manufacturer and model determine which printer driver to use."},
    {154, "Installing Components"},
    {108, "No printers were selected for upgrading."},
    {141, "Printers"},
    {142, "Drivers"},
    {143, "Ports"},
    {144, "Components"},
    {145, "Files"},
    {146, "Directories"},
    {301, "Remove Components"},
    {302, "Components may be removed if they are no longer used by any driver."},
    {303, "Remove Drivers"},
    {304, "Drivers may be removed if they are no longer used by any printer."},
    {305, "Remove Printers"},
    {306, "You may remove any currently installed printers."},
    {307, "Remove Ports"},
    {308, "TCP/IP ports may be removed if they are no longer used by any printer."},
    {309, "Remove Files"},
    {310,
     "Files may be removed if they are no longer used by any driver.  Temporary files left over from "
     "previous installations may also be removed safely."},
    {311, "Select Removal Method"},
    {312, "You have a choice of driver removal methods."},
    {319, "Upgrade Drivers"},
    {320, "Printer drivers may be upgraded if a newer version is available."},
    {321, "Manufacturer"},
    {322, "Printer Model"},
    {323, "Serial Port"},
    {324, "Parallel Port"},
    {325, "Port"},
    {326, "Type"},
    {327, "Available Port Types:"},
    {328, "Installed"},
    {329, "Available"},
    {330, "Plug and Play Printer Detection"},
    {331, "New Plug and Play printers are automatically detected for installation."},
    {332, "Provider"},
    {401, "Configure Port"},
    {402, "This port does not support configuration."},
    {403, "'%1' is being installed.\r\nPlease wait while your system is updated."},
    {kAdministratorNeeded, "Administrative privileges are required to use this utility."},
};
// Counted by the compiler, so adding or removing an entry needs no change here. Other files need
// this number because the header declares the array without a size, and sizeof cannot be used on
// it there. The header must stay included above: a const at namespace scope is private to its file
// unless an extern declaration comes first.
const int kEnglishCount = static_cast<int>(sizeof(kEnglish) / sizeof(kEnglish[0]));

// Takes the number alone and does not say which table answered. The signature must stay as it is,
// because the function's address is handed to SetProgramStrings. The language library plays no
// part here: these are the built-in texts, whatever language the user has.
const char *EnglishText(std::uint32_t id) {
  // The program's table goes first, so an entry here hides an engine entry of the same number. For
  // 131 the loop passes the entries before it and returns "Next" without touching the engine's
  // table.
  for (int i = 0; i < kEnglishCount; ++i) {
    if (kEnglish[i].id == id) {
      return kEnglish[i].text;
    }
  }
  // Reached only when the first loop found nothing. The engine's table carries its own count, so
  // the two can grow independently.
  for (int i = 0; i < engine_strings::kEnglishCount; ++i) {
    if (engine_strings::kEnglish[i].id == id) {
      return engine_strings::kEnglish[i].text;
    }
  }
  // Null, not an empty string, marks an unknown number, so a caller can tell a missing text from
  // one that is blank; it must test the result before using it as a string.
  return nullptr;
}

}  // namespace app_strings
