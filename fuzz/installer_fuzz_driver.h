/*
 * Turns one fuzz input into calls on the installer's parsing code and drops the results, so a
 * finding is a crash, a hang or an exception that gets out. infFile stores its input as a
 * simulated file and reads it back, first through InfFile and then through Installer. commandLine
 * takes its input as text and checks it against a catalogue made from the first INF seed. Both go
 * through win::files(), so the simulated system has to be in place before either is called.
 */
#pragma once

#include "analysis/inf_file.h"
#include "engine/cmd_line_interpreter.h"
#include "engine/installer.h"
#include "engine/ticket_line.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

#include <stdexcept>
#include <string>
#include <vector>

// The driver installer's readers of outside input, on the simulated Windows system the
// caller installed: an INF file read by the INF reader (every query) and loaded into
// the installer's catalogue; a command line split, its switches read and checked
// against a catalogue as the silent install checks it.
namespace decoder_fuzz {

// CREATE_ALWAYS replaces the previous input's file, so a short input leaves no tail of a longer
// one. Throws if the file cannot be created, rather than letting a reader see old bytes.
inline void writeSimFile(const char16_t *path, const std::string &bytes) {
  win::HANDLE file = win::files().CreateFileW(path, win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                                              win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot write the fuzz file");
  }
  win::DWORD written = 0;
  win::files().WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written);
  // The file was opened with no sharing, so it is closed before a reader opens it.
  win::kernel().CloseHandle(file);
}

inline void infFile(const std::string &input) {
  // The result is ignored, as the folder may be there from an earlier input; writeSimFile throws
  // if the file cannot be made.
  win::files().CreateDirectoryW(u"C:\\fuzz", nullptr);
  writeSimFile(u"C:\\fuzz\\fuzz.inf", input);
  const OString path("C:\\fuzz\\fuzz.inf");
  for (const bool is64Bit : {false, true}) {
    InfFile inf(is64Bit);
    // The file was just written, so a failed open counts as a finding, whatever the input holds.
    if (!inf.Open(path)) {
      throw std::runtime_error("cannot open the fuzz INF");
    }
    int first = 0, last = 0;
    static_cast<void>(inf.FindSection(OString("Version"), first, last));
    OStringArray lines;
    inf.GetSectionLines(OString("Manufacturer"), lines);
    static_cast<void>(inf.GetValue(OString("Version"), OString("Class"), OString("")));
    static_cast<void>(inf.IsPrinterClass());
    inf.GetManufacturerLines(lines);
    OStringArray files;
    inf.GetSourceDisksFiles(files);
    OStringArray names;
    static_cast<void>(inf.GetSourceDisksNamesSections(names));
    static_cast<void>(inf.HasTvtLanguageMonitor());
    OStringArray models;
    inf.FindModelsByHardwareId(OString("USBPRINT\\Vendor1"), models);
    OStringArray disks;
    static_cast<void>(CollectSourceDiskLines(inf, disks));
    // Needs the lists filled above: files gives the disk id, disks the folder for that id. In the
    // first seed driver.dll=1 leads to disk 1, whose line ends in \drv.
    const OString disk = LookupSourceDiskId(OString("driver.dll"), files);
    static_cast<void>(ResolveSourceFolder(disk, disks, OString("C:\\fuzz")));
  }
  Installer installer;
  // Unlike the open above, a refused load is a normal outcome and just leaves nothing to look up.
  if (installer.LoadInfFile(path)) {
    static_cast<void>(installer.FindModel(OString("M1 Label")));
    static_cast<void>(installer.FindModel(OString("Maker"), OString("M1 Label")));
    static_cast<void>(installer.FindModelByHardwareId(OString("USBPRINT\\Vendor1")));
  }
}

// The first seed has to stay first, since commandLine uses it as its catalogue. The second varies
// the form: lower case, bare line feeds, spaces around the equals sign, a comment and a %Maker%
// string.
inline std::vector<std::string> infFileSeeds() {
  return {
      "[Version]\r\nClass=Printer\r\nSignature=\"$Windows NT$\"\r\n[Manufacturer]\r\n"
      "\"Maker\"=Models,NTamd64\r\n[Models]\r\n\"M1 Label\"=Install,USBPRINT\\Vendor1\r\n"
      "[Models.NTamd64]\r\n\"M1 Label\"=Install,USBPRINT\\Vendor1\r\n[Install]\r\nCopyFiles=Files\r\n"
      "LanguageMonitor=\"Tavrine Monitor,tvtlm.dll\"\r\n[SourceDisksNames]\r\n1=\"Disk\",,,\\drv\r\n"
      "[SourceDisksNames.amd64]\r\n1=\"Disk\",,,\\amd64\r\n[SourceDisksFiles]\r\ndriver.dll=1\r\n",
      "[version]\nclass = printer\n; comment\n[manufacturer]\n%Maker%=Models\n[Strings]\nMaker=\"M\"\n"};
}

// The catalogue a command line is checked against: the first INF seed in its folder.
inline void commandLine(const std::string &input) {
  // Written each time: each test has a system of its own.
  win::files().CreateDirectoryW(u"C:\\drv", nullptr);
  writeSimFile(u"C:\\drv\\maker.inf", infFileSeeds().front());
  // Taken as a C string, so the line ends at the first NUL byte and the rest of the input is not
  // used.
  const OString line(input.c_str());
  OStringArray arguments;
  SplitCommandLine(line, arguments);
  static_cast<void>(CommandLineArgumentsStart(line));
  static_cast<void>(IsOemUpgradeCommandLine(line));
  static_cast<void>(IsOemEdition(line));
  static_cast<void>(ticket_line::GetCommandCode(line));
  // Asks for every known switch, whether or not the input has it, so the not-found path runs too.
  for (const ticket_line::TicketSwitch &option : ticket_line::kTicketSwitches) {
    static_cast<void>(GetCommandLineSwitchValue(line, OString(option.name)));
    static_cast<void>(ticket_line::HasSwitch(line, OString(option.name)));
  }
  static_cast<void>(ParseLeadingNumber(line));
  Installer installer;
  // The interpreter is given a pointer to installer, which is declared first and so destroyed
  // last.
  CmdLineInterpreter interpreter(line, &installer);
  // Set before the check, so that the line is validated with the folder that holds maker.inf.
  interpreter.SetDriverDirectory(OString("C:\\drv"));
  interpreter.ValidateCommand(line);
  static_cast<void>(interpreter.IsOemUpgrade());
  static_cast<void>(interpreter.HasNoRemove());
  static_cast<void>(interpreter.HasPostInstall());
}

// The first seed asks for M1 Label, the model in the catalogue. In the last, the opening quote
// meets its partner only after /model:, and /port: has no value.
inline std::vector<std::string> commandLineSeeds() {
  return {
      "\"C:\\Program Files\\Corvane\\Corvane.exe\" install /model:\"M1 Label\" /port:USB001 /default",
      "C:\\Corvane.exe upgrade /oem:bo /nr /postinstall",
      "Corvane.exe createtavrinetcpipport /name:\"P 1\" /ipaddress:10.0.0.1 /protocol:raw /portnumber:9100",
      "Corvane.exe @C:\\t.txt",
      "Corvane.exe ? autodetect",
      "\"unterminated install /model:\"x /port:"};
}

}  // namespace decoder_fuzz
