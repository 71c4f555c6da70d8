// What the spooler of a system without one answers: every call fails with
// ERROR_CALL_NOT_IMPLEMENTED.
#include "platform/win_spooler.h"

#include "platform/win_system.h"

namespace win {
namespace {

// Gives the BOOL calls below their failure in one return statement. The reason has to be recorded
// as well, because FALSE alone does not tell a caller why the call failed.
BOOL SpoolerRefuses() {
  kernel().SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

}  // namespace

// A system that does not override spooler() gets this one shared object. ISpooler is instantiated
// directly, so each virtual declared in the header needs a body here; the object has no fields, so
// sharing it carries no state between callers.
ISpooler &ISystem::spooler() {
  static ISpooler none;
  return none;
}

BOOL ISpooler::OpenPrinterW(LPCWSTR, HANDLE *printer, const PRINTER_DEFAULTSW *) {
  // The handle is cleared even though the call fails, so a caller that tests the handle instead of
  // the result does not go on with a stale one. A null printer pointer is accepted.
  if (printer) {
    *printer = nullptr;
  }
  return SpoolerRefuses();
}
BOOL ISpooler::ClosePrinter(HANDLE) {
  return SpoolerRefuses();
}
// The size in needed is not written. A caller that first asks for the size has to see
// ERROR_INSUFFICIENT_BUFFER before it allocates from needed.
BOOL ISpooler::GetPrinterW(HANDLE, DWORD, BYTE *, DWORD, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::SetPrinterW(HANDLE, DWORD, BYTE *, DWORD) {
  return SpoolerRefuses();
}
HANDLE ISpooler::AddPrinterW(LPWSTR, DWORD, BYTE *) {
  // Called only to set the last error; this function reports failure as a null handle, not as
  // FALSE.
  SpoolerRefuses();
  return nullptr;
}
BOOL ISpooler::DeletePrinter(HANDLE) {
  return SpoolerRefuses();
}
BOOL ISpooler::AddPrinterConnectionW(LPWSTR) {
  return SpoolerRefuses();
}
BOOL ISpooler::DeletePrinterConnectionW(LPWSTR) {
  return SpoolerRefuses();
}
BOOL ISpooler::EnumPrintersW(DWORD, LPWSTR, DWORD, BYTE *, DWORD, DWORD *, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::EnumPrinterDriversW(LPWSTR, LPWSTR, DWORD, BYTE *, DWORD, DWORD *, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::DeletePrinterDriverW(LPWSTR, LPWSTR, LPWSTR) {
  return SpoolerRefuses();
}
// The HRESULT itself carries the error (120 becomes 0x80070078), and the last error is left as it
// was.
HRESULT ISpooler::DeletePrinterDriverPackageW(LPCWSTR, LPCWSTR, LPCWSTR) {
  return HRESULT_FROM_WIN32(ERROR_CALL_NOT_IMPLEMENTED);
}
BOOL ISpooler::GetPrinterDriverDirectoryW(LPWSTR, LPWSTR, DWORD, BYTE *, DWORD, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::GetPrintProcessorDirectoryW(LPWSTR, LPWSTR, DWORD, BYTE *, DWORD, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::EnumMonitorsW(LPWSTR, DWORD, BYTE *, DWORD, DWORD *, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::AddMonitorW(LPWSTR, DWORD, BYTE *) {
  return SpoolerRefuses();
}
BOOL ISpooler::EnumPortsW(LPWSTR, DWORD, BYTE *, DWORD, DWORD *, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::AddPortW(LPWSTR, void *, LPWSTR) {
  return SpoolerRefuses();
}
BOOL ISpooler::ConfigurePortW(LPWSTR, void *, LPWSTR) {
  return SpoolerRefuses();
}
// status is not written, so the call's own result has to be checked before the monitor's answer is
// read.
BOOL ISpooler::XcvDataW(HANDLE, LPCWSTR, BYTE *, DWORD, BYTE *, DWORD, DWORD *, DWORD *) {
  return SpoolerRefuses();
}
// The three printer data functions return the error code directly and do not touch the last error.
DWORD ISpooler::GetPrinterDataW(HANDLE, LPWSTR, DWORD *, BYTE *, DWORD, DWORD *) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
DWORD ISpooler::GetPrinterDataExW(HANDLE, LPCWSTR, LPCWSTR, DWORD *, BYTE *, DWORD, DWORD *) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
DWORD ISpooler::SetPrinterDataW(HANDLE, LPWSTR, DWORD, BYTE *, DWORD) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
LONG ISpooler::DocumentPropertiesW(void *, HANDLE, LPWSTR, DEVMODEW *, DEVMODEW *, DWORD) {
  // The failure value must be negative, since zero or more would read as a size or a button code.
  SpoolerRefuses();
  return -1;
}
BOOL ISpooler::EnumJobsW(HANDLE, DWORD, DWORD, DWORD, BYTE *, DWORD, DWORD *, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::SetJobW(HANDLE, DWORD, DWORD, BYTE *, DWORD) {
  return SpoolerRefuses();
}
BOOL ISpooler::GetDefaultPrinterW(LPWSTR, DWORD *) {
  return SpoolerRefuses();
}
BOOL ISpooler::SetDefaultPrinterW(LPCWSTR) {
  return SpoolerRefuses();
}
// False steers callers away from the next two calls, which accordingly report a missing function
// (127, as 0x8007007F) instead of an unimplemented one.
bool ISpooler::HasDriverPackageFunctions() {
  return false;
}
HRESULT ISpooler::UploadPrinterDriverPackageW(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, void *, LPWSTR, ULONG *) {
  return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}
HRESULT ISpooler::InstallPrinterDriverFromPackageW(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, DWORD) {
  return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}
BOOL ISpooler::GetDefaultCommConfigW(LPCWSTR, COMMCONFIG *, DWORD *) {
  return SpoolerRefuses();
}

}  // namespace win
