#pragma once
// The print spooler (winspool.drv): printers, printer connections, drivers, ports,
// monitors and their configuration channels, jobs, device modes and the default
// printer, with the record layouts, constants and error codes of Windows. Records come
// back packed into the caller's buffer (the strings after the records, pointing into
// it); a buffer too small gives ERROR_INSUFFICIENT_BUFFER with the size needed.

#include "platform/win_types.h"

namespace win {

using LPCSTR = const char *;

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x1;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x2;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x4;
constexpr DWORD PRINTER_ENUM_NAME = 0x8;
constexpr DWORD PRINTER_ENUM_SHARED = 0x20;

constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x4;
constexpr DWORD PRINTER_ACCESS_USE = 0x8;
constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;
constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x1;
constexpr DWORD SERVER_ACCESS_ENUMERATE = 0x2;
constexpr DWORD SERVER_ALL_ACCESS = 0x000F0003;
constexpr DWORD PRINTER_DELETE_ACCESS = 0x00010000;  // DELETE

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x1;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x2;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x4;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x8;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x10;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x20;
constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x400;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x40;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x200;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x800;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x1000;

constexpr DWORD PRINTER_CONTROL_PAUSE = 1;
constexpr DWORD PRINTER_CONTROL_RESUME = 2;
constexpr DWORD PRINTER_CONTROL_PURGE = 3;

constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_STATUS_PAUSED = 0x1;
constexpr DWORD JOB_STATUS_DELETING = 0x4;
constexpr DWORD JOB_STATUS_SPOOLING = 0x8;
constexpr DWORD JOB_STATUS_PRINTING = 0x10;

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr DWORD DM_MEDIATYPE = 0x02000000;
constexpr DWORD DM_DITHERTYPE = 0x04000000;
constexpr DWORD DM_UPDATE = 1;
constexpr DWORD DM_COPY = 2;
constexpr DWORD DM_PROMPT = 4;
constexpr DWORD DM_MODIFY = 8;
constexpr DWORD DM_OUT_BUFFER = DM_COPY;
constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
constexpr WORD DM_SPECVERSION = 0x0401;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

constexpr DWORD PORT_TYPE_WRITE = 0x1;
constexpr DWORD PORT_TYPE_READ = 0x2;
constexpr DWORD PORT_TYPE_REDIRECTED = 0x4;
constexpr DWORD PORT_TYPE_NET_ATTACHED = 0x8;

constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_CAN_NOT_COMPLETE = 1003;
constexpr DWORD ERROR_UNKNOWN_PORT = 1796;
constexpr DWORD ERROR_UNKNOWN_PRINTER_DRIVER = 1797;
constexpr DWORD ERROR_UNKNOWN_PRINTPROCESSOR = 1798;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_PRINTER_ALREADY_EXISTS = 1802;
constexpr DWORD ERROR_INVALID_PRINTER_COMMAND = 1803;
constexpr DWORD ERROR_INVALID_ENVIRONMENT = 1805;
constexpr DWORD ERROR_INVALID_LEVEL = 124;
constexpr DWORD ERROR_RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr DWORD ERROR_INVALID_PRINTER_STATE = 1906;
constexpr DWORD ERROR_PRINTER_DRIVER_ALREADY_INSTALLED = 1795;
constexpr DWORD ERROR_PRINT_MONITOR_ALREADY_INSTALLED = 3006;
constexpr DWORD ERROR_PRINTER_DRIVER_IN_USE = 3001;
constexpr DWORD ERROR_PRINT_MONITOR_IN_USE = 3008;
constexpr DWORD ERROR_PRINTER_DRIVER_PACKAGE_IN_USE = 3015;
constexpr DWORD ERROR_UNKNOWN_PRINT_MONITOR = 3000;
// The error of a share name that another printer of this machine already uses.
constexpr DWORD NERR_DuplicateShare = 2118;

struct DEVMODEW {
  WCHAR dmDeviceName[32] = {};
  WORD dmSpecVersion = 0;
  WORD dmDriverVersion = 0;
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  DWORD dmFields = 0;
  short dmOrientation = 0;
  short dmPaperSize = 0;
  short dmPaperLength = 0;
  short dmPaperWidth = 0;
  short dmScale = 0;
  short dmCopies = 0;
  short dmDefaultSource = 0;
  short dmPrintQuality = 0;
  short dmColor = 0;
  short dmDuplex = 0;
  short dmYResolution = 0;
  short dmTTOption = 0;
  short dmCollate = 0;
  WCHAR dmFormName[32] = {};
  WORD dmLogPixels = 0;
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmNup = 0;  // dmDisplayFlags
  DWORD dmDisplayFrequency = 0;
  DWORD dmICMMethod = 0;
  DWORD dmICMIntent = 0;
  DWORD dmMediaType = 0;
  DWORD dmDitherType = 0;
  DWORD dmReserved1 = 0;
  DWORD dmReserved2 = 0;
  DWORD dmPanningWidth = 0;
  DWORD dmPanningHeight = 0;
};
static_assert(sizeof(DEVMODEW) == 220, "the public part of a device mode is 220 bytes");

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype = nullptr;
  DEVMODEW *pDevMode = nullptr;
  DWORD DesiredAccess = 0;
};

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW *pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void *pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

struct PRINTER_INFO_8W {
  DEVMODEW *pDevMode;
};

struct DRIVER_INFO_1W {
  LPWSTR pName;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // a list of names, each ended by a zero, the list by one more
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

struct DRIVER_INFO_6W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
  LPWSTR pszzPreviousNames;
  FILETIME ftDriverDate;
  ULONGLONG dwlDriverVersion;
  LPWSTR pszMfgName;
  LPWSTR pszOEMUrl;
  LPWSTR pszHardwareID;
  LPWSTR pszProvider;
};

struct MONITOR_INFO_1W {
  LPWSTR pName;
};

struct MONITOR_INFO_2W {
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDLLName;
};

struct PORT_INFO_1W {
  LPWSTR pName;
};

struct PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};

// Serial settings of a port (kernel32); the bit fields of Windows are one word here
// (bit 0 fBinary, bit 1 fParity, ...).
struct DCB {
  DWORD DCBlength = sizeof(DCB);
  DWORD BaudRate = 0;
  DWORD fFlags = 0;
  WORD wReserved = 0;
  WORD XonLim = 0;
  WORD XoffLim = 0;
  BYTE ByteSize = 0;
  BYTE Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  BYTE StopBits = 0;  // 0 one, 1 one and a half, 2 two
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  WORD wReserved1 = 0;
};
static_assert(sizeof(DCB) == 28, "DCB layout");

struct COMMCONFIG {
  DWORD dwSize = sizeof(COMMCONFIG);
  WORD wVersion = 1;
  WORD wReserved = 0;
  DCB dcb;
  DWORD dwProviderSubType = 0;
  DWORD dwProviderOffset = 0;
  DWORD dwProviderSize = 0;
  WCHAR wcProviderData[1] = {};
};
constexpr DWORD PST_RS232 = 1;

// The spooler's functions, with BOOL results and the reason in GetLastError (DWORD
// results for the printer data, HRESULT for the driver package functions), as on
// Windows. A system without a spooler fails every call with ERROR_CALL_NOT_IMPLEMENTED.
class ISpooler {
 public:
  virtual ~ISpooler() = default;

  // name: a printer, "" or null for this machine's print server, ",XcvMonitor <monitor>"
  // or ",XcvPort <port>" for a monitor's configuration channel.
  virtual BOOL OpenPrinterW(LPCWSTR name, HANDLE *printer, const PRINTER_DEFAULTSW *defaults);
  virtual BOOL ClosePrinter(HANDLE printer);
  virtual BOOL GetPrinterW(HANDLE printer, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed);
  virtual BOOL SetPrinterW(HANDLE printer, DWORD level, BYTE *info, DWORD command);
  // A handle to the new printer, opened with full access; null on failure.
  virtual HANDLE AddPrinterW(LPWSTR server, DWORD level, BYTE *info);
  virtual BOOL DeletePrinter(HANDLE printer);
  virtual BOOL AddPrinterConnectionW(LPWSTR name);
  virtual BOOL DeletePrinterConnectionW(LPWSTR name);
  virtual BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE *buffer, DWORD bufferBytes,
                             DWORD *needed, DWORD *returned);

  // environment null: this machine's own.
  virtual BOOL EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                   DWORD bufferBytes, DWORD *needed, DWORD *returned);
  virtual BOOL DeletePrinterDriverW(LPWSTR server, LPWSTR environment, LPWSTR driverName);
  virtual HRESULT DeletePrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment);
  virtual BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                          DWORD bufferBytes, DWORD *needed);
  virtual BOOL GetPrintProcessorDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer,
                                           DWORD bufferBytes, DWORD *needed);

  virtual BOOL EnumMonitorsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                             DWORD *returned);
  virtual BOOL AddMonitorW(LPWSTR server, DWORD level, BYTE *info);
  virtual BOOL EnumPortsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                          DWORD *returned);
  virtual BOOL AddPortW(LPWSTR server, void *window, LPWSTR monitorName);
  virtual BOOL ConfigurePortW(LPWSTR server, void *window, LPWSTR portName);
  // The call's own result (TRUE/FALSE with GetLastError) and the monitor's answer in
  // status (0 or a Windows error code).
  virtual BOOL XcvDataW(HANDLE xcv, LPCWSTR dataName, BYTE *input, DWORD inputBytes, BYTE *output,
                        DWORD outputBytes, DWORD *outputNeeded, DWORD *status);

  // Results are Windows error codes (ERROR_MORE_DATA with needed set when data does not fit).
  virtual DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD *type, BYTE *data, DWORD dataBytes,
                                DWORD *needed);
  virtual DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD *type, BYTE *data,
                                  DWORD dataBytes, DWORD *needed);
  virtual DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, BYTE *data, DWORD dataBytes);

  // mode 0: the size of the printer's device mode; DM_OUT_BUFFER writes it into output,
  // merged with input under DM_IN_BUFFER. IDOK, the size, or a negative value on failure.
  virtual LONG DocumentPropertiesW(void *window, HANDLE printer, LPWSTR deviceName, DEVMODEW *output,
                                   DEVMODEW *input, DWORD mode);

  virtual BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD jobCount, DWORD level, BYTE *buffer,
                         DWORD bufferBytes, DWORD *needed, DWORD *returned);
  virtual BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE *job, DWORD command);

  // The default printer (the engine's ordinals 203 and 204 of winspool.drv). chars: in
  // the buffer's size, out the name's length with the terminator (when short, with
  // ERROR_INSUFFICIENT_BUFFER); ERROR_FILE_NOT_FOUND when there is no default printer.
  virtual BOOL GetDefaultPrinterW(LPWSTR buffer, DWORD *chars);
  virtual BOOL SetDefaultPrinterW(LPCWSTR printerName);

  // The driver package functions are looked up at run time: false when this Windows
  // has them not (before Vista), and then the two calls fail with ERROR_PROC_NOT_FOUND.
  virtual bool HasDriverPackageFunctions();
  // destInfPath gets the driver store's copy of the INF; destChars in: its size, out:
  // the characters needed with the terminator.
  virtual HRESULT UploadPrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment,
                                              DWORD flags, void *window, LPWSTR destInfPath,
                                              ULONG *destChars);
  virtual HRESULT InstallPrinterDriverFromPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR driverName,
                                                   LPCWSTR environment, DWORD flags);

  // kernel32: the default serial settings of a port ("COM1:" or "COM1").
  virtual BOOL GetDefaultCommConfigW(LPCWSTR name, COMMCONFIG *config, DWORD *size);
};

}  // namespace win
