// What the device functions of a system without them answer: every call fails with
// ERROR_CALL_NOT_IMPLEMENTED (the configuration manager with CR_INVALID_DEVNODE).
#include "platform/win_setupapi.h"

#include "platform/win_system.h"

namespace win {
namespace {

BOOL SetupRefuses() {
  kernel().SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

}  // namespace

ISetupApi &ISystem::setupApi() {
  static ISetupApi none;
  return none;
}

HDEVINFO ISetupApi::SetupDiGetClassDevsW(const GUID *, LPCWSTR, void *, DWORD) {
  SetupRefuses();
  return reinterpret_cast<HDEVINFO>(INVALID_HANDLE_VALUE);
}
BOOL ISetupApi::SetupDiEnumDeviceInfo(HDEVINFO, DWORD, SP_DEVINFO_DATA *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiDestroyDeviceInfoList(HDEVINFO) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiGetDeviceRegistryPropertyW(HDEVINFO, SP_DEVINFO_DATA *, DWORD, DWORD *, BYTE *, DWORD,
                                                  DWORD *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiSetDeviceRegistryPropertyW(HDEVINFO, SP_DEVINFO_DATA *, DWORD, const BYTE *, DWORD) {
  return SetupRefuses();
}
HKEY ISetupApi::SetupDiOpenDevRegKey(HDEVINFO, SP_DEVINFO_DATA *, DWORD, DWORD, DWORD, REGSAM) {
  SetupRefuses();
  return reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE);
}
BOOL ISetupApi::SetupDiGetCustomDevicePropertyW(HDEVINFO, SP_DEVINFO_DATA *, LPCWSTR, DWORD, DWORD *, BYTE *,
                                                DWORD, DWORD *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiRemoveDevice(HDEVINFO, SP_DEVINFO_DATA *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiCallClassInstaller(DWORD, HDEVINFO, SP_DEVINFO_DATA *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiBuildDriverInfoList(HDEVINFO, SP_DEVINFO_DATA *, DWORD) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiEnumDriverInfoW(HDEVINFO, SP_DEVINFO_DATA *, DWORD, DWORD, SP_DRVINFO_DATA_W *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiSetSelectedDriverW(HDEVINFO, SP_DEVINFO_DATA *, SP_DRVINFO_DATA_W *) {
  return SetupRefuses();
}
BOOL ISetupApi::SetupDiClassGuidsFromNameExW(LPCWSTR, GUID *, DWORD, DWORD *, LPCWSTR, void *) {
  return SetupRefuses();
}
CONFIGRET ISetupApi::CM_Get_DevNode_Status(ULONG *, ULONG *, DEVINST, ULONG) {
  return CR_INVALID_DEVNODE;
}
CONFIGRET ISetupApi::CM_Get_Device_IDW(DEVINST, LPWSTR, ULONG, ULONG) {
  return CR_INVALID_DEVNODE;
}
CONFIGRET ISetupApi::CM_Get_Parent(DEVINST *, DEVINST, ULONG) {
  return CR_INVALID_DEVNODE;
}
bool ISetupApi::HasUpdateDriverForPlugAndPlayDevices() {
  return false;
}
BOOL ISetupApi::UpdateDriverForPlugAndPlayDevicesA(void *, LPCSTR, LPCSTR, DWORD, BOOL *) {
  kernel().SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}
bool ISetupApi::HasSetupUninstallOEMInf() {
  return false;
}
BOOL ISetupApi::SetupUninstallOEMInfA(LPCSTR, DWORD, void *) {
  kernel().SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}

}  // namespace win
